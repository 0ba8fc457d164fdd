#include "gui/WindowRect.h"

#include "gui/ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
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

// The title bar and borders around the window's client area; none while the
// window has no frame (not shown yet, or no window manager).
QMargins FrameMargins(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

// Holds a restored frame rectangle until the window manager has framed the
// window, then puts the window there once more with the real frame.
class FrameRectKeeper : public QObject {
public:
    explicit FrameRectKeeper(QWidget& window) : QObject(&window), m_window(window) {
        setObjectName(QStringLiteral("frameRectKeeper"));
        window.installEventFilter(this);
    }

    void Place(const QRect& frame) {
        m_frame = frame;
        m_margins = FrameMargins(m_window);
        Apply(frame, m_margins);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_window || m_frame.isNull()) {
            return false;
        }
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show: {
            const QMargins margins = FrameMargins(m_window);
            if (margins != m_margins && m_window.isVisible()) {
                const QRect frame = m_frame;
                m_frame = QRect();
                m_margins = margins;
                Apply(frame, margins);
            }
            break;
        }
        case QEvent::Hide:
            m_frame = QRect();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The size first, then the place: a window moved after it was sized is
    // placed by its frame's corner, not by its client area's.
    void Apply(const QRect& frame, const QMargins& margins) {
        m_window.resize(frame.marginsRemoved(margins).size());
        m_window.move(frame.topLeft());
    }

    QWidget& m_window;
    QRect m_frame;
    QMargins m_margins;
};

} // namespace

StoredRect ToStoredRect(const QRect& rect) {
    return StoredRect{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

StoredRect ReadWindowRect(const QWidget& window) {
    const bool normal = !window.isMaximized() && !window.isMinimized() && !window.isFullScreen();
    const QRect client = normal ? window.geometry() : window.normalGeometry();
    return ToStoredRect(client.marginsAdded(FrameMargins(window)));
}

bool RestoreWindowRect(QWidget& window, const StoredRect& rect) {
    const std::optional<PixelRect> fitted = FitOntoScreens(rect, AvailableScreenAreas());
    if (!fitted) {
        return false;
    }
    auto* keeper =
        window.findChild<FrameRectKeeper*>(QStringLiteral("frameRectKeeper"), Qt::FindDirectChildrenOnly);
    if (keeper == nullptr) {
        keeper = new FrameRectKeeper(window);
    }
    keeper->Place(QRect(fitted->x, fitted->y, fitted->width, fitted->height));
    return true;
}
