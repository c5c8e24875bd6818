// The stand-in's component server: each account's own list, stable for the user, refused without
// a session or for another user's id, and the logos it draws.
#include "AccountStore.h"
#include "ComponentCatalogue.h"
#include "OperationCatalog.h"
#include "StandinClient.h"
#include "StandinServer.h"

#include <QImage>
#include <QJsonDocument>
#include <QMap>
#include <QSet>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using standintest::RawHttp;

// Gives each test a server and an account store of its own. The store is shared with the account
// routes, so a test can add users and open sessions directly, without going through a sign-in, and
// the server knows them at once.
class ComponentCatalogueTest : public ::testing::Test {
protected:
    // Routes are installed before the start, and the client is made after it because it needs the
    // port. A fatal failure here keeps the test body from running, so the tests may use m_http
    // without checking it.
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

    // Only the phone number is set. The returned id is the one the store assigned, and later
    // requests need that id, not the phone.
    QString newUser(const QString &phone)
    {
        StandinAccount account;
        account.userAccount = phone;
        return m_store->addAccount(account);
    }

    // Returns the raw answer, so a test can look at the status as well as the body. An empty
    // session leaves the sessionid parameter out altogether, whereas call() sends it with an empty
    // value.
    standintest::HttpAnswer viewMy(const QString &userId, const QString &session)
    {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("method"), QStringLiteral("viewMy"));
        query.addQueryItem(QStringLiteral("userId"), userId);
        if (!session.isEmpty())
            query.addQueryItem(QStringLiteral("sessionid"), session);
        return m_http->get("/qmx/components.do?" + query.query(QUrl::FullyEncoded).toUtf8());
    }
    // Any operation of the servlet, for a user and session, with extra fields.
    QVariantMap call(const QString &method, const QString &userId, const QString &session,
                     const QList<QPair<QString, QString>> &fields = {})
    {
        // The user id and session are sent even when empty, which is how the refusal tests ask
        // without a session. Only the body is returned; a test that needs the status must use
        // viewMy() or m_http.
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("method"), method);
        query.addQueryItem(QStringLiteral("userId"), userId);
        query.addQueryItem(QStringLiteral("sessionid"), session);
        for (const auto &[k, v] : fields)
            query.addQueryItem(k, v);
        return json(m_http->get("/qmx/components.do?" + query.query(QUrl::FullyEncoded).toUtf8()));
    }
    // A body that is no JSON object gives an empty map, so a check for success being true fails
    // instead of crashing.
    QVariantMap json(const standintest::HttpAnswer &answer) { return QJsonDocument::fromJson(answer.body).toVariant().toMap(); }

    // Members are destroyed in reverse order: the client goes first, then the server, then this
    // reference to the store.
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
    // Nine is the smallest list possible: six chosen components and the three system ones.
    ASSERT_GE(list.size(), 9);
    // Six to nine chosen, and the three system components; the first account of a fresh store is
    // the first demo account's id, which keeps the talk shows as well.
    ASSERT_LE(list.size(), me == QLatin1String("10001") ? 13 : 12);
    // Gathers the sort numbers in a set; if two components shared one, the set would end up
    // smaller than the list.
    QSet<int> sortNums;
    QStringList screens;
    // The list must hold sort numbers on both sides of 10, because there text order and number
    // order part: as text "10" comes before "9".
    bool oneDigit = false, twoDigits = false;
    for (const QVariant &v : list) {
        const QVariantMap c = v.toMap();
        EXPECT_FALSE(c.value(QStringLiteral("componentName")).toString().isEmpty());
        EXPECT_GT(c.value(QStringLiteral("componentId")).toInt(), 0);
        EXPECT_GT(c.value(QStringLiteral("mycomponentsId")).toLongLong(), 0);
        // The list gives the version time as 14 characters; the detail view, tested further down,
        // gives it with a space inside.
        EXPECT_EQ(c.value(QStringLiteral("versionDatetime")).toString().size(), 14);
        const int sortNum = c.value(QStringLiteral("sortNum")).toInt();
        sortNums.insert(sortNum);
        oneDigit = oneDigit || sortNum < 10;
        twoDigits = twoDigits || sortNum >= 10;
        screens << c.value(QStringLiteral("pview")).toString();
        // Logo addresses must carry the port of this very server, or the pictures could not be
        // fetched from it.
        EXPECT_TRUE(c.value(QStringLiteral("componentLogo")).toString().startsWith(
            QStringLiteral("http://127.0.0.1:%1/qmx/").arg(m_server.httpPort())));
    }
    EXPECT_EQ(sortNums.size(), list.size());
    EXPECT_TRUE(oneDigit && twoDigits);
    EXPECT_TRUE(screens.contains(QStringLiteral("KlinearenaMain")));
    EXPECT_TRUE(screens.contains(QStringLiteral("StockPKIndexViewController")));
    EXPECT_TRUE(screens.contains(QStringLiteral("DivarazuLoadingPage")));
    EXPECT_TRUE(screens.contains(QStringLiteral("RoraduroMain")));
    // The same list again, also through a second session of the same user.
    EXPECT_EQ(json(viewMy(me, m_store->openSession(me))), first);
}

TEST_F(ComponentCatalogueTest, ListsDifferBetweenUsers)
{
    // Among a handful of users the choice or the order varies.
    QSet<QByteArray> lists;
    // Six users are enough because the test only asks that their lists are not all alike. Two of
    // them may well share one.
    for (int i = 0; i < 6; ++i) {
        const QString id = newUser(QStringLiteral("1350013500%1").arg(i));
        // Asks the catalogue directly, without a session. The base address is the same for every
        // user, so it cannot be what makes the lists differ. The JSON text keeps the order, so the
        // same components in another order count as a different list.
        lists.insert(QJsonDocument::fromVariant(ComponentCatalogue::componentsOf(id, QStringLiteral("http://h/"))).toJson());
    }
    EXPECT_GT(lists.size(), 1);
}

TEST_F(ComponentCatalogueTest, WithoutASessionOrForAnotherUserTheListIsRefused)
{
    const QString me = newUser(QStringLiteral("13600136001"));
    const QString other = newUser(QStringLiteral("13600136002"));
    const QString session = m_store->openSession(me);

    // A valid session does not open another user's list. The refusal is a 403 that still has a
    // JSON body, and that body must not carry the list.
    const standintest::HttpAnswer foreign = viewMy(other, session);
    EXPECT_EQ(foreign.status, 403);
    EXPECT_EQ(json(foreign).value(QStringLiteral("success")), false);
    EXPECT_FALSE(json(foreign).contains(QStringLiteral("cList")));

    // The empty text sends no sessionid at all, and the other one names a session that was never
    // opened. Both must be turned down in the same way.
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
        // The address is cut down to path and query because the client is already connected to the
        // server.
        const standintest::HttpAnswer answer = m_http->get((url.path() + QLatin1Char('?') + url.query()).toUtf8());
        EXPECT_EQ(answer.status, 200);
        // Header names do not depend on case, so the headers are lowered before the search.
        EXPECT_TRUE(answer.headers.toLower().contains("content-type: image/png"));
        const QImage logo = QImage::fromData(answer.body, "PNG");
        EXPECT_EQ(logo.size(), QSize(58, 58));
        pictures.insert(answer.body);
    }
    // As many different pictures as components means that no two logos in the list are the same
    // file.
    EXPECT_EQ(pictures.size(), list.size());
    // The newspaper's logo at the fixed address the index news shares name.
    const standintest::HttpAnswer paper = m_http->get("/qmx/image/components/paper1_logo.png");
    EXPECT_EQ(paper.status, 200);
    EXPECT_EQ(QImage::fromData(paper.body, "PNG").size(), QSize(58, 58));
    // The fixed address and the logo servlet must give the very same bytes for component 3101.
    EXPECT_EQ(paper.body, m_http->get("/qmx/components/logo.do?id=3101").body);
    EXPECT_EQ(m_http->get("/qmx/image/components/nothing.png").status, 404);
    // An id not in the catalogue, an id that is no number and a missing id all end in 404.
    for (const QByteArray &target : {QByteArray("/qmx/components/logo.do?id=1"), QByteArray("/qmx/components/logo.do?id=x"),
                                    QByteArray("/qmx/components/logo.do")})
        EXPECT_EQ(m_http->get(target).status, 404) << target.constData();
}

// Each component has a glyph of its own: the white strokes differ from logo to logo, not only the
// colour behind them.
TEST(ComponentCatalogueLogos, EveryComponentDrawsItsOwnGlyph)
{
    // Maps each mask to the name of the component that drew it, so a failure can name both
    // components that share a glyph.
    QMap<QByteArray, QString> glyphs;
    for (const ComponentCatalogue::Component &c : ComponentCatalogue::catalogue()) {
        const std::optional<QByteArray> png = ComponentCatalogue::logo(c.componentId);
        ASSERT_TRUE(png) << c.componentId;
        const QImage logo = QImage::fromData(*png, "PNG").convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(logo.size(), QSize(58, 58));
        // How much white covers each pixel, measured against the logo's own colour, so that two
        // logos of one glyph on different colours give one mask.
        const QColor ground = logo.pixelColor(4, 29);
        // Picks the colour channel with the greatest distance to white, where a white stroke shows
        // best. For a ground of 200, 40, 60 the distances are 55, 215 and 195, so green is used.
        int channel = 0;
        const int rest[] = {255 - ground.red(), 255 - ground.green(), 255 - ground.blue()};
        for (int k = 1; k < 3; ++k)
            if (rest[k] > rest[channel])
                channel = k;
        // The distance is a divisor below, so it must not be zero; a small one would also turn
        // slight colour differences into strokes.
        ASSERT_GT(rest[channel], 40) << "a ground too light to tell the glyph";
        QByteArray mask;
        for (int y = 0; y < logo.height(); ++y)
            for (int x = 0; x < logo.width(); ++x) {
                const QColor p = logo.pixelColor(x, y);
                const int value[] = {p.red(), p.green(), p.blue()};
                const int base[] = {ground.red(), ground.green(), ground.blue()};
                // The share of white in the pixel, 0 for plain ground and 1 for pure white. With
                // green 40 as ground, a pixel with green 160 gives 120 / 215, about 0.56, and
                // counts as stroke; one with green 100 gives about 0.28 and does not.
                const double white = double(value[channel] - base[channel]) / rest[channel];
                // Pixels that are not nearly opaque count as ground whatever their colour. Each
                // pixel adds one character, row by row, so equal masks mean strokes in equal
                // places.
                mask.append(p.alpha() > 250 && white > 0.5 ? '1' : '0');
            }
        EXPECT_FALSE(glyphs.contains(mask)) << c.componentName.toStdString() << " draws the glyph of " << glyphs.value(mask).toStdString();
        glyphs.insert(mask, c.componentName);
    }
}

TEST_F(ComponentCatalogueTest, AddDeleteAndSortLastPerAccount)
{
    const QString me = newUser(QStringLiteral("13600136010"));
    const QString other = newUser(QStringLiteral("13600136011"));
    const QString session = m_store->openSession(me);
    // The second account changes nothing in this test. Its list is kept from the start to show at
    // the end that the first account's writes did not reach it.
    const QString otherSession = m_store->openSession(other);
    const QVariantList otherBefore = call(QStringLiteral("viewMy"), other, otherSession).value(QStringLiteral("cList")).toList();
    // Asks the server again on every call, so each check sees the state after the write before it.
    // The order of the ids is the order of the list.
    auto ids = [&](const QString &user, const QString &s) {
        QList<int> out;
        for (const QVariant &v : call(QStringLiteral("viewMy"), user, s).value(QStringLiteral("cList")).toList())
            out << v.toMap().value(QStringLiteral("componentId")).toInt();
        return out;
    };
    const QList<int> before = ids(me, session);
    // These three are the system components.
    for (int system : {2, 11, 13})
        EXPECT_TRUE(before.contains(system));
    // The market marks what the user has.
    const QVariantList market = call(QStringLiteral("viewMarket"), me, session).value(QStringLiteral("cList")).toList();
    // The market shows the whole catalogue, also what the user already has; isAddorUpdate tells
    // the two apart.
    EXPECT_EQ(market.size(), ComponentCatalogue::catalogue().size());
    // Stays 0 when the user already has every component, and the step that adds a new one is then
    // skipped. Otherwise it ends as the last one the user lacks.
    int missing = 0;
    for (const QVariant &v : market) {
        const QVariantMap c = v.toMap();
        EXPECT_EQ(c.value(QStringLiteral("isAddorUpdate")).toBool(), before.contains(c.value(QStringLiteral("componentId")).toInt()));
        EXPECT_FALSE(c.value(QStringLiteral("introduction")).toString().isEmpty());
        if (!c.value(QStringLiteral("isAddorUpdate")).toBool())
            missing = c.value(QStringLiteral("componentId")).toInt();
    }
    // Delete one (the system ones are refused), then add it back, then sort.
    const int victim = before.contains(3101) ? 3101 : before.at(before.size() - 1);
    // A component has two ids: componentId names it in the catalogue, mycomponentsId names the
    // user's own entry. Deleting and sorting take the entry's id, adding takes the catalogue's, so
    // the entries must be looked up first.
    QString victimMyId, systemMyId;
    for (const QVariant &v : call(QStringLiteral("viewMy"), me, session).value(QStringLiteral("cList")).toList()) {
        const QVariantMap c = v.toMap();
        if (c.value(QStringLiteral("componentId")).toInt() == victim)
            victimMyId = c.value(QStringLiteral("mycomponentsId")).toString();
        if (c.value(QStringLiteral("componentId")).toInt() == 11)
            systemMyId = c.value(QStringLiteral("mycomponentsId")).toString();
    }
    const QVariantMap refused = call(QStringLiteral("deleteMyComponents"), me, session, {{"mycomponentsId", systemMyId}});
    EXPECT_EQ(refused.value(QStringLiteral("success")), false);
    EXPECT_FALSE(refused.value(QStringLiteral("message")).toString().isEmpty());
    EXPECT_EQ(call(QStringLiteral("deleteMyComponents"), me, session, {{"mycomponentsId", victimMyId}}).value(QStringLiteral("success")), true);
    EXPECT_FALSE(ids(me, session).contains(victim));
    EXPECT_EQ(call(QStringLiteral("addMyComponents"), me, session, {{"componentId", QString::number(victim)}}).value(QStringLiteral("success")), true);
    // Adding the same component twice is refused with a message and does not make a second entry.
    const QVariantMap again = call(QStringLiteral("addMyComponents"), me, session, {{"componentId", QString::number(victim)}});
    EXPECT_EQ(again.value(QStringLiteral("success")), false);
    EXPECT_EQ(again.value(QStringLiteral("message")).toString(), QStringLiteral("您已经添加过该组件"));
    if (missing) {
        EXPECT_EQ(call(QStringLiteral("addMyComponents"), me, session, {{"componentId", QString::number(missing)}}).value(QStringLiteral("success")), true);
        EXPECT_TRUE(ids(me, session).contains(missing));
    }
    // Sort: the reversed list, as the editor sends it.
    QVariantList list = call(QStringLiteral("viewMy"), me, session).value(QStringLiteral("cList")).toList();
    std::reverse(list.begin(), list.end());
    QStringList sorts;
    QList<int> expected;
    for (int i = 0; i < list.size(); ++i) {
        // Each item is "entry id;sort number", joined with commas. The numbers fall along the
        // list: three items c, b, a are sent with 2, 1 and 0. The server is expected to list c, b,
        // a afterwards, so the highest number comes first.
        sorts << QStringLiteral("%1;%2").arg(list.at(i).toMap().value(QStringLiteral("mycomponentsId")).toString()).arg(list.size() - 1 - i);
        expected << list.at(i).toMap().value(QStringLiteral("componentId")).toInt();
    }
    EXPECT_EQ(call(QStringLiteral("sortMyComponents"), me, session, {{"sorts", sorts.join(',')}}).value(QStringLiteral("success")), true);
    EXPECT_EQ(ids(me, session), expected);
    // A sort number that is no number makes the request fail, and the order set just before must
    // survive it.
    EXPECT_EQ(call(QStringLiteral("sortMyComponents"), me, session, {{"sorts", "1;x"}}).value(QStringLiteral("success")), false);
    EXPECT_EQ(ids(me, session), expected) << "a bad sort text changes nothing";
    // The other account's list is untouched (but for the install counts, which every account's adds
    // and deletes change).
    const auto withoutCounts = [](QVariantList list) {
        // The list is a copy, so taking the counts out leaves the caller's list as it was.
        for (QVariant &v : list) {
            QVariantMap m = v.toMap();
            m.remove(QStringLiteral("dcount"));
            v = m;
        }
        return list;
    };
    EXPECT_EQ(withoutCounts(call(QStringLiteral("viewMy"), other, otherSession).value(QStringLiteral("cList")).toList()),
              withoutCounts(otherBefore));
}

// The market's install count of a component follows every account's adds and deletes.
TEST_F(ComponentCatalogueTest, AnAddAndADeleteEachMoveTheInstallCount)
{
    const QString me = newUser(QStringLiteral("13600136012"));
    const QString session = m_store->openSession(me);
    // Reads the count from the market, which lists a component whether or not the user has it, so
    // it can still be read after the removal. The result is -1 when the component is not listed.
    const auto installs = [&](int componentId) {
        for (const QVariant &v : call(QStringLiteral("viewMarket"), me, session).value(QStringLiteral("cList")).toList()) {
            const QVariantMap c = v.toMap();
            if (c.value(QStringLiteral("componentId")).toInt() == componentId)
                return c.value(QStringLiteral("dcount")).toInt();
        }
        return -1;
    };
    // Finds the user's entry for a component at the moment of the call, or gives an empty text
    // when there is none.
    const auto myIdOf = [&](int componentId) {
        for (const QVariant &v : call(QStringLiteral("viewMy"), me, session).value(QStringLiteral("cList")).toList()) {
            const QVariantMap c = v.toMap();
            if (c.value(QStringLiteral("componentId")).toInt() == componentId)
                return c.value(QStringLiteral("mycomponentsId")).toString();
        }
        return QString();
    };
    // One the user has that is no system component.
    int mine = 0;
    // System components are passed over because their deletion is refused. The last other one in
    // the list is used.
    for (const QVariant &v : call(QStringLiteral("viewMy"), me, session).value(QStringLiteral("cList")).toList()) {
        const int id = v.toMap().value(QStringLiteral("componentId")).toInt();
        if (!ComponentCatalogue::isSystemComponent(id))
            mine = id;
    }
    ASSERT_NE(mine, 0);
    const int before = installs(mine);
    // The first step lowers the count by one, so it has to start above zero.
    ASSERT_GT(before, 0);

    // Each action is stored as a function and runs only in the loop. The third step needs this:
    // the entry id it deletes must be looked up after the second step has added the component
    // again. From a count of 500 the steps expect 499, 500 and 499.
    struct Step {
        const char *what;
        std::function<QVariantMap()> act;
        int installs;
    } steps[] = {
        {"removed", [&] { return call(QStringLiteral("deleteMyComponents"), me, session, {{"mycomponentsId", myIdOf(mine)}}); },
         before - 1},
        {"added back", [&] { return call(QStringLiteral("addMyComponents"), me, session, {{"componentId", QString::number(mine)}}); },
         before},
        {"removed again", [&] { return call(QStringLiteral("deleteMyComponents"), me, session, {{"mycomponentsId", myIdOf(mine)}}); },
         before - 1},
    };
    // The steps build on each other and must run in this order.
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.act().value(QStringLiteral("success")), true);
        EXPECT_EQ(installs(mine), step.installs);
    }
}

TEST_F(ComponentCatalogueTest, DetailsAndPicturesAreServed)
{
    // The phone number also appears in the test above, which does no harm because each test has a
    // fresh store.
    const QString me = newUser(QStringLiteral("13600136012"));
    const QString session = m_store->openSession(me);
    const QVariantMap detail = call(QStringLiteral("viewDetail"), me, session, {{"componentId", "3105"}});
    EXPECT_EQ(detail.value(QStringLiteral("success")), true);
    // The component itself comes under "components", while "cList" holds its pictures here and not
    // a list of components.
    const QVariantMap c = detail.value(QStringLiteral("components")).toMap();
    EXPECT_EQ(c.value(QStringLiteral("componentId")).toInt(), 3105);
    EXPECT_GT(c.value(QStringLiteral("detailIntroduction")).toString().size(), 60);
    EXPECT_TRUE(c.value(QStringLiteral("versionDatetime")).toString().contains(QLatin1Char(' ')));
    const QVariantList pictures = detail.value(QStringLiteral("cList")).toList();
    EXPECT_GE(pictures.size(), 3);
    EXPECT_LE(pictures.size(), 5);
    for (const QVariant &v : pictures) {
        const QUrl url(v.toMap().value(QStringLiteral("pictureUrl")).toString());
        const standintest::HttpAnswer answer = m_http->get((url.path() + QLatin1Char('?') + url.query()).toUtf8());
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(QImage::fromData(answer.body, "PNG").size(), QSize(240, 360));
    }
    // An id the catalogue does not have is refused, not answered with an empty component.
    EXPECT_EQ(call(QStringLiteral("viewDetail"), me, session, {{"componentId", "99"}}).value(QStringLiteral("success")), false);
    const QVariantList design = call(QStringLiteral("getDesignImage"), me, session).value(QStringLiteral("list")).toList();
    ASSERT_EQ(design.size(), 4);
    for (const QVariant &v : design) {
        // The design images are plain address texts, unlike the detail pictures, which are objects
        // with a pictureUrl.
        const QUrl url(v.toString());
        const standintest::HttpAnswer answer = m_http->get((url.path() + QLatin1Char('?') + url.query()).toUtf8());
        EXPECT_EQ(QImage::fromData(answer.body, "PNG").width(), 320);
    }
}

} // namespace

// Every write of the servlet wants the session of the list it changes: refused requests leave both
// users' lists as they were.
TEST_F(ComponentCatalogueTest, WritesAreRefusedWithoutTheirOwnSessionAndChangeNothing)
{
    const QString me = newUser(QStringLiteral("13600136020"));
    const QString other = newUser(QStringLiteral("13600136021"));
    const QString session = m_store->openSession(me);
    const QString otherSession = m_store->openSession(other);
    // The JSON text of the whole list is compared, so a change of order, sort number, entry id or
    // install count shows up, not only a missing component.
    const auto listOf = [&](const QString &user, const QString &s) {
        return QJsonDocument::fromVariant(call(QStringLiteral("viewMy"), user, s).value(QStringLiteral("cList"))).toJson();
    };
    const QByteArray mine = listOf(me, session);
    const QByteArray theirs = listOf(other, otherSession);
    // Takes an entry of the other user that is no system component. A system one would be refused
    // for that reason alone, and the rows below would say nothing about ownership.
    QString theirId;
    for (const QVariant &v : call(QStringLiteral("viewMy"), other, otherSession).value(QStringLiteral("cList")).toList())
        if (!ComponentCatalogue::isSystemComponent(v.toMap().value(QStringLiteral("componentId")).toInt()))
            theirId = v.toMap().value(QStringLiteral("mycomponentsId")).toString();
    ASSERT_FALSE(theirId.isEmpty());
    // A real id from the catalogue, so the refusals below come from the session, the user or the
    // form of the id and not from an unknown component.
    const QString missing = QString::number(ComponentCatalogue::catalogue().first().componentId);

    struct Row {
        const char *what;
        QString method;
        QString userId;
        QString session;
        QList<QPair<QString, QString>> fields;
        // The key of the refusal text depends on the cause: "msg" without a valid session,
        // "errmsg" for another user's list, "message" when the operation itself turns the request
        // down.
        QString key;
        QString value; // empty: only refused
    };
    const QString signIn = QStringLiteral("请先登录");
    // The malformed ids are built around real ones, so a reading that merely picked out the digits
    // would find a component and change a list. Deleting another user's entry gets the same reply
    // as deleting one that is gone, so the reply does not tell that the entry exists.
    const QList<Row> rows = {
        {"an addition without a session", "addMyComponents", QString(), QString(), {{"componentId", missing}}, "msg", signIn},
        {"an addition with a made-up session", "addMyComponents", QString(), "made-up", {{"componentId", missing}}, "msg", signIn},
        {"an addition to another user's list", "addMyComponents", other, session, {{"componentId", missing}}, "errmsg",
         QStringLiteral("无权访问其他用户的数据")},
        {"an addition of an id with ..", "addMyComponents", me, session, {{"componentId", "../" + missing}}, "message",
         QStringLiteral("该组件不存在")},
        {"an addition of an id with /", "addMyComponents", me, session, {{"componentId", missing + "/"}}, "message",
         QStringLiteral("该组件不存在")},
        {"a deletion without a session", "deleteMyComponents", QString(), QString(), {{"mycomponentsId", theirId}}, "msg",
         signIn},
        {"a deletion of another user's component", "deleteMyComponents", me, session, {{"mycomponentsId", theirId}},
         "message", QStringLiteral("该组件已删除")},
        {"a deletion of an id with ..", "deleteMyComponents", me, session, {{"mycomponentsId", "../" + theirId}}, "message",
         QStringLiteral("该组件已删除")},
        {"an order without a session", "sortMyComponents", QString(), QString(), {{"sorts", theirId + ";9"}}, "msg", signIn},
        {"an order of another user's list", "sortMyComponents", other, session, {{"sorts", theirId + ";9"}}, "errmsg",
         QStringLiteral("无权访问其他用户的数据")},
        {"an order with a letter id", "sortMyComponents", me, session, {{"sorts", "abc;9"}}, "message",
         QStringLiteral("排序数据有误")},
        {"an order with / in an id", "sortMyComponents", me, session, {{"sorts", "1/2;9"}}, "message",
         QStringLiteral("排序数据有误")},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        const QVariantMap reply = call(r.method, r.userId, r.session, r.fields);
        EXPECT_EQ(reply.value(QStringLiteral("success")), false);
        EXPECT_EQ(reply.value(r.key).toString(), r.value);
        // Both lists are read again after every row, so a failure names the request that made the
        // change.
        EXPECT_EQ(listOf(me, session), mine);
        EXPECT_EQ(listOf(other, otherSession), theirs);
    }
}
