// The introduction pages: four panels, the friend count, the skip button on the last panel, the
// end (by skipping or by swiping on), and the friend discovery button of the last panel.
#include "account/IntroductionPanel.h"
#include "core/ChinaTime.h"
#include "account/MYCustomPanel.h"
#include "account/QMXIntroductionController.h"
#include "core/QMXUser.h"
#include "platform/Bundle.h"
#include "platform/View.h"
#include "toolkit/FriendListStore.h"

#include "SignInScreenFixture.h"
#include "support/DrawnText.h"
#include "support/PhoneSizes.h"
#include "support/Pixels.h"
#include "support/SignIn.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>

using namespace signin_test;

namespace {

// The friend table as the chat library would answer it, recording the put times.
class RecordingFriendStore : public FriendListStore {
public:
    // Number of stored friends per user id. Tests set it directly to stand for a stored list, e.g.
    // 7 under "1001"; the list entries themselves are not kept.
    QHash<QString, qint64> friends;
    // One entry per setPutTime call: the user id goes here and the time text into times, so the
    // same index in both lists belongs to the same call.
    QStringList putTimes;
    QStringList times;

    // value() gives 0 for an id that was never inserted, so an unknown user and a user with an
    // empty stored list both count as not existing.
    bool isExist(const QString &myUserId) override { return friends.value(myUserId) > 0; }
    QList<FriendBaseItem> select(const QString &) override { return {}; }
    void replaceList(const QString &myUserId, const QList<FriendBaseItem> &list) override
    {
        // Only the length survives, and it overwrites the earlier count: storing five friends for
        // a user who had 12 leaves 5.
        friends.insert(myUserId, list.size());
    }
    ActionResult applyAction(const QString &, const QVariant &) override { return {}; }
    qint64 count(const QString &myUserId) override { return friends.value(myUserId); }
    void setPutTime(const QString &myUserId, const QString &time) override
    {
        putTimes << myUserId;
        times << time;
    }
};

// Swaps the shared friend store for the recording one around each test, so that a test can preset
// friend counts and read which put times the introduction pages wrote.
class IntroductionTest : public SignInScreenFixture {
protected:
    void SetUp() override
    {
        SignInScreenFixture::SetUp();
        auto store = std::make_unique<RecordingFriendStore>();
        // The plain pointer has to be taken before the move, because afterwards the shared slot
        // owns the store and the local pointer is null.
        m_store = store.get();
        // The store that was in place is kept here and put back in TearDown. The swap comes before
        // launch(), so the application already starts with the recording store.
        m_previousStore = FriendListStore::setShared(std::move(store));
        launch();
    }

    void TearDown() override
    {
        // Ends the recording store's time as the shared one; m_store must not be used after this
        // line.
        FriendListStore::setShared(std::move(m_previousStore));
        SignInScreenFixture::TearDown();
    }

    QMXIntroductionController *openIntroduction()
    {
        return open<QMXIntroductionController>(QStringLiteral("QMXIntroductionController"));
    }

    static QString friendCountText(QMXIntroductionController *intro)
    {
        IntroductionPanel *second = intro->introductionView()->panels().at(1);
        auto *label = qobject_cast<QLabel *>(ui::viewWithTag(second->headerView(), QMXIntroductionController::FriendCountTag));
        return label ? label->text() : QStringLiteral("<none>");
    }

    // Not owned: the shared slot holds the store from SetUp until TearDown.
    RecordingFriendStore *m_store = nullptr;
    std::unique_ptr<FriendListStore> m_previousStore;
};

TEST_F(IntroductionTest, FourPanelsAsLaidOut)
{
    storePhoneLogin(QStringLiteral("1001"), DemoAccount, QStringLiteral("digest"), 1);
    // Set before the pages open, since the label is read below without waiting for anything.
    m_store->friends.insert(QStringLiteral("1001"), 7);
    QMXIntroductionController *intro = openIntroduction();
    ASSERT_NE(intro, nullptr);
    IntroductionView *view = intro->introductionView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 320, 568));
    EXPECT_EQ(view->backgroundColor(), QColor(Qt::black));
    EXPECT_FALSE(intro->canDragBack());
    const QList<IntroductionPanel *> panels = view->panels();
    // Has to stop the test on failure, because the checks below index the list up to 3.
    ASSERT_EQ(panels.size(), 4);
    EXPECT_EQ(panels.at(0)->imageName(), QStringLiteral("IntroductionView_img2.png"));
    EXPECT_EQ(panels.at(1)->imageName(), QStringLiteral("IntroductionView_img3.png"));
    // The third panel is told apart by having no image name of its own.
    EXPECT_TRUE(panels.at(2)->imageName().isEmpty());
    // The cast gives null for a plain IntroductionPanel, so this checks the real type of the
    // fourth panel.
    EXPECT_NE(qobject_cast<MYCustomPanel *>(panels.at(3)), nullptr);
    // Stops before the fourth panel, which is of another class and is checked by its type alone.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(panels.at(i)->size(), QSize(320, 568));
        ASSERT_NE(panels.at(i)->headerView(), nullptr);
        // Header names count from 1 while the list counts from 0: i = 0 expects "Panel1Header", i
        // = 2 expects "Panel3Header".
        EXPECT_EQ(panels.at(i)->headerView()->objectName(), QStringLiteral("Panel%1Header").arg(i + 1));
        EXPECT_TRUE(panels.at(i)->separatorLine()->isHidden());
        // Neither text label may exist at all; an empty label would fail here too.
        EXPECT_EQ(panels.at(i)->titleLabel(), nullptr);
        EXPECT_EQ(panels.at(i)->descriptionLabel(), nullptr);
    }
    // The bundle is asked by bare name, without the ".png" that the panels' own image names carry.
    for (const QString &name : {QStringLiteral("IntroductionView_img2"), QStringLiteral("IntroductionView_img3"),
                                QStringLiteral("IntroductionView_header3"), QStringLiteral("IntroductionView_custom")})
        EXPECT_TRUE(platform::Bundle::hasImage(name)) << name.toStdString();
    // The panels' pictures themselves, at their point size (not a placeholder).
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(panels.at(i)->imageView(), nullptr);
        EXPECT_EQ(panels.at(i)->imageView()->size(), QSize(280, 300));
        // Two picture pixels for each point in both directions: a picture filling the 280 by 300
        // view would have 560 by 600 pixels.
        EXPECT_DOUBLE_EQ(panels.at(i)->imageView()->pixmap().devicePixelRatio(), 2.0);
    }
    EXPECT_EQ(friendCountText(intro), QStringLiteral("7"));
    // The skip button waits for the last panel.
    EXPECT_TRUE(view->rightSkipButton()->isHidden());
}

TEST_F(IntroductionTest, NoFriendsShowZeroAndNoStoredUserToo)
{
    storePhoneLogin(QStringLiteral("1001"), DemoAccount, QStringLiteral("digest"), 1);
    EXPECT_EQ(friendCountText(openIntroduction()), QStringLiteral("0"));
    // From here on there is no stored login, so the pages opened next have no user id to count
    // for.
    LoginSQLModel::deleteLoginInfo();
    // Bait under the empty id: if the pages asked the store without a user, the label would show 5
    // instead of 0.
    m_store->friends.insert(QString(), 5);
    EXPECT_EQ(friendCountText(openIntroduction()), QStringLiteral("0"));
}

TEST_F(IntroductionTest, TheSkipButtonFadesInOnTheLastPanelOnly)
{
    QMXIntroductionController *intro = openIntroduction();
    IntroductionView *view = intro->introductionView();
    QPushButton *skip = view->rightSkipButton();
    // Animations are on in this test, so the panel change takes time and the index has to be
    // waited for.
    view->changeToPanelAtIndex(3);
    ASSERT_TRUE(qmxtest::waitFor([&] { return view->currentPanelIndex() == 3; }));
    EXPECT_FALSE(skip->isHidden());
    // The fade may stand at any point when this runs, so only a value above full opacity is ruled
    // out; the next check waits for the end of the fade.
    EXPECT_LT(ui::alpha(skip) , 1.01);
    EXPECT_TRUE(qmxtest::waitFor([&] { return !ui::isAnimating(skip) && ui::alpha(skip) == 1.0; }));
    view->changeToPanelAtIndex(1);
    ASSERT_TRUE(qmxtest::waitFor([&] { return view->currentPanelIndex() == 1; }));
    // No wait here: the button has to be hidden by the time the index has changed, not after a
    // fade.
    EXPECT_TRUE(skip->isHidden());
}

TEST_F(IntroductionTest, SkippingFromTheLastPanelEndsLikeFinishing)
{
    const QMXUser user = storePhoneLogin(QStringLiteral("2002"), DemoAccount, QStringLiteral("digest"), 1);
    // The session's user and the stored login carry the same id here; the swiping test below
    // covers the stored login alone.
    root()->setUser(std::make_shared<QMXUser>(user));
    // Without animations the panel change is complete when the call returns, so the button can be
    // tapped at once.
    ui::setAnimationsEnabled(false);
    QMXIntroductionController *intro = openIntroduction();
    intro->introductionView()->changeToPanelAtIndex(3);
    qmxtest::tap(intro->introductionView()->rightSkipButton());
    settle();
    EXPECT_EQ(platform::UserDefaults::standard().string(FriendImpressionFlag), QStringLiteral("done"));
    // Comparing the whole list checks the id and also that the time was put exactly once.
    EXPECT_EQ(m_store->putTimes, QStringList{QStringLiteral("2002")});
    // The present time, as the friend list's put times are written.
    ASSERT_EQ(m_store->times.size(), 1);
    // The size is asserted first, since first() must not be called on an empty list.
    const QDateTime put = ChinaTime::fromText(m_store->times.first());
    ASSERT_TRUE(put.isValid());
    // Allows for the time the test itself takes; abs() accepts a difference in either direction.
    EXPECT_LE(std::abs(put.secsTo(QDateTime::currentDateTime())), 5);
    // The introduction stays on the stack, with the home page above it.
    EXPECT_EQ(stackNames(), (QStringList{QStringLiteral("QMXIntroductionController"), QStringLiteral("HomeViewController")}));
}

TEST_F(IntroductionTest, SwipingPastTheLastPanelFinishesOnceWithTheStoredUser)
{
    // Nobody in the session: the stored login gives the user id.
    storePhoneLogin(QStringLiteral("3003"), DemoAccount, QStringLiteral("digest"), 1);
    QMXIntroductionController *intro = openIntroduction();
    IntroductionView *view = intro->introductionView();
    // Animations are off just for the jump to the last panel, then on again, so the swipe runs as
    // it would for a user.
    ui::setAnimationsEnabled(false);
    view->changeToPanelAtIndex(3);
    ui::setAnimationsEnabled(true);
    ASSERT_EQ(view->currentPanelIndex(), 3);
    // Moves from x = 300 to x = 20, that is 280 points to the left, towards a panel after the last
    // one.
    qmxtest::drag(view->masterScrollView(), QPoint(300, 300), QPoint(20, 300), 10, 200);
    ASSERT_TRUE(qmxtest::waitFor([&] { return view->hasFinished(); }, 5000));
    settle();
    EXPECT_EQ(platform::UserDefaults::standard().string(FriendImpressionFlag), QStringLiteral("done"));
    // The id can only come from the stored login, since the session was given no user.
    EXPECT_EQ(m_store->putTimes, QStringList{QStringLiteral("3003")});
    EXPECT_EQ(stackNames().count(QStringLiteral("HomeViewController")), 1);
    // Pressing skip afterwards changes nothing.
    view->didPressSkipButton();
    // Gives a second finish the time to show itself; without it the two counts below could be read
    // too early.
    settle();
    EXPECT_EQ(m_store->putTimes.size(), 1);
    EXPECT_EQ(stackNames().count(QStringLiteral("HomeViewController")), 1);
}

TEST_F(IntroductionTest, WithoutAnyUserNoPutTimeIsRecorded)
{
    ui::setAnimationsEnabled(false);
    QMXIntroductionController *intro = openIntroduction();
    // Called directly on the first panel, where the skip button is still hidden and could not be
    // tapped.
    intro->introductionView()->didPressSkipButton();
    settle();
    EXPECT_TRUE(m_store->putTimes.isEmpty());
    // The flag and the move to the home page do not depend on a user; only the put time does.
    EXPECT_EQ(platform::UserDefaults::standard().string(FriendImpressionFlag), QStringLiteral("done"));
    EXPECT_EQ(stackNames().last(), QStringLiteral("HomeViewController"));
}

TEST_F(IntroductionTest, TheLastPanelsButtonOpensFriendDiscoveryOnlyForAFirstIntroduction)
{
    QMXIntroductionController *intro = openIntroduction();
    auto *custom = qobject_cast<MYCustomPanel *>(intro->introductionView()->panels().at(3));
    ASSERT_NE(custom, nullptr);

    // Nobody signed in: only the fade.
    custom->didPressEnable();
    EXPECT_TRUE(nav()->isFading());
    // Lets a page that was wrongly opened reach the stack before the stack is read.
    settle();
    EXPECT_EQ(stackNames().last(), QStringLiteral("QMXIntroductionController"));

    // Meets the first condition, a signed-in user, so that the flag set next is the one thing left
    // to hold the page back.
    root()->setUser(std::make_shared<QMXUser>(
        storePhoneLogin(QStringLiteral("4004"), DemoAccount, QStringLiteral("digest"), 1)));
    // Already introduced once: only the fade.
    platform::UserDefaults::standard().setString(FriendImpressionFlag, QStringLiteral("done"));
    custom->didPressEnable();
    settle();
    EXPECT_EQ(stackNames().last(), QStringLiteral("QMXIntroductionController"));

    // With the flag gone and the user still set, both conditions hold and the same button now
    // opens the page.
    platform::UserDefaults::standard().remove(FriendImpressionFlag);
    ui::setAnimationsEnabled(false);
    // The two presses above called the slot directly; a real tap needs the button in view.
    intro->introductionView()->changeToPanelAtIndex(3);
    ASSERT_TRUE(custom->enableButton()->isVisible());
    qmxtest::tap(custom->enableButton());
    settle();
    EXPECT_EQ(stackNames().last(), QStringLiteral("FriendPhoneController"));
    // Besides opening the page, the press leaves a "yes" in the cache's model dictionary under
    // these two keys.
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(MYCustomPanel::FriendHomeDict,
                                                                   MYCustomPanel::FriendImpressionFrom),
              QVariant(QStringLiteral("yes")));
}

TEST_F(IntroductionTest, TheGreetingShowsANameAsPlainText)
{
    auto user = std::make_shared<QMXUser>();
    user->userId = QStringLiteral("5005");
    // Tags, quotes, an ampersand, a link and emoji: a label left to detect the format itself would
    // take this for markup.
    user->name = QStringLiteral("<i>\"股神\"</i> & <a href='x'>老王</a> 📈😀");
    root()->setUser(user);
    QMXIntroductionController *intro = openIntroduction();
    auto *custom = qobject_cast<MYCustomPanel *>(intro->introductionView()->panels().at(3));
    ASSERT_NE(custom, nullptr);
    // Needed next to the text check, because text() returns the same string whether the label
    // draws it as plain or as rich text.
    EXPECT_EQ(custom->greetingLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(custom->greetingLabel()->text(), QStringLiteral("欢迎你，") + user->name);
}

TEST_F(IntroductionTest, ScreenshotsOfPanelsTwoAndFour)
{
    storePhoneLogin(QStringLiteral("1001"), DemoAccount, QStringLiteral("digest"), 1, QStringLiteral("溪石老王"));
    m_store->friends.insert(QStringLiteral("1001"), 12);
    // The session's user is read back from the stored login, so the name given above has to
    // survive being stored.
    root()->setUser(std::make_shared<QMXUser>(LoginSQLModel::selectLoginInfo()));
    ui::setAnimationsEnabled(false);
    QMXIntroductionController *intro = openIntroduction();
    intro->introductionView()->changeToPanelAtIndex(1);
    EXPECT_FALSE(qmxtest::screenshot(m_delegate->window(), QStringLiteral("account_introduction_panel2")).isEmpty());
    intro->introductionView()->changeToPanelAtIndex(3);
    EXPECT_FALSE(qmxtest::screenshot(m_delegate->window(), QStringLiteral("account_introduction_panel4")).isEmpty());
    EXPECT_FALSE(intro->introductionView()->rightSkipButton()->isHidden());
}

// Right after a first sign-in nothing is stored: the count comes from the server's friend list,
// which is stored on the way.
TEST_F(IntroductionTest, AFirstSignInCountsTheFriendsTheServerLists)
{
    // Signed in as the login road leaves it: the stand-in takes requests of the session's user.
    const QString me = demoUserId();
    storePhoneLogin(me, DemoAccount, QStringLiteral("digest"), 1);
    qmxtest::signIn(me, m_accounts->openSession(me));
    QVariantList friends;
    // Makes the ids "2001" to "2005" with names numbered 1 to 5.
    for (int i = 0; i < 5; ++i)
        friends << QVariantMap{{QStringLiteral("userId"), QString::number(2001 + i)},
                               {QStringLiteral("name"), QStringLiteral("股友%1").arg(i + 1)}};
    // The reply has to be in place before the pages open, because opening them is what sends the
    // request.
    standin().setReply(QStringLiteral("viewFriendsWithCache"),
                       QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("fList"), friends}});
    QMXIntroductionController *intro = openIntroduction();
    // The label changes only once the reply is in. On failure the message tells which step is
    // missing: the request, the label or the stored list.
    ASSERT_TRUE(qmxtest::waitFor([&] { return friendCountText(intro) == QStringLiteral("5"); }))
        << standin().requestCount(QStringLiteral("viewFriendsWithCache")) << " requests, label "
        << (intro->friendCountLabel() ? intro->friendCountLabel()->text().toStdString() : "none") << ", stored "
        << m_store->friends.value(me);
    // The fetched list went through replaceList as well, so the next opening finds it.
    EXPECT_EQ(m_store->friends.value(me), 5);
    EXPECT_EQ(standin().lastRequest(QStringLiteral("viewFriendsWithCache")).field(QStringLiteral("userId")), me);
    // The line stays centred around the new number.
    QLabel *count = intro->friendCountLabel();
    ASSERT_NE(count, nullptr);
    QRect line;
    // Unites the frames of all labels at the count's height, the count among them, into the
    // rectangle of the whole line.
    for (QLabel *part : count->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (part->y() == count->y())
            line |= part->geometry();
    // Makes sure other labels were found too; otherwise the centring check would measure the
    // number alone.
    EXPECT_GT(line.width(), count->width());
    // QRect::right() is the last column inside, hence the extra 1. With a parent 320 wide and a
    // line from 100 to 219, both margins are 100 and the difference is 0. Rounding may cost up to
    // 2.
    EXPECT_LE(std::abs(line.left() - (count->parentWidget()->width() - line.right() - 1)), 2);
    ui::setAnimationsEnabled(false);
    intro->introductionView()->changeToPanelAtIndex(1);
    settle();
    qmxtest::wait(300);
    EXPECT_FALSE(qmxtest::screenshot(m_delegate->window(), QStringLiteral("account_introduction_friends")).isEmpty());

    // Friends stored already: no fetch.
    const int asked = standin().requestCount(QStringLiteral("viewFriendsWithCache"));
    openIntroduction();
    // Gives an unwanted request time to arrive; without the wait an unchanged count would prove
    // little.
    qmxtest::wait(50);
    EXPECT_EQ(standin().requestCount(QStringLiteral("viewFriendsWithCache")), asked);
}

// Every panel at both phone sizes: the keys in sight (the last panel's friend key and the skip key
// under it) and the texts lie inside the window, no key over another, and the keys' titles are
// drawn whole, the skip key's over the black ground rather than over the friend key's blue.
class IntroductionOnPhoneTest : public IntroductionTest, public ::testing::WithParamInterface<qmxtest::PhoneSize> {
protected:
    // Set before the application launches, so that its window takes the phone's size.
    qmxtest::ScopedScreenSetting m_screen{GetParam().size};
};

TEST_P(IntroductionOnPhoneTest, EveryPanelKeepsItsKeysAndTextsInsideAndApart)
{
    storePhoneLogin(QStringLiteral("1001"), DemoAccount, QStringLiteral("digest"), 1, QStringLiteral("溪石老王"));
    m_store->friends.insert(QStringLiteral("1001"), 12);
    root()->setUser(std::make_shared<QMXUser>(LoginSQLModel::selectLoginInfo()));
    ui::setAnimationsEnabled(false);
    QMXIntroductionController *intro = openIntroduction();
    ASSERT_NE(intro, nullptr);
    IntroductionView *view = intro->introductionView();
    QWidget *window = view->window();
    // All frames below are measured against this window, so a wrong size would make every later
    // check meaningless.
    ASSERT_EQ(window->size(), GetParam().size);
    const QRect inside = window->rect();
    const QList<IntroductionPanel *> panels = view->panels();
    ASSERT_EQ(panels.size(), 4);
    for (int i = 0; i < panels.size(); ++i) {
        SCOPED_TRACE(i);
        view->changeToPanelAtIndex(i);
        // Frames are read below, so nothing may still be moving.
        qmxtest::waitForAnimations(window);
        ASSERT_EQ(view->currentPanelIndex(), i);
        std::vector<std::pair<QString, QRect>> keys;
        // The skip button is named on its own because it does not have to be a child of the panel.
        // Buttons of the other panels are left out, since those panels are not the one in view.
        for (QAbstractButton *key : window->findChildren<QAbstractButton *>())
            if (key->isVisible() && (key == view->rightSkipButton() || panels.at(i)->isAncestorOf(key)))
                keys.emplace_back(key->text(), qmxtest::frameInWindow(key));
        qmxtest::expectInsideAndApart(inside, keys);
        for (QWidget *part : panels.at(i)->findChildren<QWidget *>()) {
            // Hidden and empty parts show nothing, so their position does not matter.
            if (part->isVisible() && !part->size().isEmpty()) {
                EXPECT_TRUE(inside.contains(qmxtest::frameInWindow(part)))
                    << part->objectName().toStdString() << " at " << qmxtest::frameInWindow(part).y() << "+"
                    << part->height();
            }
        }
    }
    auto *custom = qobject_cast<MYCustomPanel *>(panels.at(3));
    ASSERT_NE(custom, nullptr);
    QPushButton *skip = view->rightSkipButton();
    // A button still fading in would blend with the ground and distort the colour counts below.
    ASSERT_TRUE(qmxtest::waitFor([&] { return skip->isVisible() && ui::alpha(skip) >= 1.0; }));
    EXPECT_GT(qmxtest::drawnTextInk(custom->enableButton()), 0);
    EXPECT_GT(qmxtest::drawnTextInk(skip), 0);
    // What the user sees where the skip key stands: none of the friend key's blue.
    const QImage shown = window->grab().toImage();
    // Counted in a picture of the whole window, so anything lying over or under the key is
    // included. The next check finds the same blue on the friend key, which shows that the zero
    // here is not due to a wrong colour.
    EXPECT_EQ(qmxtest::countNear(shown, qmxtest::frameInWindow(skip), ui::colors::actionBlue, 12), 0);
    EXPECT_GT(qmxtest::countNear(shown, qmxtest::frameInWindow(custom->enableButton()), ui::colors::actionBlue, 12), 0);
    qmxtest::screenshot(window, QStringLiteral("account_introduction_last_panel_%1").arg(QString::fromLatin1(GetParam().name)));
}

// Runs the test once for each entry of kPhoneSizes and names each run after its phone.
INSTANTIATE_TEST_SUITE_P(Phones, IntroductionOnPhoneTest, ::testing::ValuesIn(qmxtest::kPhoneSizes),
                         qmxtest::phoneSizeName);

} // namespace
