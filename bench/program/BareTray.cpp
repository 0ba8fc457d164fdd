// The floor the program is measured against: a Qt Widgets program that shows
// one tray icon and does nothing else. It tells when its icon is up the same
// way the program does (DAYLEDGER_TRACE_STARTUP), so one script times both.
#include "gui/StartupTrace.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QPixmap pixmap(22, 22);
    pixmap.fill(QColor(0x3f, 0x7c, 0xb8));
    QSystemTrayIcon icon{QIcon(pixmap)};
    icon.setToolTip(QStringLiteral("bare tray"));
    icon.show();
    if (icon.isVisible() && StartupTrace::Enabled()) {
        StartupTrace::TrayShown();
    }
    return QApplication::exec();
}
