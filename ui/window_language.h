#pragma once

#include "texts/catalog.h"

namespace morvane {

class TWindowSettings;

// The window's language at start: the one the user chose last (kept in the
// settings), else the one the environment asks for.
TLanguage StartLanguage(const TWindowSettings& settings);

// Every later text of the window in this language: the program's catalogs
// and Qt's own translation of its dialogs and buttons ("qtbase_ru" from Qt's
// translations folder). Needs the application object.
void UseWindowLanguage(TLanguage language);

// Whether Qt's own dialogs and buttons speak the current language: always
// for English, Qt's own; for another language only where the system has Qt's
// translation for it (Debian's qt6-translations-l10n).
bool QtSpeaksCurrentLanguage();

}  // namespace morvane
