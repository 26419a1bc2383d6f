/*
 * Reads a list file back into the names it holds. ReadFddList loads the text, brings it to UTF-8
 * and splits it, and ParseFddList accepts the lines only if each one carries the exact tag its
 * position calls for. One line out of form rejects the whole list, so callers never get part of
 * one.
 */
#include "image/list/fdd_list_reader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <span>

#include "image/list/fdd_list.h"
#include "model/image_plan.h"
#include "platform/byte_reader.h"
#include "platform/text_encoding.h"

namespace morvane {
namespace {

// A list of 255 slots with long full names stays far below this; a longer
// file is no list.
constexpr std::int64_t kMaxListSize = 1 << 20;

// The name after the padded tag, or nothing when the line has another tag.
std::optional<std::string> NameAfterTag(const std::string& line, const std::string& tag) {
  // The padding is part of the match, so a tag with different spacing is refused, and so is a line
  // that ends right after its tag.
  const std::string padded = PadListTag(tag);
  if (!line.starts_with(padded) || line.size() == padded.size()) return std::nullopt;
  return line.substr(padded.size());
}

// A final line end adds no empty line, and a last line without one is still kept: "a\r\n\r\nb"
// gives "a", "" and "b".
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::optional<TFddListNames> ParseFddList(const std::vector<std::string>& lines) {
  if (lines.size() < 4 || lines[0].empty() || !lines[1].empty()) return std::nullopt;
  TFddListNames names;
  names.imageFileName = lines[0];
  std::optional<std::string> mbr = NameAfterTag(lines[2], kMbrTag);
  std::optional<std::string> boot = NameAfterTag(lines[3], kBootTag);
  if (!mbr || !boot) return std::nullopt;
  names.mbr = *mbr;
  names.boot = *boot;
  for (std::size_t i = 4; i < lines.size(); ++i) {
    // Line index 4 is slot 1, so index 13 must begin with the tag "10/0A". Four lines alone are a
    // valid list without slots.
    const int slot = static_cast<int>(i - 3);
    if (slot > kMaxFddCount) return std::nullopt;
    std::optional<std::string> fdd = NameAfterTag(lines[i], SlotTag(slot));
    if (!fdd) return std::nullopt;
    names.fdds.push_back(*fdd);
  }
  return names;
}

std::optional<TFddListNames> ReadFddList(const std::string& listName) {
  struct stat status;
  // Only ENOENT counts as having no list. Other stat errors go on to TByteReader, so that the
  // failure is thrown and not mistaken for an absent list.
  if (::stat(listName.c_str(), &status) != 0 && errno == ENOENT) return std::nullopt;
  TByteReader file(listName);
  const std::int64_t size = file.Size();
  if (size > kMaxListSize) return std::nullopt;
  std::string text(static_cast<std::size_t>(size), '\0');
  file.ReadExact(std::as_writable_bytes(std::span(text.data(), text.size())));
  file.Close();
  // Converted before parsing: the ASCII tags would match either way, but the names would keep
  // their Windows bytes.
  if (!IsValidUtf8(text)) text = Cp1251ToUtf8(text);
  return ParseFddList(SplitLines(text));
}

}  // namespace morvane
