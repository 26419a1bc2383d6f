#include "platform/io_failure.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(IoFailureTest, TextsByCode) {
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {2, "File not found"},     {3, "Invalid filename"},          {4, "Too many open files"},
      {5, "File access denied"}, {100, "Read beyond end of file"}, {101, "Disk full"},
      {28, "I/O error 28"},      {1117, "I/O error 1117"},
  };
  for (const auto& c : cases) {
    IoFailure failure(c.code);
    EXPECT_EQ(failure.Code(), c.code);
    EXPECT_STREQ(failure.what(), c.text);
    EXPECT_EQ(failure.UserText(), std::string(c.text) + ".");
  }
}

TEST(IoFailureTest, FullStopIsAddedOnlyAfterCharactersAboveTheFullStop) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"Disk full", "Disk full."},
      {"Файл записан.", "Файл записан."},
      {"Файл записан", "Файл записан."},  // Cyrillic bytes lie above the full stop
      {"done,", "done,"},                 // a comma has a lower code
      {"done ", "done "},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(WithFullStop(c.text), c.shown) << c.text;
}

#ifndef _WIN32
TEST(IoFailureTest, SystemErrorsMapOntoTheProgramsCodes) {
  const struct {
    int systemError;
    int code;
  } cases[] = {
      {ENOENT, 2}, {ENAMETOOLONG, 3}, {ENOTDIR, 3}, {EMFILE, 4},   {ENFILE, 4},   {EACCES, 5},
      {EPERM, 5},  {EROFS, 5},        {EISDIR, 5},  {ENOSPC, 101}, {EDQUOT, 101}, {EIO, EIO},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IoErrorCodeFromSystem(c.systemError), c.code) << c.systemError;
  }
}
#endif

}  // namespace
}  // namespace morvane
