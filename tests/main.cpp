#include <QApplication>
#include <QByteArray>

#include <gtest/gtest.h>

// Every test executable but the codec's shares this entry point: a QApplication on the
// offscreen platform, so widgets, fonts and images work without a display.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("lumivo");
    QApplication::setOrganizationName("lumivo");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
