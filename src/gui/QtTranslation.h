#pragma once
// Qt's own texts (standard buttons, the calendar, the edits' context menus)
// in the interface language: Qt's Russian translation for a Russian run, its
// built-in English otherwise.

#include <QString>

// Installs Qt's Russian translation and a Russian default locale, or takes
// them away again for English. False when the Russian translation cannot be
// found; Qt then stays English.
bool UseQtTranslation(bool russian);

// Where Qt's translation files are looked for.
QString QtTranslationsFolder();
