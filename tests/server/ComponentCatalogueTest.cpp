// The stand-in's component server: each account's own list, stable for the user, refused without
// a session or for another user's id, and the logos it draws.
#include "AccountStore.h"
#include "ComponentCatalogue.h"
#include "OperationCatalog.h"
#include "StandinClient.h"
#include "StandinServer.h"

#include <QImage>
#include <QJsonDocument>
#include <QSet>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

using standintest::RawHttp;

class ComponentCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_store = std::make_shared<AccountStore>();
        OperationCatalog::install(m_server);
        installAccountRoutes(m_server, m_store);
        installComponentCatalogue(m_server);
        ASSERT_TRUE(m_server.start()) << m_server.errorString().toStdString();
        m_http = std::make_unique<RawHttp>(m_server.httpPort());
        ASSERT_TRUE(m_http->connectToServer());
    }

    QString newUser(const QString &phone)
    {
        StandinAccount account;
        account.userAccount = phone;
        return m_store->addAccount(account);
    }

    standintest::HttpAnswer viewMy(const QString &userId, const QString &session)
    {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("method"), QStringLiteral("viewMy"));
        query.addQueryItem(QStringLiteral("userId"), userId);
        if (!session.isEmpty())
            query.addQueryItem(QStringLiteral("sessionid"), session);
        return m_http->get("/qmx/components.do?" + query.query(QUrl::FullyEncoded).toUtf8());
    }
    QVariantMap json(const standintest::HttpAnswer &answer) { return QJsonDocument::fromJson(answer.body).toVariant().toMap(); }

    std::shared_ptr<AccountStore> m_store;
    StandinServer m_server;
    std::unique_ptr<RawHttp> m_http;
};

TEST_F(ComponentCatalogueTest, AnAccountGetsItsOwnStableListOfCatalogueComponents)
{
    const QString me = newUser(QStringLiteral("13600136000"));
    const QString session = m_store->openSession(me);
    const QVariantMap first = json(viewMy(me, session));
    EXPECT_EQ(first.value(QStringLiteral("success")), true);
    const QVariantList list = first.value(QStringLiteral("cList")).toList();
    ASSERT_GE(list.size(), 5);
    ASSERT_LE(list.size(), 8);
    QSet<int> sortNums;
    QStringList screens;
    bool oneDigit = false, twoDigits = false;
    for (const QVariant &v : list) {
        const QVariantMap c = v.toMap();
        EXPECT_FALSE(c.value(QStringLiteral("componentName")).toString().isEmpty());
        EXPECT_GT(c.value(QStringLiteral("componentId")).toInt(), 0);
        EXPECT_GT(c.value(QStringLiteral("mycomponentsId")).toLongLong(), 0);
        EXPECT_EQ(c.value(QStringLiteral("versionDatetime")).toString().size(), 14);
        const int sortNum = c.value(QStringLiteral("sortNum")).toInt();
        sortNums.insert(sortNum);
        oneDigit = oneDigit || sortNum < 10;
        twoDigits = twoDigits || sortNum >= 10;
        screens << c.value(QStringLiteral("pview")).toString();
        EXPECT_TRUE(c.value(QStringLiteral("componentLogo")).toString().startsWith(
            QStringLiteral("http://127.0.0.1:%1/qmx/").arg(m_server.httpPort())));
    }
    EXPECT_EQ(sortNums.size(), list.size());
    EXPECT_TRUE(oneDigit && twoDigits);
    EXPECT_TRUE(screens.contains(QStringLiteral("KlinearenaMain")));
    EXPECT_TRUE(screens.contains(QStringLiteral("StockPKIndexViewController")));
    // The same list again, also through a second session of the same user.
    EXPECT_EQ(json(viewMy(me, m_store->openSession(me))), first);
}

TEST_F(ComponentCatalogueTest, ListsDifferBetweenUsers)
{
    // Among a handful of users the choice or the order varies.
    QSet<QByteArray> lists;
    for (int i = 0; i < 6; ++i) {
        const QString id = newUser(QStringLiteral("1350013500%1").arg(i));
        lists.insert(QJsonDocument::fromVariant(ComponentCatalogue::componentsOf(id, QStringLiteral("http://h/"))).toJson());
    }
    EXPECT_GT(lists.size(), 1);
}

TEST_F(ComponentCatalogueTest, WithoutASessionOrForAnotherUserTheListIsRefused)
{
    const QString me = newUser(QStringLiteral("13600136001"));
    const QString other = newUser(QStringLiteral("13600136002"));
    const QString session = m_store->openSession(me);

    const standintest::HttpAnswer foreign = viewMy(other, session);
    EXPECT_EQ(foreign.status, 403);
    EXPECT_EQ(json(foreign).value(QStringLiteral("success")), false);
    EXPECT_FALSE(json(foreign).contains(QStringLiteral("cList")));

    for (const QString &s : {QString(), QStringLiteral("made-up")}) {
        const QVariantMap anonymous = json(viewMy(QString(), s));
        EXPECT_EQ(anonymous.value(QStringLiteral("success")), false);
        EXPECT_FALSE(anonymous.contains(QStringLiteral("cList")));
    }
}

TEST_F(ComponentCatalogueTest, LogosArePicturesOfTheCatalogue)
{
    const QString me = newUser(QStringLiteral("13600136003"));
    const QVariantList list = json(viewMy(me, m_store->openSession(me))).value(QStringLiteral("cList")).toList();
    ASSERT_FALSE(list.isEmpty());
    QSet<QByteArray> pictures;
    for (const QVariant &v : list) {
        const QUrl url(v.toMap().value(QStringLiteral("componentLogo")).toString());
        const standintest::HttpAnswer answer = m_http->get((url.path() + QLatin1Char('?') + url.query()).toUtf8());
        EXPECT_EQ(answer.status, 200);
        EXPECT_TRUE(answer.headers.toLower().contains("content-type: image/png"));
        const QImage logo = QImage::fromData(answer.body, "PNG");
        EXPECT_EQ(logo.size(), QSize(58, 58));
        pictures.insert(answer.body);
    }
    EXPECT_EQ(pictures.size(), list.size());
    for (const QByteArray &target : {QByteArray("/qmx/components/logo.do?id=1"), QByteArray("/qmx/components/logo.do?id=x"),
                                    QByteArray("/qmx/components/logo.do")})
        EXPECT_EQ(m_http->get(target).status, 404) << target.constData();
}

} // namespace
