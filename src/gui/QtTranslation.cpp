#include "gui/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace {

// The one translator of the run, owned by the application.
QPointer<QTranslator> g_translator;

// The default locale names months and days in the interface language,
// whatever the user's locale says; one that already speaks it is kept.
void UseLocaleOf(QLocale::Language language) {
    if (QLocale::system().language() == language) {
        QLocale::setDefault(QLocale::system());
    } else {
        QLocale::setDefault(QLocale(language));
    }
}

} // namespace

QString QtTranslationsFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool UseQtTranslation(bool russian) {
    if (!russian) {
        delete g_translator.data();
        UseLocaleOf(QLocale::English);
        return true;
    }
    UseLocaleOf(QLocale::Russian);
    if (g_translator) {
        return true;
    }
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_ru"), QtTranslationsFolder())) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    g_translator = translator;
    return true;
}
