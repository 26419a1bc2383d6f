/*
 * Checks the values that I/O failure reports are built from, without touching a real file. A
 * failure is made either directly from a program code or through FromSystem, which chooses the
 * code from an errno value; both ways carry the step that failed and a file name. WithNote then
 * gives a second failure with a note added. The remaining tests cover helpers that work on plain
 * values: closing punctuation, error numbers and file kinds.
 */
#include "platform/io_failure.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "platform/file_kind.h"

namespace morvane {
namespace {

// The last byte decides, compared as unsigned with the full stop, 0x2E: "k" is 0x6B and gains a
// stop, while "," is 0x2C and does not. The final Cyrillic letter ends in 0xBD, which a signed
// comparison would take as negative and leave without a stop. Empty text has no last byte and
// stays empty.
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

TEST(IoFailureTest, HoldsTheStepTheReasonAndTheNoteAsValues) {
  const TIoStep step{.kind = TIoStepKind::kReadingAt, .name = "/x/card.img", .offset = 2990};
  const TIoFailure failure(kErrReadBeyondEnd, step, "/x/card.img");
  EXPECT_EQ(failure.Code(), kErrReadBeyondEnd);
  EXPECT_EQ(failure.SystemError(), 0);
  EXPECT_EQ(failure.Step(), step);
  EXPECT_EQ(failure.FileName(), "/x/card.img");
  EXPECT_EQ(failure.Note(), TIoNote{});
  // The developers' text names the step's file and offset and the code.
  const std::string technical = failure.what();
  EXPECT_NE(technical.find("/x/card.img"), std::string::npos) << technical;
  EXPECT_NE(technical.find("2990"), std::string::npos) << technical;
  // Neither the name nor 2990 contains "100", so those two cannot satisfy this search.
  EXPECT_NE(technical.find("100"), std::string::npos) << technical;

  const TIoNote note{.kind = TIoNoteKind::kImageInPlaceListOld, .name = "/x/out.hdd"};
  const TIoFailure noted = failure.WithNote(note);
  EXPECT_EQ(noted.Note(), note);
  EXPECT_EQ(noted.Step(), step);
  EXPECT_EQ(noted.Code(), kErrReadBeyondEnd);
  EXPECT_EQ(failure.Note(), TIoNote{}) << "the original keeps no note";
}

// A system error takes one of the program's codes only when it means the
// same; any other keeps the system's number under kErrSystem.
TEST(IoFailureTest, SystemErrorsTakeACodeOnlyWhenTheyMeanTheSame) {
  const struct {
    int systemError;
    int code;
  } cases[] = {
      {ENOENT, kErrFileNotFound},
      {ENAMETOOLONG, kErrInvalidFileName},
      {EMFILE, kErrTooManyOpenFiles},
      {ENFILE, kErrTooManyOpenFiles},
      {EACCES, kErrAccessDenied},
      {EPERM, kErrAccessDenied},
      {ENOSPC, kErrDiskFull},
      {EIO, kErrSystem},
      {ENETDOWN, kErrSystem},
      {EROFS, kErrSystem},
      {EFBIG, kErrSystem},
      {EDQUOT, kErrSystem},
      {ENOTDIR, kErrSystem},
      {EISDIR, kErrSystem},
  };
  const TIoStep step{.kind = TIoStepKind::kWriting, .name = "/x/out.hdd"};
  for (const auto& c : cases) {
    const TIoFailure failure = TIoFailure::FromSystem(c.systemError, step, "/x/out.hdd");
    EXPECT_EQ(failure.Code(), c.code) << c.systemError;
    // The errno value is kept even when a program code is found, so EMFILE and ENFILE stay
    // distinguishable under their shared code.
    EXPECT_EQ(failure.SystemError(), c.systemError);
    EXPECT_EQ(failure.Step(), step);
  }
}

// The expected numbers are literals, so they do not follow the C library's macros; 1117 must come
// back unchanged.
TEST(IoFailureTest, MessagesShowTheKernelsErrorNumbers) {
  const struct {
    int systemError;
    int kernel;
  } cases[] = {{EIO, 5}, {EROFS, 30}, {EFBIG, 27}, {EDQUOT, 122}, {ENETDOWN, 100}, {1117, 1117}};
  for (const auto& c : cases) EXPECT_EQ(KernelErrorNumber(c.systemError), c.kernel);
}

TEST(IoFailureTest, FileKindsComeFromTheMode) {
  const struct {
    mode_t mode;
    TFileKind kind;
  } cases[] = {
      {S_IFREG, TFileKind::kRegular},     {S_IFDIR, TFileKind::kDirectory},
      {S_IFBLK, TFileKind::kBlockDevice}, {S_IFCHR, TFileKind::kCharacterDevice},
      {S_IFIFO, TFileKind::kFifo},        {S_IFSOCK, TFileKind::kSocket},
      {S_IFLNK, TFileKind::kOther},
  };
  // Permission bits are mixed in, as in a real st_mode: a regular file gives 0100644, so comparing
  // the whole mode with S_IFREG would fail.
  for (const auto& c : cases) EXPECT_EQ(FileKindOfMode(c.mode | 0644), c.kind) << c.mode;
}

}  // namespace
}  // namespace morvane
