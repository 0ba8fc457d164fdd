#include "support/TestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

// Widgets need an application object; tests run offscreen unless told otherwise.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    SetTestTimeZone("Europe/Berlin");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
