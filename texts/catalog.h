#pragma once

// The message catalogs: every text a person reads is looked up here, in the
// catalog of the language the reader chose. The texts in the code are the
// English ones (gettext's message ids); a catalog per language, po/<code>.po,
// holds each text in that language, compiled to a .mo file by the build.
//
// Texts with values carry numbered places, "{1}", "{2}", filled by Fill, so
// that a language may put them in its own order.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

enum class TLanguage {
  kEnglish,
  kRussian,
};

// "en", "ru": the catalog's name.
const char* LanguageCode(TLanguage language);
// The language a locale name or a browser's language tag asks for: Russian
// for any Russian one ("ru", "ru_RU.UTF-8", "ru-RU"), English for any other.
TLanguage LanguageOfLocale(std::string_view localeName);
// The language the environment asks for: the first of LANGUAGE (its first
// entry), LC_ALL, LC_MESSAGES and LANG that is set and not empty decides.
TLanguage LanguageFromEnvironment();
// The language a stored setting names ("en", "ru"); nothing for another text.
std::optional<TLanguage> LanguageOfCode(std::string_view code);

// Looks every later text up in this language's catalog. The catalogs are
// looked for beside the program (../share/locale from its executable, then
// the build tree's), else where the program is installed; a catalog that is
// not found leaves the English texts.
void UseLanguage(TLanguage language);
// The same with the folder that holds <code>/LC_MESSAGES/morvane.mo.
void UseLanguage(TLanguage language, const std::string& catalogFolder);
TLanguage CurrentLanguage();

// The text in the current language.
const char* Tr(const char* text);
// The form of the text that the count asks for in the current language
// ("{1} file", "{1} files"); Fill puts the count in.
const char* TrN(const char* one, const char* many, std::int64_t count);
// A text that is worded differently where it is used (`context` tells the
// translator where).
const char* TrP(const char* context, const char* text);
// Marks a text for the catalogs where it is looked up later through Tr.
constexpr const char* TrNoop(const char* text) { return text; }

// One value for a numbered place.
class TFillValue {
 public:
  TFillValue(std::string_view text) : text_(text) {}
  TFillValue(const std::string& text) : text_(text) {}
  TFillValue(const char* text) : text_(text) {}
  TFillValue(int number) : text_(std::to_string(number)) {}
  TFillValue(long number) : text_(std::to_string(number)) {}
  TFillValue(long long number) : text_(std::to_string(number)) {}
  TFillValue(unsigned number) : text_(std::to_string(number)) {}
  TFillValue(unsigned long number) : text_(std::to_string(number)) {}
  TFillValue(unsigned long long number) : text_(std::to_string(number)) {}
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// The text with "{1}" to "{9}" replaced by the values in order. A place with
// no value stays as it is, so that a mistaken catalog shows it rather than
// ending the program.
std::string Fill(std::string_view text, std::initializer_list<TFillValue> values);

}  // namespace morvane
