// Prints the text on the X clipboard, as a program pasting it would read it
// (there is no clipboard tool on the test machines).
#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    // The owner answers through the event loop.
    QTimer::singleShot(0, &application, [] {
        const QByteArray text = QGuiApplication::clipboard()->text().toUtf8();
        std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
        QCoreApplication::quit();
    });
    return QGuiApplication::exec();
}
