// The table's texts are the window's and the page's: the tests read them in
// Russian, whatever the machine's locale.

#include <gtest/gtest.h>

#include "texts/catalog.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  morvane::UseLanguage(morvane::TLanguage::kRussian);
  return RUN_ALL_TESTS();
}
