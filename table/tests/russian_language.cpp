// The table's tests check the window's own texts, in Russian.

#include <gtest/gtest.h>

#include "texts/catalog.h"

namespace {

class TRussianTexts : public ::testing::Environment {
 public:
  void SetUp() override { morvane::UseLanguage(morvane::TLanguage::kRussian); }
};

const ::testing::Environment* const kRussianTexts =
    ::testing::AddGlobalTestEnvironment(new TRussianTexts);

}  // namespace
