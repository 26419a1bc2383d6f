/*
 * Checks how texts get their values, how a language is chosen from a locale name, the environment
 * or a stored code, and what the catalog returns in each language. The current language and the
 * environment variables belong to the whole process, so the tests that depend on them set them
 * first, through TLanguageGuard or TLocaleVariables.
 */
#include "texts/catalog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "testing/language_guard.h"
#include "testing/temp_dir.h"

namespace morvane {
namespace {

TEST(FillTest, PutsTheValuesInTheirPlaces) {
  struct TCase {
    std::string text;
    std::string expected;
  };
  // Each text gets the same two values: {1} is the number 7 and {2} is "slot". The places may come
  // in another order or repeat, as a translation may need.
  const TCase cases[] = {
      {"{1} of {2}", "7 of slot"},
      {"{2}: {1}", "slot: 7"},
      {"{1}{1}", "77"},
      {"no places", "no places"},
      // A place without a value, or one that is not a place, stays as it is.
      {"{3} {0} {x} {", "{3} {0} {x} {"},
      {"ends with {1}", "ends with 7"},
  };
  for (const TCase& testCase : cases) {
    EXPECT_EQ(Fill(testCase.text, {7, "slot"}), testCase.expected) << testCase.text;
  }
}

TEST(LanguageTest, RussianForAnyRussianLocaleEnglishOtherwise) {
  struct TCase {
    const char* name;
    TLanguage expected;
  };
  // Case does not matter and the code may be followed by a territory or a further language, but it
  // must be the whole code: "run" begins with "ru" and still gives English.
  const TCase cases[] = {
      {"ru", TLanguage::kRussian},          {"ru_RU.UTF-8", TLanguage::kRussian},
      {"ru-RU", TLanguage::kRussian},       {"ru_UA", TLanguage::kRussian},
      {"RU", TLanguage::kRussian},          {"ru:en", TLanguage::kRussian},
      {"en_US.UTF-8", TLanguage::kEnglish}, {"de_DE", TLanguage::kEnglish},
      {"C", TLanguage::kEnglish},           {"C.UTF-8", TLanguage::kEnglish},
      {"run", TLanguage::kEnglish},         {"", TLanguage::kEnglish},
  };
  for (const TCase& testCase : cases) {
    EXPECT_EQ(LanguageOfLocale(testCase.name), testCase.expected) << testCase.name;
  }
}

// Sets the four variables for one test and puts them back after it.
class TLocaleVariables {
 public:
  // Copies each value, since the pointer from getenv may not outlive a later setenv. The string
  // "\1" marks a variable that was not set, so that it can be told from an empty one.
  TLocaleVariables() {
    for (int i = 0; i < 4; ++i) {
      const char* value = std::getenv(kNames[i]);
      saved_[i] = value == nullptr ? std::string("\1") : std::string(value);
    }
  }
  ~TLocaleVariables() {
    for (int i = 0; i < 4; ++i) {
      if (saved_[i] == "\1") {
        ::unsetenv(kNames[i]);
      } else {
        ::setenv(kNames[i], saved_[i].c_str(), 1);
      }
    }
  }
  // A null pointer unsets the variable, while "" sets it to an empty value. The arguments come in
  // the order of kNames.
  void Set(const char* language, const char* all, const char* messages, const char* lang) {
    const char* values[] = {language, all, messages, lang};
    for (int i = 0; i < 4; ++i) {
      if (values[i] == nullptr) {
        ::unsetenv(kNames[i]);
      } else {
        ::setenv(kNames[i], values[i], 1);
      }
    }
  }

 private:
  // The order is shared by the indexes of saved_ and of the values in Set.
  static constexpr const char* kNames[4] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::string saved_[4];
};

TEST(LanguageTest, TheFirstVariableSetDecides) {
  TLocaleVariables variables;
  variables.Set(nullptr, nullptr, nullptr, "ru_RU.UTF-8");
  EXPECT_EQ(LanguageFromEnvironment(), TLanguage::kRussian);
  // LC_MESSAGES wins over LANG.
  variables.Set(nullptr, nullptr, "en_GB.UTF-8", "ru_RU.UTF-8");
  EXPECT_EQ(LanguageFromEnvironment(), TLanguage::kEnglish);
  // LC_ALL wins over LC_MESSAGES and LANG.
  variables.Set(nullptr, "ru_RU.UTF-8", "en_GB.UTF-8", "en_GB.UTF-8");
  EXPECT_EQ(LanguageFromEnvironment(), TLanguage::kRussian);
  // LANGUAGE wins over them all, and the first language of its list decides.
  variables.Set("en:ru", "ru_RU.UTF-8", nullptr, "ru_RU.UTF-8");
  EXPECT_EQ(LanguageFromEnvironment(), TLanguage::kEnglish);
  // An empty variable is not set.
  variables.Set("", "", "", "ru_RU.UTF-8");
  EXPECT_EQ(LanguageFromEnvironment(), TLanguage::kRussian);
  variables.Set(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(LanguageFromEnvironment(), TLanguage::kEnglish);
}

TEST(LanguageTest, StoredCodes) {
  EXPECT_EQ(LanguageOfCode("ru"), TLanguage::kRussian);
  EXPECT_EQ(LanguageOfCode("en"), TLanguage::kEnglish);
  // An unknown code gives nothing instead of falling back to English as a locale name does.
  EXPECT_EQ(LanguageOfCode("de"), std::nullopt);
  EXPECT_STREQ(LanguageCode(TLanguage::kRussian), "ru");
  EXPECT_STREQ(LanguageCode(TLanguage::kEnglish), "en");
}

TEST(CatalogTest, RussianCountsTakeTheFormTheirNumberAsks) {
  TLanguageGuard russian(TLanguage::kRussian);
  struct TCase {
    std::int64_t count;
    const char* expected;
  };
  // Numbers ending in 2 to 4 take "байта", except 12 to 14; 1 and 5 look alike because those two
  // forms are spelled the same. The sign does not count: -2 goes as 2.
  const TCase cases[] = {{1, "1 байт"},     {2, "2 байта"},   {4, "4 байта"},   {5, "5 байт"},
                         {11, "11 байт"},   {12, "12 байт"},  {14, "14 байт"},  {21, "21 байт"},
                         {22, "22 байта"},  {111, "111 байт"}, {0, "0 байт"},   {-2, "-2 байта"}};
  for (const TCase& testCase : cases) {
    // The count is given twice, to choose the form and to fill the place.
    EXPECT_EQ(Fill(TrN("{1} byte", "{1} bytes", testCase.count), {testCase.count}), testCase.expected);
  }
}

TEST(CatalogTest, SwitchingLanguagesChangesTheTextsAtOnce) {
  TLanguageGuard english(TLanguage::kEnglish);
  EXPECT_STREQ(Tr("{1} MiB"), "{1} MiB");
  UseLanguage(TLanguage::kRussian);
  EXPECT_EQ(CurrentLanguage(), TLanguage::kRussian);
  EXPECT_STREQ(Tr("{1} MiB"), "{1} МиБ");
  EXPECT_STREQ(TrP("decimal separator", "."), ",");
  UseLanguage(TLanguage::kEnglish);
  EXPECT_STREQ(Tr("{1} MiB"), "{1} MiB");
  EXPECT_STREQ(TrN("{1} byte", "{1} bytes", 1), "{1} byte");
  EXPECT_STREQ(TrN("{1} byte", "{1} bytes", 2), "{1} bytes");
}

TEST(CatalogTest, WithoutItsCatalogALanguageShowsTheEnglishTexts) {
  testing::TTempDir dir;
  TLanguageGuard english(TLanguage::kEnglish);
  // The directory is empty, so no catalog is found and the lookups give back the English text they
  // were asked for.
  UseLanguage(TLanguage::kRussian, dir.Path().string());
  EXPECT_STREQ(Tr("{1} MiB"), "{1} MiB");
  EXPECT_STREQ(TrP("decimal separator", "."), ".");
  EXPECT_STREQ(Tr("a text no catalog has"), "a text no catalog has");
}

}  // namespace
}  // namespace morvane
