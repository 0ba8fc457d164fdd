#include "ProgramIcons.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// Global namespace on purpose: Q_INIT_RESOURCE declares the initialiser where it is used.
static void InitIconResources() {
    // The resources live in a static library; nothing else would pull them in.
    static const bool initialised = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    (void)initialised;
}

QIcon LoadProgramIcon(int iconId) {
    InitIconResources();
    const char* path = nullptr;
    if (iconId == kProgramIconId) {
        path = ":/icons/dayledger.svg";
    } else if (iconId == kSmallIconId) {
        path = ":/icons/dayledger-small.svg";
    } else {
        return QIcon();
    }
    // Rendered here rather than through the image plugins, so the icon does not
    // depend on which plugins the machine has.
    QSvgRenderer renderer{QString::fromLatin1(path)};
    if (!renderer.isValid()) {
        return QIcon();
    }
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon LoadWindowIcon(int largeId, int smallId) {
    constexpr int kLargestSmall = 24;
    const QIcon large = LoadProgramIcon(largeId);
    const QIcon small = LoadProgramIcon(smallId);
    QIcon icon;
    for (const QSize& size : large.availableSizes()) {
        const QIcon& source = size.width() <= kLargestSmall && !small.isNull() ? small : large;
        icon.addPixmap(source.pixmap(size));
    }
    return icon;
}
