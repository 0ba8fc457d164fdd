#pragma once
// Helpers of the dialog tests: a language for the whole run with Qt's own
// texts to match, the next modal dialog a flow opens, pictures of the
// dialogs for a person to look at, and the anchors of a resizable dialog.

#include "gui/DialogBuilder.h"
#include "gui/QtTranslation.h"
#include "gui/ResourceDialog.h"
#include "i18n/ControlIds.h"
#include "support/ScopedLanguage.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <map>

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

// How a control's edges move when its dialog grows by (dx, dy): each edge by
// 0 or 1 times the growth, as its anchors say.
struct EdgeMoves {
    int id;
    int left, top, right, bottom;
};

// Grows the shown dialog by (dx, dy) and checks every control against its
// edges' moves, and the size grip in the corner.
inline void ExpectControlsFollowAGrowth(ResourceDialog& dialog, std::initializer_list<EdgeMoves> moves,
                                        int dx, int dy) {
    std::map<int, QRect> before;
    for (const EdgeMoves& move : moves) {
        before[move.id] = dialog.Control(move.id)->geometry();
    }
    dialog.show();
    const QSize initial = dialog.size();
    dialog.resize(initial.width() + dx, initial.height() + dy);
    for (const EdgeMoves& move : moves) {
        EXPECT_EQ(dialog.Control(move.id)->geometry(),
                  before[move.id].adjusted(move.left * dx, move.top * dy, move.right * dx, move.bottom * dy))
            << "control " << move.id;
    }
    const QWidget* grip = nullptr;
    for (const QWidget* child : dialog.findChildren<QWidget*>()) {
        if (ControlId(child) == kIdcSizeGrip) {
            grip = child;
        }
    }
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(grip->geometry().bottomRight(), QPoint(dialog.width() - 1, dialog.height() - 1));
}
