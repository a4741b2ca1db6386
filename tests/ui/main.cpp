#include "support/testenvironment.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

// The view models need a GUI application (fonts, palette); everything runs offscreen in a
// temporary HOME.
int main(int argc, char *argv[])
{
    pelumbra::test::useTemporaryHome();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const pelumbra::test::ClientForTests client;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
