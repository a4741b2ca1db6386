#include "platform/secretstore.h"
#include "support/printers.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace pelumbra::platform;

namespace {

// The tests' session bus is a socket nobody listens on: no keyring answers, and the store says so
// instead of keeping the password anywhere else.
TEST(SecretStore, WithoutAKeyringEveryCallSaysSo)
{
    SecretStore store;
    std::optional<QString> written;
    store.write(QStringLiteral("proxy"), QStringLiteral("s3cret"), [&](const QString &error) { written = error; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return written.has_value(); }, 20000));
    EXPECT_TRUE(written->startsWith(SecretStore::noKeyringMessage())) << written->toStdString();

    std::optional<QString> readError;
    std::optional<QString> secret = QStringLiteral("unset");
    store.read(QStringLiteral("proxy"), [&](std::optional<QString> value, const QString &error) {
        secret = value;
        readError = error;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return readError.has_value(); }, 20000));
    EXPECT_FALSE(secret.has_value());
    EXPECT_FALSE(readError->isEmpty());
}

} // namespace
