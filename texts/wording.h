#pragma once

namespace morvane {

// The disk system's own name, the same in every language. A text names it
// through a numbered place: a catalog's texts are ASCII in the code.
inline constexpr char kMicroDosName[] = "МикроДос";

// How much a text about a core value says. The window and the page word it
// briefly, in the words their users have always read there; the command line
// names every number and name that explains it, for a script's log.
enum class TWording {
  kBrief,
  kFull,
};

}  // namespace morvane
