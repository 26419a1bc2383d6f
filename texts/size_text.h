#pragma once

#include <cstdint>
#include <string>

namespace morvane {

// A size as every window, page and message shows it: bytes below 1 KiB,
// else the largest of KiB, MiB, GiB and TiB that it reaches, whole where it
// is a whole number of them, else with one decimal rounded to the nearest
// ("512 bytes", "64 MiB", "1.5 GiB"; "1,5 ГиБ" in Russian).
std::string SizeText(std::int64_t bytes);
// A count of bytes in full: "1 byte", "41984 bytes".
std::string BytesText(std::int64_t count);

}  // namespace morvane
