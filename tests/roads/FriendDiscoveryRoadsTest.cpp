// The friend discovery of the first sign-in with an address book: the introduction's last panel
// leads through the number screen to "可能认识的人", which lists the people of the book on its
// first showing, however the book writes their numbers; the chain ends with "完成" at a home
// screen under which no step of the chain is left, so that the friends hub opens a new
// "可能认识的人" whose "返回" leads back to the hub. The matching people's rows, which only this
// road fills, read on their pixels as every text of a screen must (4.5:1 at the least).
#include "RoadFixture.h"

#include "ShownTexts.h"

#include "account/MYCustomPanel.h"
#include "friends/FindKnowViewController.h"
#include "friends/FindMainController.h"
#include "friends/FriendImpressionController.h"
#include "friends/FriendListController.h"
#include "friends/KnowUser.h"
#include "friends/MyImpressionController.h"
#include "friends/RAAddFriendTableView.h"
#include "friends/TagItemView.h"
#include "platform/ScrollView.h"
#include "platform/View.h"
#include "server/FriendDiscoveryStandin.h"
#include "server/SocialStore.h"
#include "support/Contrast.h"
#include "support/Files.h"


#include <algorithm>

namespace {

using namespace roads;

class FriendDiscoveryRoadsTest : public RoadFixture {
protected:
    // The stand-in's own people the demo account does not know yet and whose numbers are not in the
    // demo book: only an address book on this computer can find them (accounts someone signs in
    // as, the other demo account among them, are no such people). Lowest ids first.
    QList<StandinAccount> strangersOutsideTheDemoBook() const
    {
        const QString me = userIdOf(DemoAccount);
        const QHash<QString, QString> book = FriendDiscoveryStore::demoNumbers();
        QList<StandinAccount> found;
        for (const StandinAccount &a : m_filled.accounts->accounts()) {
            const QString digits = FriendDiscoveryStore::digitsOf(a.userAccount);
            if (a.userId == me || a.userId == SocialStore::Secretary || digits.size() != 11 || book.contains(digits)
                || m_filled.accounts->signsIn(a.userId) || m_filled.accounts->social().areFriends(me, a.userId))
                continue;
            found.append(a);
        }
        std::sort(found.begin(), found.end(),
                  [](const StandinAccount &x, const StandinAccount &y) { return x.userId.toLongLong() < y.userId.toLongLong(); });
        return found;
    }

    // How the people of the book are written there: one number plainly, one as people read it out.
    static QString spokenForm(const QString &digits)
    {
        return QStringLiteral("+86 %1 %2 %3").arg(digits.left(3), digits.mid(3, 4), digits.mid(7));
    }

    // The taps that the tag screen needs: `n` offered tags, each the first one the finger sees in
    // the offered area (a tap moves the tag up and the offered tags after it close up).
    static void chooseTags(MyImpressionController *tags, int n)
    {
        for (int k = 0; k < n; ++k) {
            QWidget *window = tags->window();
            QPushButton *key = nullptr;
            for (int i = 0; !key && i < tags->tagData().size(); ++i) {
                QWidget *item = ui::viewWithTag(tags->downView()->contentView(), MyImpressionController::OfferedTag + i);
                auto *button = item ? qobject_cast<QPushButton *>(ui::viewWithTag(item, TagItemView::ButtonTag)) : nullptr;
                if (button && button->isVisible() && window->childAt(button->mapTo(window, button->rect().center())) == button)
                    key = button;
            }
            ASSERT_NE(key, nullptr) << "no offered tag in sight";
            qmxtest::tap(key);
            ASSERT_TRUE(qmxtest::waitFor([tags, k] { return tags->myData().size() == k + 1; }, kScreenMs));
        }
    }

    QStringList stackNames() const
    {
        QStringList names;
        for (ui::ViewController *vc : nav()->viewControllers())
            names << QString::fromLatin1(vc->metaObject()->className());
        return names;
    }
};

TEST_F(FriendDiscoveryRoadsTest, TheBooksPeopleShowOnTheFirstVisitAndTheFinishedChainLeavesNoStepUnderHome)
{
    const QList<StandinAccount> strangers = strangersOutsideTheDemoBook();
    ASSERT_GE(strangers.size(), 2) << "the stand-in has no account outside the demo book";
    const StandinAccount plain = strangers.at(0);
    const StandinAccount spoken = strangers.at(1);
    const QString written = spokenForm(FriendDiscoveryStore::digitsOf(spoken.userAccount));
    ASSERT_FALSE(qmxtest::installVCardBook(QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:老同学\r\nTEL;TYPE=CELL:%1\r\n"
                                                          "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nFN:老邻居\r\n"
                                                          "TEL;TYPE=CELL:%2\r\nEND:VCARD\r\n")
                                               .arg(FriendDiscoveryStore::digitsOf(plain.userAccount), written)
                                               .toUtf8())
                     .isEmpty());

    // The first sign-in on this computer: the introduction, whose last panel finds friends.
    typeLogin(DemoAccount);
    ASSERT_FALSE(HasFatalFailure());
    auto *intro = waitForTop<QMXIntroductionController>(QStringLiteral("QMXIntroductionController"));
    ASSERT_NE(intro, nullptr) << "on " << topName().toStdString();
    intro->introductionView()->changeToPanelAtIndex(3);
    MYCustomPanel *last = intro->findChild<MYCustomPanel *>();
    ASSERT_NE(last, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([last] { return last->enableButton()->isVisible(); }, kScreenMs));
    EXPECT_EQ(last->enableButton()->text(), QStringLiteral("查找通讯录好友"));
    qmxtest::tap(last->enableButton());
    auto *phone = waitForTop<QMXBaseViewController>(QStringLiteral("FriendPhoneController"));
    ASSERT_NE(phone, nullptr) << "on " << topName().toStdString();
    qmxtest::tap(qmxtest::findByObjectName(phone, QStringLiteral("skipButton")));

    // People you may know, on this first visit: the book's two people, found through it.
    auto *know = waitForTop<FindKnowViewController>(QStringLiteral("FindKnowViewController"));
    ASSERT_NE(know, nullptr) << "on " << topName().toStdString();
    const auto typeOf = [know](const QString &userId) {
        for (const KnowUser &u : know->tableView()->itemList())
            if (u.knowUserId == userId)
                return u.type;
        return QString();
    };
    EXPECT_TRUE(qmxtest::waitFor(
        [&] {
            return !know->contact()->isRunning() && !know->tableView()->isRequestOutstanding()
                && typeOf(plain.userId) == QLatin1String("mb") && typeOf(spoken.userId) == QLatin1String("mb");
        },
        kScreenMs))
        << "listed " << plain.userId.toStdString() << " as '" << typeOf(plain.userId).toStdString() << "', "
        << spoken.userId.toStdString() << " (" << written.toStdString() << ") as '" << typeOf(spoken.userId).toStdString()
        << "'";
    EXPECT_EQ(nav()->topViewController(), know) << "still the first visit";
    const qsizetype listed = know->tableView()->itemList().size();
    QStringList ids;
    for (const KnowUser &u : know->tableView()->itemList())
        ids << u.knowUserId;
    ids.removeDuplicates();
    EXPECT_EQ(ids.size(), listed) << "nobody is listed twice";
    EXPECT_NE(qmxtest::findByText(know, plain.name), nullptr) << "the row of " << plain.name.toStdString() << " is not shown";
    qmxtest::screenshot(window(), QStringLiteral("roads-friend-discovery-know-first-visit"));

    // On through the tags and the matching users to "完成".
    qmxtest::tap(qmxtest::findByObjectName(know, QStringLiteral("nextButton")));
    auto *tags = waitForTop<MyImpressionController>(QStringLiteral("MyImpressionController"));
    ASSERT_NE(tags, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(qmxtest::waitFor([tags] { return tags->bReqFinished() && !tags->tagData().isEmpty(); }, kScreenMs));
    chooseTags(tags, 3);
    ASSERT_FALSE(HasFatalFailure());
    qmxtest::tap(qmxtest::findByObjectName(tags, QStringLiteral("rightBtn")));
    auto *matches = waitForTop<FriendImpressionController>(QStringLiteral("FriendImpressionController"));
    ASSERT_NE(matches, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(qmxtest::waitFor([matches] { return matches->bReqFinished(); }, kScreenMs));
    // The people who share a chosen tag, each row with its "印象:…", every text readable.
    ASSERT_TRUE(qmxtest::waitFor([matches] { return !matches->tableView()->visibleCells().isEmpty(); }, kScreenMs))
        << "nobody matches the chosen tags";
    qmxtest::screenshot(window(), QStringLiteral("roads-friend-discovery-matching-people"));
    {
        const QRect rows(matches->tableView()->mapTo(window(), QPoint(0, 0)), matches->tableView()->size());
        int impressions = 0;
        for (const ShownText &text : shownTexts(window())) {
            if (!rows.contains(text.rect) || !text.enabled)
                continue;
            const qmxtest::TextOnBackground m = qmxtest::measureText(text.shown, text.withoutText);
            if (m.ink == 0)
                continue;
            impressions += text.text.startsWith(QStringLiteral("印象:"));
            EXPECT_GE(m.contrast, 4.5) << '"' << text.text.toStdString() << "\" " << m.text.name().toStdString() << " on "
                                       << m.background.name().toStdString();
        }
        EXPECT_GT(impressions, 0) << "no impression line was measured";
    }
    QWidget *finish = qmxtest::findByObjectName(matches, QStringLiteral("rightBtn"));
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(qobject_cast<QPushButton *>(finish)->text(), QStringLiteral("完成"));
    qmxtest::tap(finish);
    auto *home = waitForTop<HomeViewController>(QStringLiteral("HomeViewController"));
    ASSERT_NE(home, nullptr) << "on " << topName().toStdString();
    for (const char *step : {"FriendPhoneController", "FindKnowViewController", "MyImpressionController",
                             "FriendImpressionController"})
        EXPECT_FALSE(stackNames().contains(QLatin1String(step)))
            << step << " left under the home screen: " << stackNames().join(' ').toStdString();

    // Menu → 好友 → 邀请好友 → 可能认识的人 → 返回: back on the hub.
    readAnnouncement();
    ASSERT_FALSE(HasFatalFailure());
    tapAwayCoachMarks(home);
    ASSERT_FALSE(HasFatalFailure());
    openMenuItem(home, QStringLiteral("好友"));
    ASSERT_FALSE(HasFatalFailure());
    auto *friendList = waitForTop<FriendListController>(QStringLiteral("FriendListController"));
    ASSERT_NE(friendList, nullptr) << "on " << topName().toStdString();
    QWidget *invite = nullptr;
    ASSERT_TRUE(qmxtest::waitFor([&] { return (invite = qmxtest::findByText(friendList, QStringLiteral("邀请好友"))) != nullptr; },
                                 kScreenMs));
    qmxtest::tap(invite);
    auto *hub = waitForTop<FindMainController>(QStringLiteral("FindMainController"));
    ASSERT_NE(hub, nullptr) << "on " << topName().toStdString();
    QWidget *mayKnow = hub->entry(QStringLiteral("mayFriendBtn"));
    ASSERT_NE(mayKnow, nullptr);
    qmxtest::tap(mayKnow);
    auto *again = waitForTop<FindKnowViewController>(QStringLiteral("FindKnowViewController"));
    ASSERT_NE(again, nullptr) << "on " << topName().toStdString();
    EXPECT_EQ(nav()->viewControllers().indexOf(again), nav()->viewControllers().indexOf(hub) + 1)
        << "a new screen over the hub: " << stackNames().join(' ').toStdString();
    ASSERT_TRUE(qmxtest::waitFor([again] { return !again->tableView()->isRequestOutstanding(); }, kScreenMs));
    qmxtest::tap(qmxtest::findByObjectName(again, QStringLiteral("backButton")));
    EXPECT_NE(waitForTop<FindMainController>(QStringLiteral("FindMainController")), nullptr)
        << "back on " << topName().toStdString();
}

} // namespace
