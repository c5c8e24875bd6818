// The stock-pick vote's two grids of people: everybody who kept one stock (paged as the grid is
// dragged) and the friends invited to a vote, against the in-process stand-in.
#include "StockPickFixture.h"

#include "core/QMXScrollView.h"
#include "net/HttpQueue.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXImageAndDownFile.h"
#include "vote/CheckInviteeViewController.h"
#include "toolkit/ElidedLabel.h"
#include "platform/Fonts.h"
#include "vote/RoraduroVotersViewController.h"
#include "vote/Screens.h"
#include "vote/StockPickTexts.h"
#include "vote/VoterTile.h"

#include <QLabel>

#include <algorithm>

#include <gtest/gtest.h>

namespace stockpick_people {

using votetest::StockPickFixture;

// The user the requests are expected to carry as userId, and whose own votes are searched for
// invitees.
const QString Me = StockPickStandin::FirstDemoUser;
const QString VotersScreen = QStringLiteral("RoraduroVotersViewController");
const QString InviteeScreen = QStringLiteral("CheckInviteeViewController");

// Openers put a page's parameters into the shared dictionary, navigate from a calling screen and
// wait for the first reply. The HTTP timeout and the screen registry are process-wide, so whatever
// is changed in them is put back in TearDown.
class StockPickPeopleTest : public StockPickFixture {
protected:
    void SetUp() override
    {
        StockPickFixture::SetUp();
        // A fatal failure inside the base SetUp only returns from that function, so without this
        // check the code would carry on with a half-built fixture.
        ASSERT_FALSE(HasFatalFailure());
        m_normalTimeout = HttpQueue::shared().timeout();
        // The vote's real screens; the ones added here go again afterwards.
        ui::ScreenRegistry &registry = ui::ScreenRegistry::instance();
        // The names taken before registering let TearDown remove just the difference; a screen
        // somebody else had registered stays.
        const QStringList before = registry.names();
        registerVoteScreens(registry);
        for (const QString &name : registry.names())
            if (!before.contains(name))
                m_added << name;
        signIn();
    }

    void TearDown() override
    {
        // Tests shorten the timeout and restore it themselves, but a failed ASSERT leaves the test
        // body early, so it is restored here too.
        HttpQueue::shared().setTimeout(m_normalTimeout);
        for (const QString &name : std::as_const(m_added))
            ui::ScreenRegistry::instance().remove(name);
        StockPickFixture::TearDown();
    }

    // The vote and stock with the most voters.
    std::pair<StockPickStandin::Vote, QString> busiestStock()
    {
        // Stays empty when there are no votes or no codes, which the caller detects by the empty
        // code.
        std::pair<StockPickStandin::Vote, QString> best;
        // Starting below zero lets a stock nobody picked still be chosen when there is nothing
        // better.
        int most = -1;
        for (const StockPickStandin::Vote &v : picks->votes()) {
            for (const QString &code : v.codes) {
                int n = 0;
                for (const StockPickStandin::Pick &p : v.picks)
                    n += p.fullcode == code;
                // Strictly greater, so on a tie the first stock found is kept.
                if (n > most) {
                    most = n;
                    best = {v, code};
                }
            }
        }
        return best;
    }

    // The parameters must be stored before the screen opens, because the page takes them out of
    // the dictionary itself. Returns null if the screen does not open or its first request is
    // still running after 10 seconds, so callers assert the result first.
    RoraduroVotersViewController *openVoters(const QString &pickId, const QString &fullcode)
    {
        roraduro::putText(roraduro::VotersPageFullcode, fullcode);
        roraduro::putText(roraduro::VotersPagePickId, pickId);
        auto *page = openFromCaller<RoraduroVotersViewController>(VotersScreen);
        if (!page || !qmxtest::waitFor([page] { return page->bReqFinished(); }, 10000))
            return nullptr;
        return page;
    }

    CheckInviteeViewController *openInvitees(const QString &pickId)
    {
        roraduro::putText(roraduro::CheckInviteePickId, pickId);
        const int before = standin().requestCount(QStringLiteral("getPartFriend"));
        auto *page = openFromCaller<CheckInviteeViewController>(InviteeScreen);
        if (!page || !qmxtest::waitFor([page] { return !page->isProgressLoging(); }, 10000))
            return nullptr;
        // A non-fatal check, since gtest's ASSERT macros cannot be used in a function that returns
        // a value.
        EXPECT_EQ(standin().requestCount(QStringLiteral("getPartFriend")), before + 1);
        return page;
    }

    // Lifts the finger with the grid pulled 40 points past its end.
    static void dragToTheEnd(RoraduroVotersViewController *page)
    {
        QMXScrollView *grid = page->headImageScrollView();
        // Content height minus view height is the last resting offset. Content of 600 in a view of
        // 400 gives 200 + 40 = 240; content shorter than the view would give a negative rest, so
        // it is held at 0 and the offset is 40.
        grid->setContentOffset(QPointF(0, std::max<qreal>(0, grid->contentSize().height() - grid->height()) + 40));
        page->scrollViewDidEndDragging(grid, false);
    }

    void clearToast()
    {
        // Clears until none is current, so a toast read afterwards must come from the step being
        // tested and not from the one before.
        while (ui::Toast *toast = ui::Toast::current(nav()))
            toast->dismiss(false);
    }

    // A rectangle of a tile's widget in the tile's own coordinates.
    static QRect inTile(const VoterTile *tile, const QRect &rect)
    {
        // Child geometry is relative to the widget, which may reach beyond the tile's frame. With
        // the widget at x = 6 and the frame at x = 10, the shift is -4, so a label at x = 0 in the
        // widget lies at -4 in the tile.
        return rect.translated(tile->geometry().topLeft() - tile->tileFrame().topLeft());
    }

    // Gives the avatars in view a moment to arrive before a screenshot.
    static void waitForPictures(const QList<QMXImageAndDownFile *> &views)
    {
        // The result is dropped on purpose: a picture still loading after 3 seconds makes a poorer
        // screenshot, not a failed test. An empty imageName() is taken as nothing left to wait
        // for.
        qmxtest::waitFor([&views] {
            return std::all_of(views.begin(), views.end(), [](QMXImageAndDownFile *v) { return v->imageName().isEmpty(); });
        }, 3000);
    }

    // Builds consecutive ids from firstId. The nine names repeat, so the index is appended to keep
    // them distinct: entry 9 is the first name again followed by 9. Callers give each page its own
    // id range, such as 60000 to 60012 and then 61000 to 61019, so no person turns up twice.
    static QVariantList people(int count, int firstId)
    {
        static const char *const names[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨帆", "赵磊", "黄敏", "周杰"};
        QVariantList list;
        for (int i = 0; i < count; ++i)
            list << QVariantMap{{"userId", firstId + i}, {"name", QString::fromUtf8(names[i % 9]) + QString::number(i)},
                                {"headurl", ""}, {"isVip", i % 3 == 0 ? 1 : 0}};
        return list;
    }

    static constexpr int kLate = 6000;
    int m_normalTimeout = 0;
    QStringList m_added;
};

TEST_F(StockPickPeopleTest, TheStocksVotersComeFromTheStandinAndTheGridPagesToTheEnd)
{
    const auto [vote, code] = busiestStock();
    ASSERT_FALSE(code.isEmpty());
    // An unrelated key, there to show that opening the page removes its own two parameters and
    // nothing else.
    roraduro::putText(roraduro::StockCode, QStringLiteral("kept"));
    auto *page = openVoters(QString::number(vote.pickId), code);
    ASSERT_TRUE(page);
    // The two keys are read and removed; the rest of the model stays.
    EXPECT_EQ(page->fullcode(), code);
    EXPECT_EQ(page->pickId(), QString::number(vote.pickId));
    EXPECT_FALSE(roraduro::cache().getValueFromModelDictionary(RoraduroDict, roraduro::VotersPageFullcode).isValid());
    EXPECT_FALSE(roraduro::cache().getValueFromModelDictionary(RoraduroDict, roraduro::VotersPagePickId).isValid());
    EXPECT_EQ(roraduro::text(roraduro::StockCode), "kept");
    const StandinRequest asked = standin().lastRequest(QStringLiteral("getVoteStockPic"));
    EXPECT_EQ(asked.field(QStringLiteral("page")), "1");
    EXPECT_EQ(asked.field(QStringLiteral("fullcode")), code);
    EXPECT_EQ(asked.field(QStringLiteral("userId")), Me);

    QStringList expected;
    // Explicit iterators because the voter's id is the key; a range loop over the container would
    // give the picks without it.
    for (auto p = vote.picks.begin(); p != vote.picks.end(); ++p)
        if (p->fullcode == code)
            expected << picks->nameOf(p.key());
    // Without voters the comparison of names would pass on two empty lists.
    ASSERT_FALSE(expected.isEmpty());
    QStringList shown;
    for (VoterTile *tile : page->tiles())
        shown << tile->friendName()->text();
    // The first reply brings one page at most, so a stock with more voters shows just the first
    // kVoterPage of them.
    EXPECT_EQ(shown, expected.mid(0, StockPickStandin::kVoterPage));
    for (int i = 0; i < page->tiles().size(); ++i) {
        VoterTile *tile = page->tiles().at(i);
        EXPECT_EQ(QRectF(tile->tileFrame()), stockpick::stockVoterTileFrame(i)) << i;
        EXPECT_EQ(inTile(tile, tile->headImage()->geometry()), QRect(2, 2, 60, 60));
        // The name is 70 wide from -4 to 66 and so sticks out to the left of the tile's frame,
        // which is why the widget has to be larger than the frame.
        EXPECT_EQ(inTile(tile, tile->friendName()->geometry()), QRect(-4, 65, 70, 20));
        // The whole name shows: the tile's widget covers it.
        EXPECT_TRUE(tile->rect().contains(tile->friendName()->geometry()));
        // Tiles and votersList run in parallel: index i must mean the same person in both.
        EXPECT_EQ(tile->headImage()->imageView()->userId(), page->votersList().at(i)->userId);
    }
    EXPECT_EQ(page->headImageScrollView()->contentSize(),
              QSizeF(320, stockpick::stockVoterContentHeight(int(page->votersList().size()))));
    QList<QMXImageAndDownFile *> pictures;
    for (VoterTile *tile : page->tiles())
        pictures << tile->headImage()->imageView();
    waitForPictures(pictures);
    qmxtest::screenshot(window(), QStringLiteral("stockpick_voters_standin"));

    // Further pages by drag: voters are appended, a failure is asked again, an empty page ends it.
    struct Step {
        QVariant reply; // invalid: a time-out
        int added;
        int asked; // the page asked for
        int after; // pageCount after the reply
        bool allOver;
        QString toast;
    };
    // The steps build on each other and must keep their order. Page 2 succeeds and pageCount
    // becomes 2; the time-out and the refusal leave it there, so page 3 is asked for three times
    // until it succeeds. The empty page 4 still counts, giving 4, and marks the end of the list.
    const QList<Step> steps = {
        {QVariantMap{{"success", true}, {"fList", people(13, 60000)}}, 13, 2, 2, false, ""},
        {QVariant(), 0, 3, 2, false, RoraduroVotersViewController::FailedToast},
        {QVariantMap{{"success", false}}, 0, 3, 2, false, RoraduroVotersViewController::FailedToast},
        {QVariantMap{{"success", true}, {"fList", people(20, 61000)}}, 20, 3, 3, false, ""},
        {QVariantMap{{"success", true}, {"fList", QVariantList{}}}, 0, 4, 4, true, RoraduroVotersViewController::AllVotersToast},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.asked);
        if (s.reply.isValid()) {
            standin().setReply(QStringLiteral("getVoteStockPic"), s.reply);
        } else {
            // The body says success, but it arrives after the shortened timeout, so the page must
            // treat the request as failed.
            standin().setReply(QStringLiteral("getVoteStockPic"), QVariantMap{{"success", true}}, 200, kLate);
            HttpQueue::shared().setTimeout(1500);
        }
        clearToast();
        const qsizetype before = page->votersList().size();
        const int requests = standin().requestCount(QStringLiteral("getVoteStockPic"));
        dragToTheEnd(page);
        EXPECT_FALSE(page->bReqFinished());
        // One request at a time: a second drag meanwhile asks nothing.
        dragToTheEnd(page);
        ASSERT_TRUE(qmxtest::waitFor([page] { return page->bReqFinished(); }, 15000));
        // Restored straight after the wait, so the short limit does not reach the following steps.
        HttpQueue::shared().setTimeout(m_normalTimeout);
        EXPECT_EQ(standin().requestCount(QStringLiteral("getVoteStockPic")), requests + 1);
        EXPECT_EQ(standin().lastRequest(QStringLiteral("getVoteStockPic")).field(QStringLiteral("page")),
                  QString::number(s.asked));
        EXPECT_EQ(page->votersList().size(), before + s.added);
        EXPECT_EQ(page->tiles().size(), page->votersList().size());
        EXPECT_EQ(page->pageCount(), s.after);
        EXPECT_EQ(page->bAllOver(), s.allOver);
        EXPECT_EQ(toastText(), s.toast);
        // The height follows all voters gathered so far, not the size of the last page.
        EXPECT_EQ(page->headImageScrollView()->contentSize().height(),
                  stockpick::stockVoterContentHeight(int(page->votersList().size())));
    }
    const int last = int(page->tiles().size()) - 1;
    // Tile positions continue over the page boundaries; a grid that restarted its index with each
    // page would put the last tile too high.
    EXPECT_EQ(QRectF(page->tiles().at(last)->tileFrame()), stockpick::stockVoterTileFrame(last));
    // At the end every drag only says so.
    const int requests = standin().requestCount(QStringLiteral("getVoteStockPic"));
    for (int i = 0; i < 2; ++i) {
        clearToast();
        dragToTheEnd(page);
        EXPECT_EQ(toastText(), RoraduroVotersViewController::AllVotersToast);
    }
    // Once the end is known, further drags stay local and send nothing.
    EXPECT_EQ(standin().requestCount(QStringLiteral("getVoteStockPic")), requests);
    // Half way up the grid a drag asks nothing.
    page->headImageScrollView()->setContentOffset(QPointF(0, 0));
    clearToast();
    page->scrollViewDidEndDragging(page->headImageScrollView(), false);
    EXPECT_EQ(toastText(), "");
    // A canned reply outlives the step that set it, so it is withdrawn before the test ends.
    standin().clearReply(QStringLiteral("getVoteStockPic"));
}

TEST_F(StockPickPeopleTest, SmallAndBadVoterPagesLayOutAsTheyCan)
{
    struct Case {
        const char *what;
        QVariant reply;
        int tiles;
        bool allOver;
        QString toast;
    };
    QVariantList nameless = people(9, 62000);
    for (QVariant &v : nameless) {
        // toMap() returns a copy, so the shortened map has to be written back into the list.
        QVariantMap m = v.toMap();
        m.remove("name");
        v = m;
    }
    // An "fList" that is an object counts as an empty page and ends the list, while a reply that
    // is not an object at all is a failure that can be asked again. The invalid QVariant stands
    // for the 502 answer with an HTML body.
    const QList<Case> cases = {
        {"five", QVariantMap{{"success", true}, {"fList", people(5, 62000)}}, 5, false, ""},
        {"none", QVariantMap{{"success", true}, {"fList", QVariantList{}}}, 0, true, RoraduroVotersViewController::AllVotersToast},
        {"an object", QVariantMap{{"success", true}, {"fList", QVariantMap{{"userId", 1}}}}, 0, true,
         RoraduroVotersViewController::AllVotersToast},
        {"without names", QVariantMap{{"success", true}, {"fList", nameless}}, 9, false, ""},
        {"no object", QVariantList{1, 2}, 0, false, RoraduroVotersViewController::FailedToast},
        {"a server error", QVariant(), 0, false, RoraduroVotersViewController::FailedToast},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.reply.isValid())
            standin().setReply(QStringLiteral("getVoteStockPic"), c.reply);
        else
            standin().setReply(QStringLiteral("getVoteStockPic"), StandinReply{502, "text/html", "<html>502</html>", 0});
        clearToast();
        auto *page = openVoters(QStringLiteral("80000001"), QStringLiteral("sh600000"));
        ASSERT_TRUE(page);
        EXPECT_EQ(page->tiles().size(), c.tiles);
        EXPECT_EQ(page->bAllOver(), c.allOver);
        EXPECT_EQ(toastText(), c.toast);
        EXPECT_EQ(page->headImageScrollView()->contentSize().height(), stockpick::stockVoterContentHeight(c.tiles));
        if (c.tiles == 5) {
            // The fifth tile is back at the left margin, x = 10, on the second row, so a row holds
            // four.
            EXPECT_EQ(page->tiles().at(4)->tileFrame().topLeft(), QPoint(10, 110));
        }
        // A toast without the end mark is how a failed case is told from an exhausted list.
        if (!c.toast.isEmpty() && !c.allOver) {
            // The failed first page is asked again by the next drag.
            EXPECT_EQ(page->pageCount(), 0);
            standin().setReply(QStringLiteral("getVoteStockPic"), QVariantMap{{"success", true}, {"fList", people(2, 63000)}});
            dragToTheEnd(page);
            ASSERT_TRUE(qmxtest::waitFor([page] { return page->bReqFinished(); }, 10000));
            // pageCount is still 0 after the failure, so the retry asks for page 1 and not for
            // page 2.
            EXPECT_EQ(standin().lastRequest(QStringLiteral("getVoteStockPic")).field(QStringLiteral("page")), "1");
            EXPECT_EQ(page->tiles().size(), 2);
        }
        page->goBackWithAnimated(false);
        // Finishes the way back at once, so the next case opens its page from the caller and not
        // on top of this one.
        nav()->finishTransition();
    }
    standin().clearReply(QStringLiteral("getVoteStockPic"));
}

TEST_F(StockPickPeopleTest, TheInviteesOfAnOwnVote)
{
    StockPickStandin::Vote own;
    // The blank vote has no invitees, so the strict comparison passes over own votes nobody was
    // invited to and ends with the largest group.
    for (const StockPickStandin::Vote &v : picks->votes())
        if (v.createUid == Me && v.invitees.size() > own.invitees.size())
            own = v;
    ASSERT_GT(own.invitees.size(), 0);
    roraduro::putText(roraduro::StockCode, QStringLiteral("dropped with the model"));
    auto *page = openInvitees(QString::number(own.pickId));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->pickId(), QString::number(own.pickId));
    // Unlike the voters' page, which removes its own two keys, this page clears the whole model,
    // unrelated entries included.
    EXPECT_FALSE(roraduro::cache().getValueFromModelDictionary(RoraduroDict, roraduro::StockCode).isValid());
    EXPECT_EQ(standin().lastRequest(QStringLiteral("getPartFriend")).field(QStringLiteral("pickId")), QString::number(own.pickId));
    ASSERT_EQ(page->tiles().size(), own.invitees.size());
    for (int i = 0; i < own.invitees.size(); ++i) {
        const CheckInviteeViewController::Tile &tile = page->tiles().at(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(QRectF(tile.frame), stockpick::inviteeTileFrame(i));
        EXPECT_EQ(tile.view->pos(), tile.frame.topLeft());
        EXPECT_EQ(tile.picture->geometry(), QRect(2, 2, 60, 60));
        EXPECT_EQ(tile.name->geometry(), QRect(0, 60, 60, 20));
        EXPECT_TRUE(tile.view->rect().contains(tile.name->geometry()));
        EXPECT_EQ(tile.name->text(), picks->nameOf(own.invitees.at(i)));
        EXPECT_FALSE(tile.picture->urlPath().isEmpty());
        // The whole name where it fits at 14 points; a longer one smaller, down to 10, then shortened
        // with "…": never cut at its sides.
        auto *name = qobject_cast<ElidedLabel *>(tile.name);
        ASSERT_TRUE(name);
        const int size = name->font().pixelSize();
        const int at14 = QFontMetrics(ui::systemFont(14)).horizontalAdvance(name->text());
        // For a name wider than 60 at 14 points this sets just the lower bound of 10; whether the
        // chosen size fits is checked next.
        EXPECT_EQ(size, at14 <= 60 ? 14 : std::max(10, size)) << name->text().toStdString();
        EXPECT_GE(size, 10);
        // Above 10 the shrinking must have stopped because the name fits. At 10 it may still be
        // too wide, and shortening takes over.
        if (size > 10) {
            EXPECT_LE(QFontMetrics(ui::systemFont(size)).horizontalAdvance(name->text()), 60) << size;
        }
        // Measures the text as displayed, after shortening, against the label's real width.
        EXPECT_LE(name->fontMetrics().horizontalAdvance(name->shownText()), name->width()) << name->text().toStdString();
        EXPECT_EQ(name->isElided(), QFontMetrics(ui::systemFont(10)).horizontalAdvance(name->text()) > 60);
    }
    EXPECT_EQ(toastText(), "");
    QList<QMXImageAndDownFile *> pictures;
    for (const CheckInviteeViewController::Tile &tile : page->tiles())
        pictures << tile.picture;
    waitForPictures(pictures);
    qmxtest::screenshot(window(), QStringLiteral("stockpick_invitees"));
}

TEST_F(StockPickPeopleTest, TheInviteeGridHeightAndItsFailures)
{
    struct Case {
        const char *what;
        QVariant reply; // invalid: a time-out
        int tiles;
        QString toast;
    };
    // In the refused case the three people in "uList" must not appear, because success is looked
    // at first. An object in place of the array gives an empty grid with no toast, where the
    // voters' page announces the end of its list.
    const QList<Case> cases = {
        {"eight", QVariantMap{{"success", true}, {"uList", people(8, 64000)}}, 8, ""},
        {"thirteen", QVariantMap{{"success", true}, {"uList", people(13, 64000)}}, 13, ""},
        {"refused", QVariantMap{{"success", false}, {"uList", people(3, 64000)}}, 0, CheckInviteeViewController::RefusedToast},
        {"an object", QVariantMap{{"success", true}, {"uList", QVariantMap{{"name", "x"}}}}, 0, ""},
        {"a time-out", QVariant(), 0, CheckInviteeViewController::FailedToast},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.reply.isValid()) {
            standin().setReply(QStringLiteral("getPartFriend"), c.reply);
        } else {
            standin().setReply(QStringLiteral("getPartFriend"), QVariantMap{{"success", true}}, 200, kLate);
            HttpQueue::shared().setTimeout(1500);
        }
        clearToast();
        roraduro::putText(roraduro::CheckInviteePickId, QStringLiteral("80000001"));
        // Opened directly and not through openInvitees, which waits for the reply: the view has to
        // get its 300 height before the reply is laid out.
        auto *page = openFromCaller<CheckInviteeViewController>(InviteeScreen);
        ASSERT_TRUE(page);
        // A view 300 high: eight invitees fit (k = 90), thirteen need 360.
        page->imageScrollView()->resize(320, 300);
        ASSERT_TRUE(qmxtest::waitFor([&] { return !page->isProgressLoging(); }, 15000));
        HttpQueue::shared().setTimeout(m_normalTimeout);
        EXPECT_EQ(page->tiles().size(), c.tiles);
        EXPECT_EQ(toastText(), c.toast);
        const qreal rule = stockpick::inviteeContentHeight(c.tiles, 300);
        // A negative rule gives no height to compare with, so the check is left out for such a
        // case.
        if (rule >= 0) {
            EXPECT_EQ(page->imageScrollView()->contentSize().height(), rule);
        }
        if (c.tiles == 13) {
            // A written number beside the rule function: 4 x 90 = 360, more than the 300 of the
            // view. It would catch a mistake in the rule itself.
            EXPECT_EQ(page->imageScrollView()->contentSize().height(), 360);
            qmxtest::screenshot(window(), QStringLiteral("stockpick_invitees_13"));
        }
        page->goBackWithAnimated(false);
        nav()->finishTransition();
    }
    standin().clearReply(QStringLiteral("getPartFriend"));
}

TEST_F(StockPickPeopleTest, AnotherUsersVoteKeepsItsInviteesToItself)
{
    // A vote the signed-in user neither raised, nor was invited to, nor voted in.
    QString hidden;
    for (const StockPickStandin::Vote &v : picks->votes())
        if (picks->ispart(v, Me) == 2 && v.createUid != Me)
            hidden = QString::number(v.pickId);
    if (hidden.isEmpty())
        hidden = QStringLiteral("99999999"); // no such vote: refused the same way
    auto *page = openInvitees(hidden);
    // A refusal also ends the progress display, so the page is returned as for a success, and the
    // empty grid and the toast tell the difference.
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->tiles().isEmpty());
    EXPECT_EQ(toastText(), CheckInviteeViewController::RefusedToast);
}

} // namespace stockpick_people
