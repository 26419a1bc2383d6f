// The command line's tests read its English texts, whatever language the
// machine's locale asks for; a test of another language switches to it for
// its own life (TLanguageGuard).

#include <gtest/gtest.h>

#include "texts/catalog.h"

int main(int argc, char** argv) {
  morvane::UseLanguage(morvane::TLanguage::kEnglish);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
