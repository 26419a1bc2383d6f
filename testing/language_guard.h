#pragma once

#include "texts/catalog.h"

namespace morvane {

// Switches the catalogs to a language for a test's life and back after it.
class TLanguageGuard {
 public:
  explicit TLanguageGuard(TLanguage language) : before_(CurrentLanguage()) { UseLanguage(language); }
  ~TLanguageGuard() { UseLanguage(before_); }
  TLanguageGuard(const TLanguageGuard&) = delete;
  TLanguageGuard& operator=(const TLanguageGuard&) = delete;

 private:
  TLanguage before_;
};

}  // namespace morvane
