#pragma once
// Helpers of the dialog tests: a language for the whole run with Qt's own
// texts to match, the next modal dialog a flow opens, and pictures of the
// dialogs for a person to look at.

#include "gui/QtTranslation.h"
#include "i18n/ControlIds.h"
#include "support/ScopedLanguage.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <functional>

// The program's tables and Qt's texts in one language, as a run has them.
class ScopedRunLanguage {
public:
    explicit ScopedRunLanguage(bool english) : m_language(english) {
        EXPECT_TRUE(UseQtTranslation(!english));
    }
    ~ScopedRunLanguage() { UseQtTranslation(false); }
    ScopedRunLanguage(const ScopedRunLanguage&) = delete;
    ScopedRunLanguage& operator=(const ScopedRunLanguage&) = delete;

private:
    ScopedLanguage m_language;
};

// Once a modal dialog of type T is open (exec() blocks the test), `action`
// runs on it; what it opens in turn can be handled by a nested call. The
// watch ends with the action, or when the test deletes the returned timer.
template <class T> QTimer* OnNextModal(std::function<void(T&)> action) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        if (auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(*dialog);
        }
    });
    timer->start();
    return timer;
}

// Set DAYLEDGER_SCREENSHOTS to a folder to get a PNG of `widget` there.
inline void SaveScreenshot(QWidget& widget, const QString& name) {
    const QString folder = qEnvironmentVariable("DAYLEDGER_SCREENSHOTS");
    if (folder.isEmpty()) {
        return;
    }
    QDir().mkpath(folder);
    widget.show();
    QApplication::processEvents();
    EXPECT_TRUE(widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}
