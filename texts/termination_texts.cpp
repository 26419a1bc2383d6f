/*
 * Looks up the patterns for an interrupted run in the current language and hands them to the
 * signal side ahead of time.
 */
#include "texts/termination_texts.h"

#include "texts/catalog.h"

namespace morvane {

TTerminationTexts TerminationTexts() {
  // {3} lists the placed files in two patterns but the left ones in .left.
  return {
      .interrupted = Tr("{1}: interrupted by {2}"),
      .placed = Tr("{1}: interrupted by {2}; the save was stopped after these files were put in "
                   "place: {3}"),
      .placedAndLeft = Tr("{1}: interrupted by {2}; the save was stopped after these files were "
                          "put in place: {3}; these were left as they were: {4}"),
      .left = Tr("{1}: interrupted by {2}; the save was stopped and these files were left as they "
                 "were: {3}"),
  };
}

void UseTerminationTexts() {
  SetTerminationTexts(TerminationTexts());
}

}  // namespace morvane
