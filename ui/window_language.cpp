/*
 * Switches the program's texts and Qt's own to one language together, using a single translator
 * and a flag that records whether Qt could follow.
 */
#include "ui/window_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "texts/termination_texts.h"
#include "ui/window_settings.h"

namespace morvane {
namespace {

// The one translator of Qt's own texts, installed while a language other
// than English is used.
QTranslator* QtTranslator() {
  static QTranslator* translator = new QTranslator(QCoreApplication::instance());
  return translator;
}

bool qtSpeaks = true;

}  // namespace

TLanguage StartLanguage(const TWindowSettings& settings) {
  return settings.Language().value_or(LanguageFromEnvironment());
}

void UseWindowLanguage(TLanguage language) {
  UseLanguage(language);
  UseTerminationTexts();
  QTranslator* translator = QtTranslator();
  // Taken out before load replaces its contents; on the first call nothing is installed yet and
  // the removal has no effect.
  QCoreApplication::removeTranslator(translator);
  if (language == TLanguage::kEnglish) {
    qtSpeaks = true;
    return;
  }
  // When no translation loads, the flag turns false, nothing is installed and Qt's texts stay in
  // English.
  qtSpeaks = translator->load(QStringLiteral("qtbase_") + QLatin1String(LanguageCode(language)),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  if (qtSpeaks) QCoreApplication::installTranslator(translator);
}

bool QtSpeaksCurrentLanguage() {
  return qtSpeaks;
}

}  // namespace morvane
