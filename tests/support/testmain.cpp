/*
 * Prepares the temporary home, then the application, then the shared HTTP client, and runs all
 * tests.
 */
#include "support/testenvironment.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char *argv[])
{
    pelumbra::test::useTemporaryHome();
    QCoreApplication app(argc, argv);
    const pelumbra::test::ClientForTests client;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
