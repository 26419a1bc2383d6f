// morvane-cli: builds a hard-disk image from the command line, reports what
// an image holds, takes a floppy out of it or writes it to a card. Every
// failure and refusal is reported here, once.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "cli/cli_arguments.h"
#include "cli/cli_messages.h"
#include "cli/cli_run.h"
#include "cli/lock_wait.h"
#include "image/writing/image_writer.h"
#include "platform/io_failure.h"
#include "platform/termination_signals.h"
#include "texts/catalog.h"
#include "texts/io_texts.h"
#include "texts/save_texts.h"
#include "texts/termination_texts.h"

namespace {

// Runs the command and reports its failures; returns the exit status.
int Run(const std::vector<std::string>& arguments) {
  using namespace morvane::cli;
  const TConsole console{
      std::cin, std::cout, std::cerr, ::isatty(STDIN_FILENO) != 0, ::isatty(STDERR_FILENO) != 0,
      {}};
  TFailureAftermath aftermath;
  try {
    return RunCli(arguments, aftermath, console);
  } catch (const TUsageError& error) {
    std::cerr << UsageErrorText(error);
    return kExitUsage;
  } catch (const TRefusal& refusal) {
    for (const std::string& reason : refusal.Reasons()) std::cerr << ErrorLine(reason);
    return kExitFailure;
  } catch (const morvane::TSaveRefused& refusal) {
    std::cerr << ErrorLine(morvane::SaveRefusalText(refusal.Refusal(), morvane::TWording::kFull));
    return kExitFailure;
  } catch (const morvane::TIoFailure& failure) {
    // The failure names its step and file; a note of its own says what it
    // leaves behind better than the command's general one.
    std::cerr << ErrorLine(morvane::IoFailureText(failure));
    if (failure.Code() == morvane::kErrLocked) {
      std::cerr << NoteLine(LockedNoteText(failure.FileName()));
    } else if (failure.Note().kind == morvane::TIoNoteKind::kNone && !aftermath.Text().empty()) {
      std::cerr << NoteLine(aftermath.Text());
    }
    return kExitFailure;
  } catch (const std::exception& failure) {
    std::cerr << ErrorLine(failure.what());
    return kExitFailure;
  }
}

// Standard output is flushed before the end: a report that could not be
// written whole (a full disk, a file-size limit) fails the command.
int FlushStandardOutput(int status) {
  using namespace morvane::cli;
  errno = 0;
  std::cout.flush();
  int error = std::fflush(stdout) != 0 ? errno : 0;
  if (error == 0 && (std::ferror(stdout) || !std::cout)) error = errno != 0 ? errno : EIO;
  if (error == 0) return status;
  std::cerr << ErrorLine(morvane::IoFailureText(morvane::TIoFailure::FromSystem(
      error, {.kind = morvane::TIoStepKind::kWritingStandardOutput}, "")));
  return kExitFailure;
}

}  // namespace

int main(int argc, char* argv[]) {
  // The language the locale asks for, whether or not the system has that
  // locale: every text from here on is in it.
  morvane::UseLanguage(morvane::LanguageFromEnvironment());
  morvane::UseTerminationTexts();
  // SIGINT, SIGTERM and SIGHUP remove the temporary files of a save and end
  // with the usual status; SIGXFSZ is ignored.
  morvane::InstallTerminationCleanup(morvane::cli::kProgramName);
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const int status = FlushStandardOutput(Run(arguments));
  // A card write that a signal stopped between its blocks has said how far
  // it got; the program now ends by that signal.
  if (const int signal = morvane::TStopOnSignals::Requested(); signal != 0) {
    morvane::EndBySignal(signal);
  }
  return status;
}
