/*
 * Builds short display strings from values passed in, keeping no state: counts come out in
 * decimal, addresses and byte maps in hexadecimal with a trailing h.
 */
#include "disk/field_texts.h"

#include "platform/file_names.h"

namespace morvane {

std::string AddressText(std::uint16_t address) {
  return IntToHex(address, 4) + "h";
}

// The three places are fixed, so a read-only archived file gives "R-A" and columns line up.
std::string AttributeText(const TCatalogFile& file) {
  return std::string(file.readOnly ? "R" : "-") + (file.system ? "S" : "-") +
         (file.archived ? "A" : "-");
}

std::string DiskParametersText(const TDiskParameters& p) {
  return "SPT " + std::to_string(p.spt) + ", BSH " + std::to_string(p.bsh) + ", BLM " +
         std::to_string(p.blm) + ", EXM " + std::to_string(p.exm) + ", DSM " +
         std::to_string(p.dsm) + ", DRM " + std::to_string(p.drm) + ", AL0 " + Hex2(p.al0) +
         ", AL1 " + Hex2(p.al1) + ", CKS " + std::to_string(p.cks) + ", OFF " +
         std::to_string(p.off);
}

std::string Hex2(unsigned value) {
  return IntToHex(value, 2) + "h";
}

}  // namespace morvane
