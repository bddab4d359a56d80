// The main of every application test: GoogleTest inside a QApplication on the
// offscreen platform, so that real widgets receive real events without a display.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qt_argc = argc;
    QApplication app(qt_argc, argv);
    return RUN_ALL_TESTS();
}
