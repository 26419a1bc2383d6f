/*
 * Reads the kernel's list of mounts and turns its text into entries that hold a device number,
 * mount point, file system type and source. The reader loads the whole text and hands it to the
 * parser, which cuts it into lines and keeps those whose fields fit the expected shape. The
 * helpers pass views into that one text, while an entry owns its unescaped strings, so the result
 * outlives the text.
 */
#include "devices/mount_table.h"

#include <cerrno>
#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "platform/io_failure.h"

namespace morvane {
namespace {

// Undoes the kernel's octal escapes (\040 for a space and so on).
std::string Unescape(std::string_view field) {
  // A single pass, so a decoded backslash is not read again: \134040 gives the four characters
  // \040. A backslash without three octal digits after it is kept as it stands.
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && field.size() - i >= 4) {
      std::string_view digits = field.substr(i + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string_view::npos) {
        text +=
            static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
        i += 3;
        continue;
      }
    }
    text += field[i];
  }
  return text;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (start < line.size()) {
    std::size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    if (end > start) fields.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

std::optional<unsigned> Number(std::string_view text) {
  unsigned value = 0;
  // from_chars takes no sign or leading blank, and the end check refuses trailing text, so "8x",
  // an empty text and an overflow give nothing.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<TMountEntry> ParseLine(std::string_view line) {
  const std::vector<std::string_view> fields = Fields(line);
  // ID, parent, device, root, mount point, options, then optional fields up
  // to the lone "-", then type, source and the super block's options.
  if (fields.size() < 9) return std::nullopt;
  // The search starts behind the six fixed fields: in "25 1 8:2 / / rw - ext4 /dev/sda2 rw" it
  // stops at 6, with the type at 7 and the source at 8.
  std::size_t separator = 6;
  while (separator < fields.size() && fields[separator] != "-") ++separator;
  if (separator + 2 >= fields.size()) return std::nullopt;
  const std::string_view device = fields[2];
  const std::size_t colon = device.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::optional<unsigned> major = Number(device.substr(0, colon));
  std::optional<unsigned> minor = Number(device.substr(colon + 1));
  if (!major || !minor) return std::nullopt;
  return TMountEntry{*major, *minor, Unescape(fields[4]), Unescape(fields[separator + 1]),
                     Unescape(fields[separator + 2])};
}

}  // namespace

std::vector<TMountEntry> ParseMountInfo(std::string_view text) {
  std::vector<TMountEntry> entries;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a newline ends with the text.
    if (end == std::string_view::npos) end = text.size();
    if (std::optional<TMountEntry> entry = ParseLine(text.substr(start, end - start))) {
      entries.push_back(std::move(*entry));
    }
    start = end + 1;
  }
  return entries;
}

std::vector<TMountEntry> ReadMountTable() {
  constexpr char kName[] = "/proc/self/mountinfo";
  std::ifstream file(kName);
  if (!file)
    ThrowSystemIoFailure(errno != 0 ? errno : ENOENT,
                         {.kind = TIoStepKind::kOpening, .name = kName}, kName);
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) ThrowSystemIoFailure(EIO, {.kind = TIoStepKind::kReading, .name = kName}, kName);
  return ParseMountInfo(text.str());
}

}  // namespace morvane
