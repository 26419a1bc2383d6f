// The texts' tests choose their language themselves; a test that does not
// reads English, whatever the machine's locale.

#include <gtest/gtest.h>

#include "texts/catalog.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  morvane::UseLanguage(morvane::TLanguage::kEnglish);
  return RUN_ALL_TESTS();
}
