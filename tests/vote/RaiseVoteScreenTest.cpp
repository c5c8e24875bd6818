#include "StockPickFixture.h"

#include "core/QMXScrollView.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using votetest::StockPickFixture;

class RaiseVoteTest : public StockPickFixture {
protected:
    // Goes the way a user does, through the list and its raise button. finishTransition()
    // completes the push first; if another screen is on top, the cast gives null, which the tests
    // assert on.
    RaiseVoteViewController *openRaise()
    {
        RoraduroMain *list = openList();
        if (!list)
            return nullptr;
        qmxtest::tap(list->raiseButton());
        nav()->finishTransition();
        return qobject_cast<RaiseVoteViewController *>(nav()->topViewController());
    }

    // The first `n` stocks of the listing.
    QList<StockInformation> listed(int n) const
    {
        // The same filter over the same listing gives the same stocks in the same order, so
        // listed(3) later names what fill() has entered. Fewer than n come back when the listing
        // has too few.
        QList<StockInformation> out;
        for (const StockListingEntry &e : market->listing()) {
            if (out.size() < n && (e.fdm.startsWith("sh6") || e.fdm.startsWith("sz0"))) {
                StockInformation s;
                s.fdm = e.fdm;
                s.jc = e.jc;
                out << s;
            }
        }
        return out;
    }

    // Adds to what the screen already holds: with 0 stocks the present rows stay, and with 0
    // friends the selection isn't touched. The title is replaced.
    void fill(RaiseVoteViewController *raise, int stocks, const QString &title, int friends)
    {
        for (const StockInformation &s : listed(stocks))
            raise->keyboardSelectStock(s, 0);
        raise->raiseVoteTitle()->setText(title);
        const QStringList ids = friend_index::friendsOf(*accounts, StockPickStandin::FirstDemoUser).mid(0, friends);
        QStringList names;
        for (const QString &id : ids)
            names << accounts->account(id)->name;
        // The callback takes the names joined by semicolons and the ids joined by commas, in the
        // same order.
        if (!ids.isEmpty())
            raise->FriendObjsSelectorRightButtonClicked(nullptr, {}, names.join(";"), ids.join(","));
    }

    // Counts the square posts in the log, recognised by their stype field; the comparison adds 0
    // or 1 per request.
    int posts() const
    {
        int n = 0;
        for (const StandinRequest &r : standin().requestLog())
            n += r.field(QStringLiteral("stype")) == QLatin1String("roraduro");
        return n;
    }
};

TEST_F(RaiseVoteTest, AddingAndRemovingStocks)
{
    signIn();
    RaiseVoteViewController *raise = openRaise();
    ASSERT_TRUE(raise);
    EXPECT_TRUE(raise->viewStockTableView()->isEditing());
    // Ten is the limit, so the eleventh stock serves first to hit it and later to fill the place
    // of a deleted one.
    const QList<StockInformation> stocks = listed(11);
    ASSERT_EQ(stocks.size(), 11);
    for (int i = 0; i < 10; ++i)
        raise->keyboardSelectStock(stocks[i], 0);
    EXPECT_EQ(raise->tableData().size(), 10);
    raise->keyboardSelectStock(stocks[10], 0);
    EXPECT_EQ(toastText(), RaiseVoteViewController::TooManyToast);
    EXPECT_EQ(raise->tableData().size(), 10);
    // The list's end stays in view.
    ui::TableView *table = raise->viewStockTableView();
    // Fully scrolled down, the offset is the content height less the table's own height: 600 of
    // content in a table of 400 gives 200.
    EXPECT_EQ(table->contentOffset().y(), table->contentSize().height() - table->height());

    // Row 3 is stocks[3]; with it gone there is room again, and the new stock joins at the end.
    raise->commitEditingStyle(table, ui::TableViewEditingStyle::Delete, ui::IndexPath{0, 3});
    EXPECT_EQ(raise->tableData().size(), 9);
    raise->keyboardSelectStock(stocks[10], 0);
    EXPECT_EQ(raise->tableData().size(), 10);
    EXPECT_EQ(raise->tableData().last().fdm, stocks[10].fdm);
    // The row's delete control asks for the confirmation, which deletes the row.
    table->setContentOffset(QPointF(0, 0));
    // Row 0 has to be laid out after the scroll to the top; the events are processed so that its
    // cell and control exist when looked up.
    table->reloadData();
    QCoreApplication::processEvents();
    auto *first = table->cellForRowAtIndexPath(ui::IndexPath{0, 0});
    ASSERT_TRUE(first);
    auto *control = first->findChild<QPushButton *>(QStringLiteral("deleteControl"));
    ASSERT_TRUE(control);
    // The tap opens the confirmation and removes nothing by itself; the delete is then committed
    // directly, and stocks[1] moves up to row 0.
    qmxtest::tap(control);
    EXPECT_TRUE(table->indexPathShowingDeleteConfirmation() == (ui::IndexPath{0, 0}));
    raise->commitEditingStyle(table, ui::TableViewEditingStyle::Delete, ui::IndexPath{0, 0});
    EXPECT_EQ(raise->tableData().first().fdm, stocks[1].fdm);
    // stocks[5] is still listed, as just 3 and 0 were removed. With nine rows there is room, so
    // the refusal is for the duplicate and not for the limit.
    raise->keyboardSelectStock(stocks[5], 0);
    EXPECT_EQ(toastText(), RaiseVoteViewController::DuplicateToast);
    EXPECT_EQ(raise->tableData().size(), 9);
    table->reloadData();
    QCoreApplication::processEvents();
    // Tag 1000 is looked up as the label with the stock code; the cast is unchecked and relies on
    // that view being a QLabel.
    QWidget *code = ui::viewWithTag(table, 1000);
    ASSERT_TRUE(code);
    EXPECT_TRUE(static_cast<QLabel *>(code)->text().startsWith("s"));
}

TEST_F(RaiseVoteTest, ChecksInOrderSendNothing)
{
    signIn();
    struct Case {
        const char *name;
        int stocks;
        QString title;
        int friends;
        QString toast;
    };
    // The checks run in the order of the rows. The first case also lacks a title and friends, yet
    // shows the toast about stocks; the last has exactly 16 characters, which pass, so it gets as
    // far as the friends.
    const QList<Case> cases = {
        {"one stock", 1, "", 0, RaiseVoteViewController::TooFewToast},
        {"blank title", 2, " \t\n  ", 2, RaiseVoteViewController::NoTitleToast},
        {"17 characters", 2, QString(17, QChar(0x80A1)), 2, RaiseVoteViewController::LongTitleToast},
        {"16 characters, no friend", 2, QString(16, QChar(0x80A1)), 0, RaiseVoteViewController::NoFriendToast},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RaiseVoteViewController *raise = openRaise();
        ASSERT_TRUE(raise);
        // Opening the screen may have sent requests of its own; they must not count below.
        standin().clearRequestLog();
        fill(raise, c.stocks, c.title, c.friends);
        qmxtest::tap(raise->raiseButton());
        EXPECT_EQ(toastText(), c.toast);
        // No request was started, so the flag still reads finished.
        EXPECT_TRUE(raise->bReqFinished());
        // Gives anything queued by the tap a turn, so that a request sent late would be in the
        // log.
        QCoreApplication::processEvents();
        EXPECT_EQ(standin().requestCount("addRoraDuro"), 0);
        EXPECT_EQ(posts(), 0);
        // The next case starts from a new screen, without the stocks entered here.
        nav()->popToRootViewController(false);
        nav()->finishTransition();
    }
    // Trimming and the limit in UTF-16 units.
    EXPECT_EQ(RaiseVoteViewController::trimmedTitle(" \n\t选哪只 \t"), "选哪只");
    // Spaces, tabs and line feeds are cut off at both ends, but a carriage return stays.
    EXPECT_EQ(RaiseVoteViewController::trimmedTitle("\r选\r"), "\r选\r");
}

TEST_F(RaiseVoteTest, RaisingGoesBackToTheNewestWithTheVoteOnTop)
{
    signIn();
    const QString myName = accounts->account(StockPickStandin::FirstDemoUser)->name;
    // The post's content is built from the session user's name, so it is set to the name that the
    // check below expects.
    Session::current().user()->name = myName;
    RaiseVoteViewController *raise = openRaise();
    ASSERT_TRUE(raise);
    // The list lies directly under the raise screen on the stack, and its state is read again
    // after the return.
    auto *list = qobject_cast<RoraduroMain *>(nav()->viewControllers().at(nav()->viewControllers().size() - 2));
    ASSERT_TRUE(list);
    // The list's own request for this option has to end before the log is cleared, so that it
    // doesn't mix with what the raise sends.
    list->optionButtonClickEvent(3);
    ASSERT_TRUE(qmxtest::waitFor([list] { return list->bReqFinish(); }, 10000));
    standin().clearRequestLog();
    fill(raise, 3, QStringLiteral("  三选一  "), 2);
    // Two quick presses: one raise.
    qmxtest::tap(raise->raiseButton());
    // The second tap comes while the first raise is under way and must do nothing; the counts of 1
    // below show it.
    qmxtest::tap(raise->raiseButton());
    ASSERT_TRUE(qmxtest::waitFor([this] { return stack().last() == "RoraduroMain"; }, 10000));
    nav()->finishTransition();
    EXPECT_EQ(toastText(), RaiseVoteViewController::SuccessToast);
    // The list fetches again after the return, so its rows are read when that request is done.
    ASSERT_TRUE(qmxtest::waitFor([list] { return list->bReqFinish() && !list->tableData().isEmpty(); }, 10000));
    EXPECT_EQ(standin().requestCount("addRoraDuro"), 1);
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(list->listType(), "new");
    EXPECT_EQ(list->tableData().first()->pickTitle, "三选一");
    EXPECT_EQ(list->tableData().first()->ispart, "1");
    EXPECT_EQ(list->tableData().first()->pcount, "0");

    // What went out: the square post first, then the raise.
    const QList<StandinRequest> log = standin().requestLog();
    // -1 means not found, so a missing post fails the first assertion and a missing raise the
    // second.
    int postAt = -1, raiseAt = -1;
    for (int i = 0; i < log.size(); ++i) {
        if (log[i].field("stype") == "roraduro")
            postAt = i;
        if (log[i].operation == "addRoraDuro")
            raiseAt = i;
    }
    ASSERT_GE(postAt, 0);
    ASSERT_GT(raiseAt, postAt);
    const QList<StockInformation> three = listed(3);
    // Each stock is a mark of the form $name(CODE)$ with a space after it, the last one included.
    // The code is in capitals here, while fullcodes carries it as listed.
    QString say = RaiseVoteViewController::SquareSay;
    QStringList codes;
    for (const StockInformation &s : three) {
        say += "$" + s.jc + "(" + s.fdm.toUpper() + ")$ ";
        codes << s.fdm;
    }
    EXPECT_EQ(log[postAt].field("say"), say);
    EXPECT_EQ(log[postAt].field("title"), "三选一");
    EXPECT_EQ(log[postAt].field("content"), myName + "发起的评比");
    EXPECT_EQ(log[postAt].field("params"), "{}");
    EXPECT_EQ(log[postAt].field("pkg"), "com.pellum.roraduro");
    EXPECT_EQ(log[postAt].field("cls"), "com.pellum.roraduro.MainActivity");
    EXPECT_EQ(log[postAt].field("pview"), "RoraduroMain");
    EXPECT_EQ(log[raiseAt].field("fullcodes"), codes.join(","));
    EXPECT_EQ(log[raiseAt].field("purview"), "1");
    EXPECT_EQ(log[raiseAt].field("pickTitle"), "三选一");
    EXPECT_EQ(log[raiseAt].field("partUids").split(",").size(), 2);
}

TEST_F(RaiseVoteTest, WithoutTheSquareOnlyTheRaiseGoesOut)
{
    signIn();
    RaiseVoteViewController *raise = openRaise();
    ASSERT_TRUE(raise);
    EXPECT_TRUE(raise->bShareTalkie());
    // Sharing on the square starts switched on, so one press turns it off.
    raise->shareTogglePressed();
    EXPECT_FALSE(raise->bShareTalkie());
    standin().clearRequestLog();
    fill(raise, 2, QStringLiteral("二选一"), 1);
    qmxtest::tap(raise->raiseButton());
    // The raise's answer takes the screen back; the bound only stops a hung test.
    ASSERT_TRUE(qmxtest::waitFor([this] { return stack().last() == "RoraduroMain"; }, 120000));
    EXPECT_EQ(standin().requestCount("addRoraDuro"), 1);
    EXPECT_EQ(posts(), 0);
}

TEST_F(RaiseVoteTest, RefusalsAndFailuresKeepEverythingAndPostOnce)
{
    signIn();
    struct Case {
        const char *name;
        QVariant reply; // invalid: the stand-in's own answer; null: no server
        bool noServer;
        QString toast;
    };
    // The server's reason comes under the key "mseeage" and is shown word for word; without one,
    // or with a reply that is no object, the standard refusal text appears.
    const QList<Case> cases = {
        {"refused with a reason", QVariantMap{{"success", false}, {"mseeage", "标题含有敏感词"}}, false, "标题含有敏感词"},
        {"refused without one", QVariantMap{{"success", false}}, false, RaiseVoteViewController::RefusedToast},
        {"refused, a reply that is no object", QVariantList{1}, false, RaiseVoteViewController::RefusedToast},
        {"no server", QVariant(), true, RaiseVoteViewController::FailedToast},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RaiseVoteViewController *raise = openRaise();
        ASSERT_TRUE(raise);
        fill(raise, 2, QStringLiteral("二选一"), 1);
        standin().clearRequestLog();
        if (c.reply.isValid())
            standin().setReply(QStringLiteral("addRoraDuro"), c.reply);
        // The second attempt repeats the raise with the same input. It sends addRoraDuro again but
        // no second post, hence the 2 and the 1 below.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Port 1 stands for a server that can't be reached; the right port is set again as
            // soon as the request has ended.
            if (c.noServer)
                pointBaseUrlsAt(1);
            qmxtest::tap(raise->raiseButton());
            ASSERT_TRUE(qmxtest::waitFor([raise] { return raise->bReqFinished(); }, 10000));
            pointBaseUrlsAt(standin().httpPort());
            EXPECT_EQ(toastText(), c.toast);
            // The screen has to be usable again after a failure: flags released, progress gone,
            // input kept and the screen still on top.
            EXPECT_TRUE(raise->bCanRaise());
            EXPECT_TRUE(raise->bCanOperate());
            EXPECT_FALSE(raise->isProgressLoging());
            EXPECT_EQ(raise->tableData().size(), 2);
            EXPECT_EQ(raise->raiseVoteTitle()->text(), "二选一");
            EXPECT_FALSE(raise->friendIds().isEmpty());
            EXPECT_EQ(stack().last(), "RaiseVoteViewController");
        }
        QCoreApplication::processEvents();
        if (!c.noServer) {
            EXPECT_EQ(standin().requestCount("addRoraDuro"), 2);
            EXPECT_EQ(posts(), 1);
        }
        // A canned reply stays for further requests until it is cleared, and would otherwise also
        // answer the last part of the test.
        standin().clearReply(QStringLiteral("addRoraDuro"));
        nav()->popToRootViewController(false);
        nav()->finishTransition();
    }
    // The stand-in refuses a stock that is not listed, and its reason shows.
    RaiseVoteViewController *raise = openRaise();
    ASSERT_TRUE(raise);
    // One listed stock and the unknown one make two, enough to get past the screen's own checks to
    // the server's.
    fill(raise, 1, QStringLiteral("二选一"), 1);
    StockInformation unknown;
    unknown.fdm = QStringLiteral("sh999999");
    unknown.jc = QStringLiteral("<b>假股</b>");
    raise->keyboardSelectStock(unknown, 0);
    qmxtest::tap(raise->raiseButton());
    ASSERT_TRUE(qmxtest::waitFor([raise] { return raise->bReqFinished(); }, 10000));
    EXPECT_EQ(toastText(), "股票代码有误：sh999999");
    // None of the refused raises may have left a vote behind, so the number is still that of the
    // seed.
    EXPECT_EQ(picks->votes().size(), StockPickStandin::kSeededVotes);
}

TEST_F(RaiseVoteTest, FourStocksAndFriendsOnScreen)
{
    signIn();
    RaiseVoteViewController *raise = openRaise();
    ASSERT_TRUE(raise);
    fill(raise, 4, QStringLiteral("四只里挑一只长线"), 3);
    const auto *names = raise->namelbScrollView()->findChild<QLabel *>(QStringLiteral("friendNamesLabel"));
    ASSERT_TRUE(names);
    EXPECT_EQ(names->geometry().topLeft(), QPoint(0, 5));
    EXPECT_EQ(names->height(), 20);
    // The content is at least as wide as the label, so long names can be scrolled to their end.
    EXPECT_GE(raise->namelbScrollView()->contentSize().width(), names->width());
    // A second choice replaces the names.
    raise->FriendObjsSelectorRightButtonClicked(nullptr, {}, QStringLiteral("一个很长很长很长很长很长很长很长很长的名字;另一个人"),
                                                QStringLiteral("10003,10004"));
    // One label after the second choice: the old one is replaced, not covered by another.
    const auto labels = raise->namelbScrollView()->findChildren<QLabel *>(QStringLiteral("friendNamesLabel"));
    ASSERT_EQ(labels.size(), 1);
    EXPECT_GT(raise->namelbScrollView()->contentSize().width(), raise->namelbScrollView()->width());
    // No stocks are added, so the four rows stay, and the three friends take the place of the long
    // names for the picture.
    fill(raise, 0, QStringLiteral("四只里挑一只长线"), 3);
    QCoreApplication::processEvents();
    qmxtest::screenshot(window(), QStringLiteral("stockpick_raise_four"));
}

} // namespace
