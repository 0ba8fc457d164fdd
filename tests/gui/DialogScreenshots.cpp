// Saves a picture of every window in English and in Russian, to look at them
// as a user would: dialog_screenshots FOLDER [large]. Run it once more with
// QT_SCALE_FACTOR=2 for the pictures at twice the scale; "large" takes a font
// half as large again. Not part of the test run.

#include "gui/QtTranslation.h"
#include "gui/SampleWindows.h"
#include "gui/TextFit.h"
#include "support/ScopedLanguage.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    SetTestTimeZone("Europe/Berlin");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: dialog_screenshots FOLDER [large]\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        return 1;
    }
    if (argc > 2 && std::strcmp(argv[2], "large") == 0) {
        QFont font = QApplication::font();
        font.setPointSizeF(font.pointSizeF() * 1.5);
        QApplication::setFont(font);
    }
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    bool ok = true;
    for (const bool english : {true, false}) {
        const ScopedLanguage language(english);
        UseQtTranslation(!english);
        SampleWindows samples;
        for (const SampleWindow& sample : samples.Windows()) {
            std::unique_ptr<QWidget> window = sample.build();
            window->show();
            QApplication::processEvents();
            const QString path =
                folder.filePath(QStringLiteral("%1-%2-x%3.png")
                                    .arg(QString::fromStdString(sample.name),
                                         english ? QStringLiteral("en") : QStringLiteral("ru"), scale));
            const bool saved = window->grab().save(path);
            const std::vector<ClippedText> clipped = FindClippedTexts(*window);
            std::printf("%s %s%s\n", saved ? "saved" : "FAILED", qPrintable(path),
                        clipped.empty() ? "" : qPrintable(QStringLiteral("\n  cuts: ") + Describe(clipped)));
            ok = saved && ok;
        }
        UseQtTranslation(false);
    }
    return ok ? 0 : 1;
}
