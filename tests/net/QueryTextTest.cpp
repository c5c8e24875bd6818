/*
 * Checks the text that QMXBaseManager builds from name and value pairs, once as an HTTP query and
 * once as a socket request, and the formatting BasicNameValuePair gives each value before it is
 * joined in. The expected strings are written out whole, so the order of the fields counts as much
 * as their content. Two process-wide states feed the result: the installed keychain, which
 * supplies the device identifier, and the current session, which supplies the session id. The
 * fixture sets the first before a manager is built and resets both afterwards.
 */
#include "net/BasicNameValuePair.h"
#include "net/QMXBaseManager.h"
#include "platform/Keychain.h"
#include "support/SignIn.h"

#include <QDate>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <cmath>
#include <limits>

namespace {

const QString kId = QStringLiteral("0A1B2C3D-1111-4222-8333-0123456789AB");

// A memory keychain installed for the test, holding `id` as the device identifier (none when empty).
class QueryText : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The raw pointer is taken before ownership moves into the platform layer. It stays usable
        // while this keychain is installed, which lets a test change the stored item or make calls
        // fail.
        auto keychain = std::make_unique<platform::MemoryKeychain>();
        m_keychain = keychain.get();
        m_previous = platform::Keychain::setInstance(std::move(keychain));
        m_keychain->set(QMXBaseManager::kDriverUUIDService, QMXBaseManager::kDriverUUIDAccount, kId);
    }
    void TearDown() override
    {
        // The session outlives the test, so a sign-in left behind would add a sessionid field to
        // the texts expected by later tests.
        Session::current().signOut();
        platform::Keychain::setInstance(std::move(m_previous));
    }

    platform::MemoryKeychain *m_keychain = nullptr;
    std::unique_ptr<platform::Keychain> m_previous;
};

} // namespace

TEST_F(QueryText, CommonFieldsFollowTheOperationFields)
{
    QMXBaseManager manager;
    ASSERT_EQ(manager.driverUUID(), kId);
    const QList<BasicNameValuePair> pairs{{QStringLiteral("method"), QStringLiteral("findHomeStock")},
                                          {QStringLiteral("fdms"), QStringLiteral("sh600000,sz000001")}};
    // The comma inside a value becomes %2C, while the = and & that join the pairs stay literal.
    const QString fields = QStringLiteral("method=findHomeStock&fdms=sh600000%2Csz000001");

    EXPECT_EQ(manager.fetchUrlParam(pairs), fields + "&uniqkeyid=" + kId + "&platform=iphone&version=21");
    // The socket form starts with /? and ends after the identifier, without platform and version.
    EXPECT_EQ(manager.fetchUrlParamSocket(pairs), "/?" + fields + "&uniqkeyid=" + kId);

    // Signed in: the session id joins the HTTP text, never the socket body.
    const std::shared_ptr<QMXUser> user = qmxtest::signIn(QStringLiteral("42"), QStringLiteral("S3ss10n-42"));
    EXPECT_EQ(manager.fetchUrlParam(pairs),
              fields + "&uniqkeyid=" + kId + "&platform=iphone&version=21&sessionid=S3ss10n-42");
    EXPECT_EQ(manager.fetchUrlParamSocket(pairs), "/?" + fields + "&uniqkeyid=" + kId);

    // Read afresh for every text: a new session id of the signed-in user is sent from then on,
    // and signing out drops it.
    user->sessionId = QStringLiteral("S2");
    EXPECT_EQ(manager.fetchUrlParam(pairs), fields + "&uniqkeyid=" + kId + "&platform=iphone&version=21&sessionid=S2");
    Session::current().signOut();
    EXPECT_EQ(manager.fetchUrlParam(pairs), fields + "&uniqkeyid=" + kId + "&platform=iphone&version=21");
}

TEST_F(QueryText, NoPairsMeansNoQuery)
{
    QMXBaseManager manager;
    qmxtest::signIn(QStringLiteral("42"), QStringLiteral("S"));
    // isNull() is stricter than isEmpty(): with no pairs, the common fields are not sent on their
    // own, even though a user is signed in.
    EXPECT_TRUE(manager.fetchUrlParam({}).isNull());
    EXPECT_TRUE(manager.fetchUrlParamSocket({}).isNull());
}

TEST(BasicNameValuePair, ValuesAreFormattedAndPercentEncoded)
{
    const struct {
        QVariant value;
        const char *expected;
    } cases[] = {
        {QStringLiteral("a b"), "a%20b"},
        {QString::fromUtf8("中国平安"), "%E4%B8%AD%E5%9B%BD%E5%B9%B3%E5%AE%89"},
        {QStringLiteral("~"), "~"},
        {QStringLiteral("."), "."},
        {QStringLiteral(","), "%2C"},
        {QStringLiteral("AZaz09-_.~"), "AZaz09-_.~"},
        {QStringLiteral("!*'();:@&=+$,/?%#[]"), "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
        {QStringLiteral("\n\""), "%0A%22"},
        {QString(), ""},
        {QStringLiteral(""), ""},
        {QVariant(), ""},
        {5, "5"},
        {-7, "-7"},
        {qlonglong(1234567890123), "1234567890123"},
        {qulonglong(18446744073709551615ULL), "18446744073709551615"},
        {1.5, "1.5"},
        {0.1, "0.1"},
        {-2.25, "-2.25"},
        {5.0, "5"},
        {1e21, "1000000000000000000000"},
        {1e-7, "0.0000001"},
        {0.1f, "0.1"},
        {true, "1"},
        {false, "0"},
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {std::numeric_limits<double>::infinity(), ""},
        {QVariantList{1, 2}, ""},
        {QDate(2014, 3, 7), ""},
    };
    for (const auto &c : cases) {
        const BasicNameValuePair pair = BasicNameValuePair::setName(QStringLiteral("name"), c.value);
        EXPECT_EQ(pair.name(), "name");
        EXPECT_EQ(pair.value(), QString::fromLatin1(c.expected)) << c.value.toString().toStdString();
    }
    // The name is never encoded.
    EXPECT_EQ(BasicNameValuePair::setName(QStringLiteral("a b"), 1).name(), "a b");
}

TEST_F(QueryText, EmptyValueLeavesNameAndEquals)
{
    QMXBaseManager manager;
    const QString text = manager.fetchUrlParam({{QStringLiteral("name"), QVariant()},
                                                {QStringLiteral("num"), 5},
                                                {QStringLiteral("price"), 1.5},
                                                {QStringLiteral("q"), QStringLiteral("")}});
    // A null variant and an empty string look alike in the text. The comparison stops at
    // uniqkeyid= because the identifier is not what is tested here.
    EXPECT_TRUE(text.startsWith(QStringLiteral("name=&num=5&price=1.5&q=&uniqkeyid=")));
}

TEST_F(QueryText, DeviceIdentifierIsMadeOnceAndKept)
{
    const QRegularExpression form(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    // Two starting states are tried: a null string stands for no stored item, an empty one for an
    // item whose text is empty. Both must lead to a new identifier.
    for (const QString &stored : {QString(), QStringLiteral("")}) {
        m_keychain->remove(QMXBaseManager::kDriverUUIDService, QMXBaseManager::kDriverUUIDAccount);
        if (!stored.isNull())
            m_keychain->set(QMXBaseManager::kDriverUUIDService, QMXBaseManager::kDriverUUIDAccount, stored);
        QMXBaseManager first;
        EXPECT_TRUE(form.match(first.driverUUID()).hasMatch()) << first.driverUUID().toStdString();
        // Read after driverUUID() has been called, so the check holds whether the identifier is
        // stored on construction or on first use.
        EXPECT_EQ(m_keychain->get(QMXBaseManager::kDriverUUIDService, QMXBaseManager::kDriverUUIDAccount).value,
                  first.driverUUID());
        QMXBaseManager second;
        EXPECT_EQ(second.driverUUID(), first.driverUUID());
    }

    // A keychain that fails every call: each builder makes its own identifier and still sends it.
    m_keychain->setFailure(platform::KeychainError::AccessDenied);
    // With no working store to share, the two managers cannot agree on one identifier.
    QMXBaseManager a, b;
    EXPECT_TRUE(form.match(a.driverUUID()).hasMatch());
    EXPECT_NE(a.driverUUID(), b.driverUUID());
    // The closing & shows that the identifier is sent whole and that further fields follow it.
    EXPECT_TRUE(a.fetchUrlParam({{QStringLiteral("m"), 1}}).contains("&uniqkeyid=" + a.driverUUID() + "&"));
}
