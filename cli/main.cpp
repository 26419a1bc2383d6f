// morvane-cli: builds a hard-disk image from the command line, or reports
// what an image holds. Every failure and refusal is reported here, once.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#define MORVANE_ISATTY _isatty
#define MORVANE_STDERR_FILENO 2
#else
#include <unistd.h>
#define MORVANE_ISATTY isatty
#define MORVANE_STDERR_FILENO STDERR_FILENO
#endif

#include "cli/cli_messages.h"
#include "cli/cli_run.h"
#include "image/image_writer.h"
#include "platform/io_failure.h"

int main(int argc, char* argv[]) {
  using namespace morvane::cli;
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const bool errIsTerminal = MORVANE_ISATTY(MORVANE_STDERR_FILENO) != 0;
  TFailurePlace place;
  try {
    return RunCli(arguments, place, std::cout, std::cerr, errIsTerminal);
  } catch (const UsageError& error) {
    std::cerr << ErrorLine(error.what()) << UsageText() << "Try 'morvane-cli --help'.\n";
    return kExitUsage;
  } catch (const Refusal& refusal) {
    for (const std::string& reason : refusal.Reasons()) std::cerr << ErrorLine(reason);
    return kExitFailure;
  } catch (const morvane::SaveRefused& refusal) {
    std::cerr << ErrorLine(refusal.what());
    return kExitFailure;
  } catch (const morvane::IoFailure& failure) {
    // The failure names its step and file; a note of its own says what it
    // leaves behind better than the command's general one.
    std::cerr << ErrorLine(failure.UserText());
    if (failure.Note().empty() && !place.Aftermath().empty()) {
      std::cerr << NoteLine(place.Aftermath());
    }
    return kExitFailure;
  } catch (const std::exception& failure) {
    std::cerr << ErrorLine(failure.what());
    return kExitFailure;
  }
}
