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
      {2, "File not found"},
      {3, "Invalid filename"},
      {4, "Too many open files"},
      {5, "File access denied"},
      {100, "Read beyond end of file"},
      {101, "Disk full"},
      {103, "Locked by another process"},
      {28, "I/O error 28"},
      {1117, "I/O error 1117"},
  };
  for (const auto& c : cases) {
    TIoFailure failure(c.code);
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

TEST(IoFailureTest, StepAndNoteFrameTheReason) {
  TIoFailure failure(kErrReadBeyondEnd, "reading /x/a.fdd", "/x/a.fdd");
  EXPECT_STREQ(failure.what(), "reading /x/a.fdd: Read beyond end of file");
  EXPECT_EQ(failure.Reason(), "Read beyond end of file");
  EXPECT_EQ(failure.FileName(), "/x/a.fdd");
  EXPECT_EQ(failure.SystemError(), 0);
  EXPECT_EQ(failure.WithNote("The image was written").UserText(),
            "reading /x/a.fdd: Read beyond end of file. The image was written.");
}

// A system error takes one of the program's codes only when it means the
// same; any other keeps the system's text and number.
TEST(IoFailureTest, SystemErrorsKeepTheirOwnTextUnlessTheyMeanTheSame) {
  const struct {
    int systemError;
    int code;
    const char* reason;
  } cases[] = {
      {ENOENT, 2, "File not found"},
      {ENAMETOOLONG, 3, "Invalid filename"},
      {EMFILE, 4, "Too many open files"},
      {ENFILE, 4, "Too many open files"},
      {EACCES, 5, "File access denied"},
      {EPERM, 5, "File access denied"},
      {ENOSPC, 101, "Disk full"},
      {EIO, kErrSystem, "Input/output error (I/O error 5)"},
      {ENETDOWN, kErrSystem, "Network is down (I/O error 100)"},
      {ENETUNREACH, kErrSystem, "Network is unreachable (I/O error 101)"},
      {EROFS, kErrSystem, "Read-only file system (I/O error 30)"},
      {EFBIG, kErrSystem, "File too large (I/O error 27)"},
      {EDQUOT, kErrSystem, "Disk quota exceeded (I/O error 122)"},
      {ENOTDIR, kErrSystem, "Not a directory (I/O error 20)"},
  };
  for (const auto& c : cases) {
    TIoFailure failure = TIoFailure::FromSystem(c.systemError, "writing /x/out.hdd", "/x/out.hdd");
    EXPECT_EQ(failure.Code(), c.code) << c.reason;
    EXPECT_EQ(failure.SystemError(), c.systemError);
    EXPECT_EQ(failure.Reason(), c.reason);
    // The system's texts end in ")", after which no full stop is added.
    EXPECT_EQ(failure.UserText(),
              std::string("writing /x/out.hdd: ") + c.reason + (c.code == kErrSystem ? "" : "."));
  }
}

}  // namespace
}  // namespace morvane
