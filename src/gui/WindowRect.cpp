#include "gui/WindowRect.h"

#include "gui/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

std::vector<PixelRect> AvailableScreenAreas() {
    std::vector<PixelRect> areas;
    QList<QScreen*> screens = QGuiApplication::screens();
    // The primary screen first: a rectangle on no screen goes there.
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        screens.removeAll(primary);
        screens.prepend(primary);
    }
    for (const QScreen* screen : screens) {
        const QRect area = screen->availableGeometry();
        areas.push_back(PixelRect{area.x(), area.y(), area.width(), area.height()});
    }
    return areas;
}

} // namespace

StoredRect ToStoredRect(const QRect& rect) {
    return StoredRect{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

bool RestoreWindowRect(QWidget& window, const StoredRect& rect) {
    const std::optional<PixelRect> fitted = FitOntoScreens(rect, AvailableScreenAreas());
    if (!fitted) {
        return false;
    }
    window.setGeometry(fitted->x, fitted->y, fitted->width, fitted->height);
    return true;
}
