#pragma once

// The values the disk reader found, as a table cell or a report shows them in
// any language: an address, a file's attributes, a disk parameter block's
// fields under their CP/M names.

#include <cstdint>
#include <string>

#include "disk/boot_record_info.h"
#include "disk/directory.h"

namespace morvane {

// "0100h"
std::string AddressText(std::uint16_t address);
// "RSA" with a dash for each attribute a file lacks: read-only, system,
// archived.
std::string AttributeText(const TCatalogFile& file);
// "SPT 40, BSH 4, BLM 15, EXM 0, DSM 391, DRM 127, AL0 C0h, AL1 00h, CKS 32, OFF 8"
std::string DiskParametersText(const TDiskParameters& parameters);
// "F7h": a byte in hexadecimal.
std::string Hex2(unsigned value);

}  // namespace morvane
