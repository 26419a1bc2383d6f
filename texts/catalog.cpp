#include "texts/catalog.h"

#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace morvane {
namespace {

constexpr char kDomain[] = "morvane";

TLanguage currentLanguage = TLanguage::kEnglish;

#ifndef __EMSCRIPTEN__
bool HasCatalogs(const std::filesystem::path& folder) {
  std::error_code error;
  return std::filesystem::exists(folder / "ru" / "LC_MESSAGES" / "morvane.mo", error);
}
#endif

// Beside the executable first, so that a staged or moved installation and
// the build tree each use their own catalogs.
std::string CatalogFolder() {
#ifdef __EMSCRIPTEN__
  return "/locale";
#else
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path folder = executable.parent_path();
    for (const auto& candidate : {folder / ".." / "share" / "locale", folder / ".." / "locale",
                                  folder / ".." / ".." / "locale"}) {
      if (HasCatalogs(candidate)) return candidate.lexically_normal().string();
    }
  }
#ifdef MORVANE_BUILD_LOCALE_DIR
  if (HasCatalogs(MORVANE_BUILD_LOCALE_DIR)) return MORVANE_BUILD_LOCALE_DIR;
#endif
  return MORVANE_INSTALL_LOCALE_DIR;
#endif
}

#ifndef __EMSCRIPTEN__
bool IsPlainLocale(const char* name) {
  return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}
#endif

}  // namespace

const char* LanguageCode(TLanguage language) {
  return language == TLanguage::kRussian ? "ru" : "en";
}

TLanguage LanguageOfLocale(std::string_view localeName) {
  const bool russian = localeName.size() >= 2 && (localeName[0] == 'r' || localeName[0] == 'R') &&
                       (localeName[1] == 'u' || localeName[1] == 'U') &&
                       (localeName.size() == 2 || localeName[2] == '_' || localeName[2] == '-' ||
                        localeName[2] == '.' || localeName[2] == '@' || localeName[2] == ':');
  return russian ? TLanguage::kRussian : TLanguage::kEnglish;
}

TLanguage LanguageFromEnvironment() {
  for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return LanguageOfLocale(value);
  }
  return TLanguage::kEnglish;
}

std::optional<TLanguage> LanguageOfCode(std::string_view code) {
  if (code == "ru") return TLanguage::kRussian;
  if (code == "en") return TLanguage::kEnglish;
  return std::nullopt;
}

void UseLanguage(TLanguage language) { UseLanguage(language, CatalogFolder()); }

void UseLanguage(TLanguage language, const std::string& catalogFolder) {
  currentLanguage = language;
#ifdef __EMSCRIPTEN__
  // The C library here takes the catalog's name from the messages' locale,
  // whatever name it is given.
  std::setlocale(LC_MESSAGES, LanguageCode(language));
#else
  // The C library reads LANGUAGE, which names the catalog whether or not the
  // system has the locale, but not under the plain C locale: C.UTF-8, which
  // every system has, stands in for it.
  if (IsPlainLocale(std::setlocale(LC_MESSAGES, ""))) std::setlocale(LC_MESSAGES, "C.UTF-8");
  ::setenv("LANGUAGE", LanguageCode(language), 1);
#endif
  ::bindtextdomain(kDomain, catalogFolder.c_str());
  ::bind_textdomain_codeset(kDomain, "UTF-8");
  // Setting the domain again also drops the texts looked up before.
  ::textdomain(kDomain);
}

TLanguage CurrentLanguage() { return currentLanguage; }

const char* Tr(const char* text) { return ::dgettext(kDomain, text); }

const char* TrN(const char* one, const char* many, std::int64_t count) {
  // The C library takes an unsigned long: the rule reads the last digits,
  // which a count's absolute value keeps.
  const auto magnitude = static_cast<unsigned long>(count < 0 ? -count : count);
  return ::dngettext(kDomain, one, many, magnitude);
}

const char* TrP(const char* context, const char* text) {
  // A text with a context is kept in the catalog as "context\4text".
  std::string key = std::string(context) + '\4' + text;
  const char* found = ::dgettext(kDomain, key.c_str());
  return found == key.c_str() ? text : found;
}

std::string Fill(std::string_view text, std::initializer_list<TFillValue> values) {
  std::string result;
  result.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9' &&
        text[i + 2] == '}') {
      const auto index = static_cast<std::size_t>(text[i + 1] - '1');
      if (index < values.size()) {
        result += (values.begin() + index)->Text();
        i += 2;
        continue;
      }
    }
    result += text[i];
  }
  return result;
}

}  // namespace morvane
