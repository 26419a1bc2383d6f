/*
 * Checks that SizeText gives one rounding and one unit for a byte count in English and in Russian,
 * from zero bytes up to 4 TiB, by taking a table of sizes through both languages in turn.
 */
#include "texts/size_text.h"

#include <gtest/gtest.h>

#include "testing/language_guard.h"

namespace morvane {
namespace {

constexpr std::int64_t kKiB = 1024;
constexpr std::int64_t kMiB = kKiB * 1024;
constexpr std::int64_t kGiB = kMiB * 1024;

TEST(SizeTextTest, OneRoundingInEachLanguage) {
  struct TCase {
    std::int64_t bytes;
    const char* english;
    const char* russian;
  };
  // Past 1 KiB, a whole multiple of the unit drops the tenth while a rounded size keeps it, hence
  // 2.0 MiB for one byte under 2 MiB. kMiB / 20 cuts 52428.8 down to 52428, so one byte more
  // passes 1.05 MiB and one less stays under it.
  const TCase cases[] = {
      {0, "0 bytes", "0 байт"},
      {1, "1 byte", "1 байт"},
      {1023, "1023 bytes", "1023 байта"},
      {kKiB, "1 KiB", "1 КиБ"},
      {40 * kKiB, "40 KiB", "40 КиБ"},
      {kKiB + kKiB / 2, "1.5 KiB", "1,5 КиБ"},
      {803840, "785 KiB", "785 КиБ"},
      {64 * kMiB, "64 MiB", "64 МиБ"},
      {300 * kMiB, "300 MiB", "300 МиБ"},
      // The nearest tenth, and a tenth that rounds up to the next whole.
      {kMiB + kMiB / 10, "1.1 MiB", "1,1 МиБ"},
      {kMiB + kMiB / 20 + 1, "1.1 MiB", "1,1 МиБ"},
      {kMiB + kMiB / 20 - 1, "1.0 MiB", "1,0 МиБ"},
      {2 * kMiB - 1, "2.0 MiB", "2,0 МиБ"},
      {256 * kGiB, "256 GiB", "256 ГиБ"},
      {1024 * kGiB, "1 TiB", "1 ТиБ"},
      {4096 * kGiB, "4 TiB", "4 ТиБ"},
  };
  for (const TCase& testCase : cases) {
    {
      TLanguageGuard english(TLanguage::kEnglish);
      EXPECT_EQ(SizeText(testCase.bytes), testCase.english) << testCase.bytes;
    }
    TLanguageGuard russian(TLanguage::kRussian);
    EXPECT_EQ(SizeText(testCase.bytes), testCase.russian) << testCase.bytes;
  }
}

}  // namespace
}  // namespace morvane
