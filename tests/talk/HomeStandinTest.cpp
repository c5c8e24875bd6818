// The talk-show home, its edit screen and the messages as the demo accounts see them with the
// in-process stand-in, with a screenshot of each at 320 x 568.
#include "TalkStandinFixture.h"

#include "talk/STMyMsgCell.h"
#include "talk/STMyMsgViewController.h"
#include "talk/StockTalkDeleteAlbumVC.h"
#include "talk/StockTalkIndexVC.h"
#include "talk/StockTalkSQLManager.h"

#include "platform/AlertView.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// The column page, not part of this test: a plain screen under its name.
class ColumnPage : public QMXBaseViewController {
public:
    ColumnPage() { setObjectName(QStringLiteral("StockTalkInfoController")); }
};

// Registers the real home, edit and message screens by name, so the tests move between them the
// way the program does. The names go in after the base fixture is up and come out before it is
// torn down.
class HomeStandin : public talktest::TalkStandinFixture {
protected:
    void SetUp() override
    {
        TalkStandinFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so its result is
        // asked for here before anything is registered.
        ASSERT_FALSE(HasFatalFailure());
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        r.add<StockTalkIndexVC>(QStringLiteral("StockTalkIndexVC"));
        r.add<StockTalkDeleteAlbumVC>(QStringLiteral("StockTalkDeleteAlbumVC"));
        r.add<STMyMsgViewController>(QStringLiteral("STMyMsgViewController"));
        r.add<ColumnPage>(QStringLiteral("StockTalkInfoController"));
    }
    void TearDown() override
    {
        // The registry is one shared instance, so a name left in it would still open its screen in
        // the next test.
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        r.remove(QStringLiteral("StockTalkIndexVC"));
        r.remove(QStringLiteral("StockTalkDeleteAlbumVC"));
        r.remove(QStringLiteral("STMyMsgViewController"));
        r.remove(QStringLiteral("StockTalkInfoController"));
        TalkStandinFixture::TearDown();
    }
    template <typename Screen>
    Screen *open(const QString &name)
    {
        // The current top screen does the opening, so it must be a QMXBaseViewController; the cast
        // result is used unchecked. The function returns null when the new top is not a Screen,
        // for instance because the name opened nothing, which is why callers assert on it.
        qobject_cast<QMXBaseViewController *>(nav()->topViewController())->pageToViewControllerForName(name, false);
        nav()->finishTransition();
        return qobject_cast<Screen *>(nav()->topViewController());
    }
    void back()
    {
        nav()->popViewController(false);
        nav()->finishTransition();
        qmxtest::wait(10);
    }
    // Talk ids in the order the grid shows them, with the action rings included: "-1" is the ring
    // to subscribe and "-2" the ring to create a column.
    static QStringList ringIds(StockTalkAlbumListView *grid)
    {
        QStringList out;
        for (StockTalkAlbumView *ring : grid->rings())
            out << ring->albumItem().talkId;
        return out;
    }
    // The home with its rings, banner pictures and marks in.
    void waitForHome(StockTalkIndexVC *home, int rings)
    {
        // The ring count includes the action ring. This helper returns void because the ASSERT
        // macros need that, and a failure here ends the helper, not the calling test.
        ASSERT_TRUE(qmxtest::waitFor([&] { return home->listView()->rings().size() == rings; }, 10000))
            << home->listView()->rings().size();
        ASSERT_TRUE(qmxtest::waitFor([&] { return !home->recommendList().isEmpty(); }, 10000));
        // The pictures are in once no view shows a bundle picture (the loading one) any more.
        EXPECT_TRUE(qmxtest::waitFor([&] {
            // An empty imageName means the view no longer shows a bundle picture. A ring whose
            // logo view is hidden is passed over, as it would otherwise hold up the wait.
            for (QMXImageAndDownFile *page : home->recommendView()->pages())
                if (!page->imageName().isEmpty())
                    return false;
            for (StockTalkAlbumView *ring : home->listView()->rings())
                if (!ring->logoIV()->isHidden() && !ring->logoIV()->imageName().isEmpty())
                    return false;
            return true;
        }, 10000));
        qmxtest::wait(300);
        settle(home);
    }
};

// The same screens seen by the other demo account; overriding demoAccount is the whole difference.
class SecondAccountHome : public HomeStandin {
protected:
    QString demoAccount() const override { return AccountStore::NewDemoAccount; }
};

// One long walk on a single home instance, in which each part starts from what the part before
// left: first look, opened column, hosted tab, unsubscribing, messages. Moving a part changes the
// ring counts and marks the later ones expect.
TEST_F(HomeStandin, TheFirstAccountsHomeRingsMarksEditAndMessages)
{
    // A first look: every subscribed column is new to this phone.
    StockTalkIndexVC *home = open<StockTalkIndexVC>(QStringLiteral("StockTalkIndexVC"));
    ASSERT_TRUE(home);
    // Seven rings are six subscribed columns and the subscribe ring in front of them.
    waitForHome(home, 7);
    QStringList ids = ringIds(home->listView());
    EXPECT_EQ(ids.first(), QStringLiteral("-1"));
    EXPECT_EQ(home->recommendList().size(), 3);
    ASSERT_TRUE(qmxtest::waitFor([&] { return home->mailMark()->isVisibleTo(home); }, 10000)) << "messages are waiting";
    // mid(1) leaves out the subscribe ring at index 0, which is no column and carries no mark of
    // its own to check.
    for (StockTalkAlbumView *ring : home->listView()->rings().mid(1))
        EXPECT_TRUE(ring->isRotating()) << ring->albumItem().talkName.toStdString();
    qmxtest::screenshot(home, QStringLiteral("talk_home_subscribed_first_look"));

    // Opening a column clears its mark; the columns that changed meanwhile (303, 306) and the ones
    // never opened stay new.
    StockTalkAlbumView *opened = nullptr;
    // There is no break, so the last suitable ring wins. 303 and 306 are left out because they
    // change in the meantime and would be new again after the visit.
    for (StockTalkAlbumView *ring : home->listView()->rings().mid(1))
        if (ring->albumItem().talkId != QLatin1String("303") && ring->albumItem().talkId != QLatin1String("306"))
            opened = ring;
    ASSERT_TRUE(opened);
    // The id is copied and the ring is looked up again after the visit, because a reloaded list
    // need not hold the same ring objects.
    const QString openedId = opened->albumItem().talkId;
    home->StockTalkAlbumListViewItemSelected(opened->albumItem());
    ASSERT_EQ(nav()->topViewController()->objectName(), QStringLiteral("StockTalkInfoController"));
    back();
    // Gives null while no ring has the id, so the wait below tests the pointer before it reads the
    // item.
    const auto ringOf = [&](const QString &id) -> StockTalkAlbumView * {
        for (StockTalkAlbumView *ring : home->listView()->rings())
            if (ring->albumItem().talkId == id)
                return ring;
        return nullptr;
    };
    ASSERT_TRUE(qmxtest::waitFor([&] { return ringOf(openedId) && !ringOf(openedId)->albumItem().isNew; }, 10000));
    settle(home);
    EXPECT_FALSE(ringOf(openedId)->isRotating());
    for (const QString &id : {QStringLiteral("303"), QStringLiteral("306")}) {
        // These two columns are checked only if the list holds them; a missing one is no failure.
        if (StockTalkAlbumView *ring = ringOf(id)) {
            EXPECT_TRUE(ring->albumItem().isNew && ring->isRotating()) << id.toStdString();
        }
    }

    // The hosted tab: the own column and the ring to create a second one.
    home->selectView()->myCreateBtnPressed();
    // Comparing the whole id list settles the count and the order together: the create ring "-2"
    // first, then the account's own column 314.
    ASSERT_TRUE(qmxtest::waitFor([&] { return ringIds(home->listView()) == QStringList({"-2", "314"}); }, 10000))
        << ringIds(home->listView()).join(',').toStdString();
    settle(home);
    qmxtest::wait(200);
    qmxtest::screenshot(home, QStringLiteral("talk_home_created"));

    // Unsubscribing in the edit screen: the ring goes there and from the home's list.
    home->selectView()->myOrderBtnPressed();
    ASSERT_TRUE(qmxtest::waitFor([&] { return home->listView()->rings().size() == 7; }, 10000));
    // Keeps hold of the list behind the home's rings. The edit screen is expected to remove the
    // column from this same list, so its size falls from 6 to 5 before the home has loaded
    // anything again.
    const StockTalkAlbumListRef shared = home->myOrderList();
    ASSERT_TRUE(shared);
    ASSERT_EQ(shared->size(), 6);
    home->selectView()->modifierBtnPressed();
    nav()->finishTransition();
    auto *edit = qobject_cast<StockTalkDeleteAlbumVC *>(nav()->topViewController());
    ASSERT_TRUE(edit);
    // The edit screen shows the six columns without an action ring, one fewer than the home.
    ASSERT_EQ(edit->listView()->rings().size(), 6);
    // A copy, because the ring that owns the item goes away with the removal while its name and id
    // are still needed below.
    const StockTalkAlbumItem leaving = edit->listView()->rings().at(0)->albumItem();
    edit->listView()->rings().at(0)->deleteButton()->click();
    ASSERT_TRUE(edit->alert());
    EXPECT_EQ(edit->alert()->message(), QStringLiteral("取消订阅") + leaving.talkName);
    qmxtest::screenshot(nav()->topViewController()->window(), QStringLiteral("talk_home_edit_alert"));
    // Index 1 is the button that confirms. The ring goes after a wait and not at once, hence the
    // waitFor that follows.
    edit->alertViewClickedButtonAtIndex(1);
    ASSERT_TRUE(qmxtest::waitFor([&] { return edit->listView()->rings().size() == 5; }, 10000));
    EXPECT_EQ(shared->size(), 5);
    for (const StockTalkAlbumItem &kept : *shared)
        EXPECT_NE(kept.talkId, leaving.talkId);
    settle(edit);
    qmxtest::screenshot(edit, QStringLiteral("talk_home_edit"));
    back();
    // Six rings now: the five remaining columns and the subscribe ring.
    ASSERT_TRUE(qmxtest::waitFor([&] { return home->listView()->rings().size() == 6; }, 10000))
        << "the home's fresh first page no longer holds the column";
    EXPECT_FALSE(ringIds(home->listView()).contains(leaving.talkId));

    // The messages: the invitation, the reply with its voice, played from the stand-in.
    home->mailButton()->click();
    nav()->finishTransition();
    auto *messages = qobject_cast<STMyMsgViewController *>(nav()->topViewController());
    ASSERT_TRUE(messages);
    ASSERT_TRUE(qmxtest::waitFor([&] { return messages->tableData().size() >= 4; }, 10000));
    // -1 stands for not found, and both values are asserted before they serve as an index. The
    // voice row is the first match, while the invitation row is the last one, since its test has
    // no such guard.
    int voiceRow = -1, invitationRow = -1;
    for (int i = 0; i < messages->tableData().size(); ++i) {
        if (messages->tableData().at(i).msgLevel.toInt() == 3 && voiceRow < 0)
            voiceRow = i;
        if (messages->tableData().at(i).pview == STMyMsgViewController::InvitationScreen)
            invitationRow = i;
    }
    ASSERT_GE(voiceRow, 0);
    auto *firstRow = qobject_cast<STMyMsgCell *>(
        messages->refreshTableView()->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    ASSERT_TRUE(firstRow);
    EXPECT_FALSE(firstRow->timeLabel()->text().isEmpty()) << "the stand-in's message times read as times";
    ASSERT_GE(invitationRow, 0);
    // playRow works as a switch: the first call starts the row's voice and marks the row as
    // playing, and the second call on the same row below stops it and drops the player.
    messages->playRow(voiceRow);
    ASSERT_TRUE(qmxtest::waitFor([&] { return messages->player() && messages->player()->isPlaying(); }, 10000));
    EXPECT_TRUE(messages->tableData().at(voiceRow).isPlaying);
    settle(messages);
    qmxtest::screenshot(messages, QStringLiteral("talk_messages"));
    messages->playRow(voiceRow);
    EXPECT_FALSE(messages->player());
    // The home now knows the newest message: no mark when it comes back.
    const QString stored = messages->tableData().first().msgTime;
    back();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !home->mailMark()->isVisibleTo(home); }, 10000)) << stored.toStdString();

    // An invitation opens the invitation screen when the program has one; here it has none.
    messages = open<STMyMsgViewController>(QStringLiteral("STMyMsgViewController"));
    // The row number comes from the first visit, so the wait lasts until the newly loaded list is
    // long enough to contain it.
    ASSERT_TRUE(qmxtest::waitFor([&] { return messages->tableData().size() > invitationRow; }, 10000));
    messages->didSelectRowAtIndexPath(messages->refreshTableView()->tableView(), ui::IndexPath(0, invitationRow));
    nav()->finishTransition();
    EXPECT_EQ(nav()->topViewController(), messages) << "no invitation screen is registered in this test";
}

TEST_F(SecondAccountHome, AUserWithoutSubscriptionsSeesTheSubscribeRingAlone)
{
    StockTalkIndexVC *home = open<StockTalkIndexVC>(QStringLiteral("StockTalkIndexVC"));
    ASSERT_TRUE(home);
    // One ring in all, so an account without columns still gets past the wait for the home.
    waitForHome(home, 1);
    EXPECT_EQ(ringIds(home->listView()), QStringList({"-1"}));
    QLabel *caption = home->listView()->rings().first()->textLabel();
    EXPECT_EQ(caption->text(), QStringLiteral("订阅新栏目"));
    // White on the dark wall: the caption's pixels are light where its text is.
    QImage shot(caption->size(), QImage::Format_ARGB32);
    // The picture starts black and the render flag draws the children without the window
    // background, so whatever is light in it was painted by the caption.
    shot.fill(Qt::black);
    caption->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    // The lightest pixel is taken and not the average, because letters cover little of the label
    // and their edges are blended. White text brings the value near 255, while black text would
    // leave it at 0.
    int lightest = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            lightest = std::max(lightest, qGray(shot.pixel(x, y)));
    EXPECT_GT(lightest, 200);
    qmxtest::screenshot(home, QStringLiteral("talk_home_second_account"));
}

} // namespace
