#include "commands/host_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/io_failure.h"
#include "testing/io_failure_code.h"
#include "testing/temp_dir.h"

namespace morvane {
namespace {

using testing::FailureCode;
using testing::PatternBytes;
using testing::TTempDir;
using testing::WriteBytes;

std::vector<std::uint8_t> ReadToEnd(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A file is read to its end, wherever its size says that is: a file of /proc
// is 0 bytes by its size and holds its text.
TEST(HostFilesTest, AFileIsReadToItsEndWhateverItsSize) {
  TTempDir dir;
  WriteBytes(dir.Name("game.com"), PatternBytes(5000, 1));
  WriteBytes(dir.Name("empty.txt"), {});
  std::set<std::string> given;
  const THostFileToPut game = ReadHostFileToPut(dir.Name("game.com"), given);
  EXPECT_EQ(game.problem, THostFileProblem::kNone);
  EXPECT_EQ(game.content, PatternBytes(5000, 1));
  EXPECT_EQ(game.size, 5000);
  const THostFileToPut empty = ReadHostFileToPut(dir.Name("empty.txt"), given);
  EXPECT_TRUE(empty.content.empty());

  const std::string version = "/proc/version";
  if (!std::filesystem::exists(version)) GTEST_SKIP() << "no " << version << " here";
  ASSERT_EQ(std::filesystem::file_size(version), 0u) << "a file of /proc has no size";
  const THostFileToPut proc = ReadHostFileToPut(version, given);
  EXPECT_EQ(proc.problem, THostFileProblem::kNone);
  EXPECT_EQ(proc.storedName, "VERSION");
  EXPECT_FALSE(proc.content.empty());
  EXPECT_EQ(proc.content, ReadToEnd(version));
  EXPECT_EQ(proc.size, static_cast<std::int64_t>(proc.content.size()));
}

// A directory is refused as one, also when its name ends in a separator and
// so has no base name.
TEST(HostFilesTest, ADirectoryIsRefusedAsADirectory) {
  TTempDir dir;
  std::filesystem::create_directory(dir.Name("sub"));
  for (const std::string& name : {dir.Name("sub"), dir.Name("sub") + "/"}) {
    SCOPED_TRACE(name);
    std::set<std::string> given;
    EXPECT_EQ(FailureCode([&] { ReadHostFileToPut(name, given); }), kErrNotAFile);
  }
}

}  // namespace
}  // namespace morvane
