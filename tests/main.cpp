#include <QApplication>
#include <QByteArray>
#include <QLoggingCategory>

#include <gtest/gtest.h>

// Every test executable but the codec's shares this entry point: a QApplication on the
// offscreen platform, so widgets, fonts and images work without a display.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests read the program's debug lines: no rules from the environment may turn them off.
    qunsetenv("QT_LOGGING_RULES");
    qunsetenv("QT_LOGGING_CONF");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("app.lumivo.*.debug=true"));
    QApplication::setApplicationName("lumivo");
    QApplication::setOrganizationName("lumivo");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
