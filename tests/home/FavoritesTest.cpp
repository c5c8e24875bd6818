// The favourites: the records' parser, the service's delegate calls and the users it sends, the
// grid of types and the record list (paging, multiple selection and delete) against the
// in-process stand-in.
#include "core/CommonUtil.h"
#include "ScreenStackFixture.h"
#include "core/QMXCache.h"
#include "core/QMXDatabase.h"
#include "core/QMXRootNavigationController.h"
#include "core/Session.h"
#include "home/BaseAddMyFavoritesRecord.h"
#include "home/MyFavoritesJsonParser.h"
#include "home/MyFavoritesViewController.h"
#include "home/NPFavoritesViewController.h"
#include "home/Screens.h"
#include "net/HttpQueue.h"
#include "net/NetWorkManage.h"
#include "platform/Animation.h"
#include "platform/ProgressHud.h"
#include "platform/ScreenRegistry.h"
#include "platform/ScrollView.h"
#include "platform/Services.h"
#include "platform/TableViewCell.h"
#include "platform/Toast.h"
#include "server/AccountStore.h"
#include "server/FavoritesStandin.h"
#include "server/HotspotStandin.h"
#include "server/NewspaperStandin.h"
#include "server/OperationCatalog.h"
#include "server/SimulatedMarket.h"
#include "support/SignIn.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

const QStringList kFavoriteScreens{QStringLiteral("MyFavoritesViewController"), QStringLiteral("NPFavoritesViewController")};

TEST(MyFavoritesJsonParser, ReadsParamsOnlyWhenTheyAreAJsonObject)
{
    struct Case {
        QVariant params;
        QString title;
        QString content;
        QString paperId;
    };
    // params arrives as text that should itself hold a JSON object. In the first case the number
    // 201 comes out as the text 201 and the tags stay as written; a plain text, an empty one, a
    // JSON array and an absent value give empty fields.
    const Case cases[] = {
        {QStringLiteral("{\"title\":\"“涨停”🚀\",\"content\":\"<b>C</b>\",\"paperId\":201}"), QStringLiteral("“涨停”🚀"),
         QStringLiteral("<b>C</b>"), QStringLiteral("201")},
        {QStringLiteral("title=早期收藏"), QString(), QString(), QString()},
        {QString(), QString(), QString(), QString()},
        {QStringLiteral("[1,2]"), QString(), QString(), QString()},
        {QVariant(), QString(), QString(), QString()},
    };
    for (const Case &c : cases) {
        const QVariantMap reply{{"list", QVariantList{QVariantMap{{"recordId", 5}, {"createTime", "20260101093000"}, {"params", c.params}}}}};
        const QList<NPFavoritesRecordsItem> list = MyFavoritesJsonParser().parserMyNPFavoritesRecordsList(reply);
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(list.first().recordId, QStringLiteral("5")) << "numbers are read as texts";
        EXPECT_EQ(list.first().title, c.title);
        EXPECT_EQ(list.first().content, c.content);
        EXPECT_EQ(list.first().paperId, c.paperId);
    }
    for (const QVariant &bad : {QVariant(), QVariant(QVariantMap{{"list", QVariant()}}), QVariant(QVariantMap{{"list", "x"}}),
                                QVariant(QVariantMap{{"list", QVariantList{1, "a"}}})}) {
        EXPECT_TRUE(MyFavoritesJsonParser().parserMyNPFavoritesRecordsList(bad).isEmpty());
        EXPECT_TRUE(MyFavoritesJsonParser().parserMyFavoritesList(bad).isEmpty());
    }
    const QList<MyFavoritesItem> types = MyFavoritesJsonParser().parserMyFavoritesList(
        QVariantMap{{"list", QVariantList{QVariantMap{{"id", 7}, {"ftype", 1}, {"favName", "报纸收藏"}}}}});
    ASSERT_EQ(types.size(), 1);
    EXPECT_EQ(types.first().fid, QStringLiteral("7"));
    EXPECT_EQ(types.first().ftype, QStringLiteral("1"));
}

TEST(MyFavoritesGrid, ThreeColumnsAndTheContentHeight)
{
    struct Case {
        int index;
        QPoint origin;
    };
    // The origins follow x = 25 + 100 * (index % 3) and y = 10 + 105 * (index / 3). Index 5 is
    // column 2 of row 1, which gives 225 and 115.
    const Case cases[] = {{0, {25, 10}}, {2, {225, 10}}, {3, {25, 115}}, {6, {25, 220}}, {5, {225, 115}}};
    for (const Case &c : cases)
        EXPECT_EQ(MyFavoritesViewController::iconOrigin(c.index), c.origin) << c.index;
    // Each started row takes 105, but the result does not fall below the height passed in: 4 icons
    // need 2 rows and 210, 7 need 3 rows and 315, while 1 icon needs 105 and gets 300.
    EXPECT_EQ(MyFavoritesViewController::contentHeight(1, 300), 300);
    EXPECT_EQ(MyFavoritesViewController::contentHeight(4, 150), 210);
    EXPECT_EQ(MyFavoritesViewController::contentHeight(7, 250), 315);
    EXPECT_EQ(MyFavoritesViewController::contentHeight(0, 250), 250);
}

TEST(NPFavoritesIds, JoinedInTheOrderChosen)
{
    QList<NPFavoritesRecordsItem> chosen;
    for (const char *id : {"5", "2", "9"}) {
        NPFavoritesRecordsItem item;
        item.recordId = QString::fromLatin1(id);
        chosen << item;
    }
    EXPECT_EQ(NPFavoritesViewController::joinedRecordIds(chosen), QStringLiteral("5,2,9"));
    EXPECT_EQ(NPFavoritesViewController::joinedRecordIds({}), QString());
}

class FavoritesTest : public hometest::ScreenStackFixture {
protected:
    void installRoutes(StandinServer &server) override
    {
        favorites = installFavoritesStandin(server, accounts);
        // The articles the demo account's seeded favourites name.
        const auto market = std::make_shared<SimulatedMarket>();
        favorites->setNewspapers(installNewspaperStandin(server, market, accounts, nullptr));
        favorites->setHotspot(installHotspotStandin(server, market, accounts));
    }
    QList<std::pair<QString, std::function<ui::ViewController *()>>> screens() const override
    {
        return {screen<MyFavoritesViewController>(kFavoriteScreens[0]), screen<NPFavoritesViewController>(kFavoriteScreens[1])};
    }

    // The screen takes its type and title from the cache, so both are put there before it is
    // opened. The result of the wait is not checked: a list that stays empty is still returned
    // after five seconds, and the caller's own checks have to catch it.
    NPFavoritesViewController *openRecords(const QString &ftype, const QString &title)
    {
        QMXCache::shareQMXCache().putValueToParamDictionary(FavoritesDict, ftype, QStringLiteral("npFavoritesFtype"));
        QMXCache::shareQMXCache().putValueToParamDictionary(FavoritesDict, title, QStringLiteral("npFavoritesTitle"));
        auto *list = open<NPFavoritesViewController>(QStringLiteral("NPFavoritesViewController"));
        if (list)
            qmxtest::waitFor([&] { return !list->tableData().isEmpty() && idle(list); }, 5000);
        return list;
    }
    // Calls the footer's handler directly in place of a pull. The count is compared with the one
    // before the call, so it can be used repeatedly. The screen must be idle too, since the
    // request reaches the server before its reply fills the table.
    void loadMore(NPFavoritesViewController *list)
    {
        const int before = standin().requestCount(QStringLiteral("getMyFavoritesRecordList"));
        list->refreshTableFooterDidTriggerRefresh(list->refreshTableView()->footerView());
        qmxtest::waitFor([&] { return standin().requestCount(QStringLiteral("getMyFavoritesRecordList")) == before + 1 && idle(list); }, 5000);
        qmxtest::wait(30);
    }

    std::shared_ptr<FavoritesStandin> favorites;
};

// The calls a delegate received, in order.
struct Recorder {
    QStringList calls;
    // Fills in the seven callbacks the tests look at. Each closure holds this Recorder's address,
    // so the Recorder has to be declared before the service that uses it and outlive it.
    BaseAddMyFavoritesRecordDelegate all()
    {
        BaseAddMyFavoritesRecordDelegate d;
        d.showHUDProgress = [this] { calls << "show"; };
        d.dismissHUDProgress = [this] { calls << "dismiss"; };
        d.showToastCenterString = [this](const QString &t) { calls << "toast:" + t; };
        d.setCanRequestData = [this](bool b) { calls << QStringLiteral("can:%1").arg(b); };
        d.isFavorites = [this](const QVariantMap &m) { calls << "isFavorites:" + m.value("recordId").toString(); };
        d.addFavoritesSuccess = [this](const QVariantMap &) { calls << "added"; };
        d.deleteFavoritesSuccess = [this](const QVariantMap &) { calls << "deleted"; };
        return d;
    }
};

TEST_F(FavoritesTest, ServiceDelegateSequencesWithAllOneOrNoMethods)
{
    // A check of a demo favourite, an add, a delete, and a refused check.
    Recorder all;
    {
        BaseAddMyFavoritesRecord service;
        service.setDelegate(all.all());
        const FavoritesStandin::Record first = favorites->recordsOf(userId).first();
        service.reqIsAlreadyFavorites(userId, first.fkey);
        ASSERT_TRUE(qmxtest::waitFor([&] { return !all.calls.isEmpty(); }, 5000));
        EXPECT_EQ(all.calls, (QStringList{"can:1", "isFavorites:" + QString::number(first.recordId)}));
        all.calls.clear();
        service.reqIsAlreadyFavorites(userId, QStringLiteral("3123"));
        ASSERT_TRUE(qmxtest::waitFor([&] { return all.calls.size() == 2; }, 5000));
        // Just the type and the params are passed. The fkey that is sent comes from the check
        // before it, so an add relies on a check having been made first.
        service.reqAddMyFavoritesRecord(QStringLiteral("3"), QStringLiteral("{\"title\":\"新的\"}"));
        ASSERT_TRUE(qmxtest::waitFor([&] { return all.calls.size() == 7; }, 5000));
        EXPECT_EQ(all.calls.mid(2), (QStringList{"show", "can:1", "dismiss", "toast:收藏成功", "added"}));
        EXPECT_EQ(standin().lastRequest(QStringLiteral("addMyFavoritesRecord")).field(QStringLiteral("fkey")), QStringLiteral("3123"));
        // The new record is expected at the front of the user's records. If another stands there,
        // newId stays empty and the test stops before deleting the wrong one.
        const QString newId = favorites->recordsOf(userId).first().fkey == QStringLiteral("3123")
                                  ? QString::number(favorites->recordsOf(userId).first().recordId)
                                  : QString();
        ASSERT_FALSE(newId.isEmpty());
        all.calls.clear();
        service.reqDeleteMyFavoritesRecord(QStringLiteral("3"), newId);
        ASSERT_TRUE(qmxtest::waitFor([&] { return all.calls.size() == 5; }, 5000));
        EXPECT_EQ(all.calls, (QStringList{"show", "can:1", "dismiss", "toast:删除成功", "deleted"}));
        all.calls.clear();
        // The record is already gone, so this delete fails. The four calls end with the toast, and
        // deleted is not reported.
        service.reqDeleteMyFavoritesRecord(QStringLiteral("3"), newId);
        ASSERT_TRUE(qmxtest::waitFor([&] { return all.calls.size() == 4; }, 5000));
        EXPECT_EQ(all.calls.last(), QStringLiteral("toast:该记录已不存在或数据发生异常"));
        all.calls.clear();
        standin().setReply(QStringLiteral("isFavor"), QVariantMap{{"success", false}});
        service.reqIsAlreadyFavorites(userId, QStringLiteral("3123"));
        ASSERT_TRUE(qmxtest::waitFor([&] { return all.calls.size() == 2; }, 5000));
        EXPECT_EQ(all.calls, (QStringList{"can:1", "toast:数据异常，请稍后再试"}));
        all.calls.clear();
        standin().setReply(QStringLiteral("addMyFavoritesRecord"), QByteArray("down"), 503);
        service.reqAddMyFavoritesRecord(QStringLiteral("3"), QString());
        ASSERT_TRUE(qmxtest::waitFor([&] { return all.calls.size() == 4; }, 5000));
        // A 503 takes the network failure path: the progress display is closed and asking is
        // allowed again, but added is missing.
        EXPECT_EQ(all.calls, (QStringList{"show", "can:1", "dismiss", "toast:网络异常，请检查网络"}));
    }
    standin().setReply(QStringLiteral("addMyFavoritesRecord"), QVariantMap{{"success", true}, {"recordId", "99"}});
    // Only addFavoritesSuccess: it alone arrives.
    QStringList one;
    {
        BaseAddMyFavoritesRecord service;
        BaseAddMyFavoritesRecordDelegate d;
        // The other callbacks stay empty, so the service has to test each before calling it; the
        // progress and toast steps that an add goes through are passed over.
        d.addFavoritesSuccess = [&](const QVariantMap &m) { one << m.value("recordId").toString(); };
        service.setDelegate(d);
        service.reqIsAlreadyFavorites(userId, QStringLiteral("3777"));
        // Three checks went out above, so the fourth is this one. No callback reports its end, so
        // the request count is watched instead.
        qmxtest::waitFor([&] { return standin().requestCount(QStringLiteral("isFavor")) >= 4; }, 5000);
        service.reqAddMyFavoritesRecord(QStringLiteral("3"), QString());
        ASSERT_TRUE(qmxtest::waitFor([&] { return !one.isEmpty(); }, 5000));
        EXPECT_EQ(one, QStringList{"99"});
    }
    // None: nothing to call, nothing breaks.
    {
        BaseAddMyFavoritesRecord service;
        // With no delegate, the arrival of the request is seen at the server. The wait afterwards
        // keeps the service alive while the reply is handled, which is where an empty callback
        // could be called.
        const int before = standin().requestCount(QStringLiteral("addMyFavoritesRecord"));
        service.reqAddMyFavoritesRecord(QStringLiteral("3"), QString());
        ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(QStringLiteral("addMyFavoritesRecord")) == before + 1; }, 5000));
        qmxtest::wait(100);
    }
}

TEST_F(FavoritesTest, AddAndDeleteSendTheUserSignedInNow)
{
    Recorder r;
    BaseAddMyFavoritesRecord service;
    service.setDelegate(r.all());
    // The check names another user on purpose. The add that follows must take the user from the
    // session and not from this earlier call.
    service.reqIsAlreadyFavorites(QStringLiteral("someone-else"), QStringLiteral("3123"));
    qmxtest::waitFor([&] { return !r.calls.isEmpty(); }, 5000);
    r.calls.clear();
    service.reqAddMyFavoritesRecord(QStringLiteral("3"), QString());
    ASSERT_TRUE(qmxtest::waitFor([&] { return r.calls.contains("added"); }, 5000));
    EXPECT_EQ(standin().lastRequest(QStringLiteral("addMyFavoritesRecord")).field(QStringLiteral("userId")), userId);
    // Nobody signed in: nothing is sent, and the caller may ask again.
    Session::current().signOut();
    r.calls.clear();
    const int adds = standin().requestCount(QStringLiteral("addMyFavoritesRecord"));
    const int deletes = standin().requestCount(QStringLiteral("deleteRecords"));
    service.reqAddMyFavoritesRecord(QStringLiteral("3"), QString());
    service.reqDeleteMyFavoritesRecord(QStringLiteral("3"), QStringLiteral("1"));
    qmxtest::wait(200);
    // One can:1 for each call and no show: the progress display must not appear, as no reply would
    // come to close it.
    EXPECT_EQ(r.calls, (QStringList{"can:1", "can:1"}));
    EXPECT_EQ(standin().requestCount(QStringLiteral("addMyFavoritesRecord")), adds);
    EXPECT_EQ(standin().requestCount(QStringLiteral("deleteRecords")), deletes);
}

TEST_F(FavoritesTest, GridOpensTheRecordListsAndRefusesUnknownTypes)
{
    auto *grid = open<MyFavoritesViewController>(QStringLiteral("MyFavoritesViewController"));
    ASSERT_TRUE(grid);
    ASSERT_TRUE(qmxtest::waitFor([&] { return grid->favoritesArr().size() == 2 && idle(grid); }, 5000));
    EXPECT_EQ(grid->favoritesArr().at(0).ftype, QStringLiteral("1"));
    EXPECT_EQ(grid->favoritesArr().at(1).ftype, QStringLiteral("3"));
    auto *button = qobject_cast<QPushButton *>(qmxtest::findByObjectName(grid, QStringLiteral("favoriteButton1")));
    ASSERT_TRUE(button);
    // favoriteButton1 is index 1, counted from 0: the second column, so x is 25 + 100 and y is 10.
    // The icon is 95 wide, which leaves 5 before the next one at 225.
    EXPECT_EQ(button->geometry(), QRect(125, 10, 95, 95));
    qmxtest::wait(300);
    qmxtest::screenshot(grid, QStringLiteral("home_favorites_grid"));
    // The argument counts from 1, unlike the number in the button's name: 2 is favoritesArr()[1],
    // which has type 3.
    grid->fLogoButtonPressed(2);
    nav()->finishTransition();
    auto *list = qobject_cast<NPFavoritesViewController *>(nav()->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->fType(), QStringLiteral("3"));
    EXPECT_EQ(list->titleLabel()->text(), QStringLiteral("头条收藏夹"));
    // The type is gone from the cache once the list has read it, so a later screen cannot pick up
    // an old value.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(FavoritesDict, QStringLiteral("npFavoritesFtype")).isValid());
    nav()->popViewController(false);
    nav()->finishTransition();
    // A type the program does not know.
    const_cast<QList<MyFavoritesItem> &>(grid->favoritesArr())[0].ftype = QStringLiteral("4");
    const int depth = nav()->count();
    // Argument 1 is the entry just changed to type 4 in the grid's own list. The grid must answer
    // with a toast and leave the stack as deep as before.
    grid->fLogoButtonPressed(1);
    EXPECT_EQ(toastText(), QStringLiteral("页面数据出错,请返回尝试一下"));
    EXPECT_EQ(nav()->count(), depth);
    // The second demo account has none.
    nav()->popViewController(false);
    nav()->finishTransition();
    signIn(AccountStore::NewDemoAccount);
    grid = open<MyFavoritesViewController>(QStringLiteral("MyFavoritesViewController"));
    ASSERT_TRUE(grid);
    ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == QStringLiteral("你暂没收藏过任何东西"); }, 5000));
}

TEST_F(FavoritesTest, RecordListPagesToItsEndAndDeletesTheChosenInOrder)
{
    NPFavoritesViewController *list = openRecords(QStringLiteral("1"), QStringLiteral("报纸收藏夹"));
    ASSERT_TRUE(list);
    // The account has 25 records of this type and a page holds 10, so the table grows 10, 20, 25
    // and then stays.
    ASSERT_EQ(list->tableData().size(), 10);
    // No record is known yet, so the first request carries the starting cursor: a time of fourteen
    // nines and the id 0.
    EXPECT_EQ(standin().lastRequest(QStringLiteral("getMyFavoritesRecordList")).field(QStringLiteral("time")), QStringLiteral("99999999999999"));
    EXPECT_EQ(standin().lastRequest(QStringLiteral("getMyFavoritesRecordList")).field(QStringLiteral("recordId")), QStringLiteral("0"));
    // Cursor after each page: the last record's id and time.
    loadMore(list);
    // New pages are appended, so index 9 is still the last row of the first page, the one the
    // second request had to start from.
    EXPECT_EQ(standin().lastRequest(QStringLiteral("getMyFavoritesRecordList")).field(QStringLiteral("recordId")), list->tableData().at(9).recordId);
    EXPECT_EQ(list->fTime(), list->tableData().at(9).createTime);
    EXPECT_EQ(list->tableData().size(), 20);
    loadMore(list);
    EXPECT_EQ(list->tableData().size(), 25);
    loadMore(list);
    EXPECT_EQ(list->tableData().size(), 25);
    EXPECT_EQ(toastText(), QStringLiteral("最后一页了"));
    QSet<QString> ids;
    for (const NPFavoritesRecordsItem &item : list->tableData())
        ids.insert(item.recordId);
    EXPECT_EQ(ids.size(), 25) << "no record twice across pages";

    // Choose the third, then the first; press again: "id3,id1", then the reload without them.
    list->editorOrDeleteButtonPressed();
    EXPECT_TRUE(list->bIsEditing());
    EXPECT_EQ(list->btnEditorOrDelete()->property("imageName").toString(), QStringLiteral("qmxpublic_btn_finish"));
    const QString third = list->tableData().at(2).recordId, first = list->tableData().at(0).recordId;
    list->tableView()->selectRowAtIndexPath({0, 2}, false, ui::TableView::ScrollPosition::None);
    list->didSelectRowAtIndexPath(list->tableView(), {0, 2});
    list->didSelectRowAtIndexPath(list->tableView(), {0, 1});
    // The second row is chosen and dropped again, so it must not appear in the joined ids. The
    // first row comes after the third because it was chosen later.
    list->didDeselectRowAtIndexPath(list->tableView(), {0, 1});
    list->didSelectRowAtIndexPath(list->tableView(), {0, 0});
    EXPECT_EQ(NPFavoritesViewController::joinedRecordIds(list->deleteItemArr()), third + "," + first);
    qmxtest::wait(50);
    ui::TableViewCell *chosen = list->tableView()->cellForRowAtIndexPath({0, 2});
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->accessoryType(), ui::TableViewCell::AccessoryType::Checkmark);
    qmxtest::screenshot(list, QStringLiteral("home_favorites_records_editing"));
    const int lists = standin().requestCount(QStringLiteral("getMyFavoritesRecordList"));
    list->editorOrDeleteButtonPressed();
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(QStringLiteral("getMyFavoritesRecordList")) == lists + 1 && idle(list); }, 5000));
    qmxtest::wait(30);
    EXPECT_EQ(standin().lastRequest(QStringLiteral("deleteRecords")).field(QStringLiteral("recordIds")), third + "," + first);
    EXPECT_EQ(standin().lastRequest(QStringLiteral("deleteRecords")).field(QStringLiteral("ftype")), QStringLiteral("1"));
    // The reload starts over with the first page, so there are 10 rows and not the 23 that remain
    // of the 25.
    EXPECT_EQ(list->tableData().size(), 10);
    for (const NPFavoritesRecordsItem &item : list->tableData())
        EXPECT_TRUE(item.recordId != third && item.recordId != first);
    EXPECT_EQ(list->btnEditorOrDelete()->property("imageName").toString(), QStringLiteral("qmxpublic_btn_image_delete"));
    // Twice without a choice sends nothing.
    const int deletes = standin().requestCount(QStringLiteral("deleteRecords"));
    // The first press turns editing on, the second ends it with nothing chosen, and an empty
    // choice must not become a delete request.
    list->editorOrDeleteButtonPressed();
    list->editorOrDeleteButtonPressed();
    qmxtest::wait(100);
    EXPECT_EQ(standin().requestCount(QStringLiteral("deleteRecords")), deletes);
    // A tap hands the params on.
    list->didSelectRowAtIndexPath(list->tableView(), {0, 0});
    // Editing is off again after the two presses, so the same call that chose a row before now
    // passes on that record's params.
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(QStringLiteral("msg_params"), QStringLiteral("msg_params")).toString(),
              list->tableData().at(0).params);
}

TEST_F(FavoritesTest, RowHeightsFollowTheTexts)
{
    NPFavoritesViewController *list = openRecords(QStringLiteral("3"), QStringLiteral("头条收藏夹"));
    ASSERT_TRUE(list);
    NPFavoritesRecordsItem empty;
    // An empty text still measures one line; the minimums hold below that.
    EXPECT_EQ(list->titleHeight(empty), std::max(19, int(std::ceil(CommonUtil::getPerfectSizeByText(QString(), 17, 285).height()))));
    // The expected heights repeat the measurement: size 17 for the title, 16 for the content,
    // width 285, rounded up to a whole number, with floors of 19 and 21.
    EXPECT_EQ(list->contentHeight(empty), std::max(21, int(std::ceil(CommonUtil::getPerfectSizeByText(QString(), 16, 285).height()))));
    EXPECT_GE(list->titleHeight(empty), 19);
    EXPECT_GE(list->contentHeight(empty), 21);
    // Row height is title plus content plus 50: at the two minimums, 19 + 21 + 50 makes 90.
    EXPECT_EQ(list->heightForRowAtIndexPath(list->tableView(), {0, 0}),
              list->titleHeight(list->tableData().at(0)) + list->contentHeight(list->tableData().at(0)) + 50);
    // If a character is about as wide as its size, 16 of size 17 fit into 285, so 60 take four
    // lines; at size 16 a line holds 17, so 90 take six. Both are well past 40.
    NPFavoritesRecordsItem longer;
    longer.title = QString(60, QChar(0x6DA8));
    longer.content = QString(90, QChar(0x8DCC));
    EXPECT_GT(list->titleHeight(longer), 40);
    EXPECT_GT(list->contentHeight(longer), 40);
    // Failures leave no progress display.
    standin().setReply(QStringLiteral("getMyFavoritesRecordList"), QByteArray("down"), 503);
    // The toast tells when the failed reply has been handled, so idle is asked after it and not
    // before.
    list->refreshTableHeaderDidTriggerRefresh(list->refreshTableView()->headerView());
    ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == QStringLiteral("网络异常，请检查网络"); }, 5000));
    EXPECT_TRUE(idle(list));
}

} // namespace
