#include "gui/ProgramIcons.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QString>

namespace {

// The sizes the build rendered each icon in (src/dialogs/CMakeLists.txt).
constexpr int kRenderedSizes[] = {DAYLEDGER_ICON_SIZES};

} // namespace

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
    QString name;
    if (iconId == kProgramIconId) {
        name = QStringLiteral("dayledger");
    } else if (iconId == kSmallIconId) {
        name = QStringLiteral("dayledger-small");
    } else {
        return QIcon();
    }
    // Pixmaps rendered at build time, read as PNG by name: a reader left to
    // guess the format would load every image plugin to ask it.
    QIcon icon;
    for (int size : kRenderedSizes) {
        QImageReader reader(QStringLiteral(":/icons/%1-%2.png").arg(name).arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (image.isNull()) {
            return QIcon();
        }
        icon.addPixmap(QPixmap::fromImage(image));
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
