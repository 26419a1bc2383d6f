#pragma once

// Text encodings met in list files: UTF-8, which the program writes, and the
// Windows Cyrillic code page (CP1251), in which lists written on Windows by
// earlier tools hold their names.

#include <string>
#include <string_view>

namespace morvane {

// True when the bytes are well-formed UTF-8: no stray continuation byte, no
// truncated or overlong sequence, no surrogate, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// The CP1251 bytes as UTF-8. Bytes below 80h are ASCII and stay; C0h to FFh
// are А to я; 98h, which the code page leaves undefined, becomes U+FFFD.
std::string Cp1251ToUtf8(std::string_view bytes);

}  // namespace morvane
