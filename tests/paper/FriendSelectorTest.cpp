// The reader friend selector with the in-process stand-in: the groups split by the readers' ids
// (unknown ids skipped, readers' order kept), no readers, choices across the groups on equal rows,
// the ids sent readers first, the chat opened by its id, a reply without one, and the failures.
#include "PaperFixture.h"

#include "ChatStandin.h"
#include "HomePollRoutes.h"
#include "VoiceFileStore.h"
#include "chat/ChatSQLModel.h"
#include "paper/NPFriendSelector.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "toolkit/ReceiversDisplayView.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace papertest;

namespace {

const QString kSelectorChatOp = QStringLiteral("addWithChat");
const QString kSelectorFriendsOp = QStringLiteral("viewFriendsWithCache");

class FriendSelector : public PaperFixture {
protected:
    void SetUp() override
    {
        PaperFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        installHomePollRoutes(standin(), accounts, market);
        installChatStandin(standin(), accounts, std::make_shared<VoiceFileStore>());
        ui::ScreenRegistry::instance().add<NPFriendSelector>(QStringLiteral("NPFriendSelector"));
        me = signIn();
    }
    void TearDown() override
    {
        ui::ScreenRegistry::instance().remove(QStringLiteral("NPFriendSelector"));
        PaperFixture::TearDown();
    }
    // A selector presented over a host screen, with readers.
    NPFriendSelector *present(const QString &readers)
    {
        host = new PaperStandInScreen;
        nav()->pushViewController(host, false);
        nav()->finishTransition();
        auto *selector = new NPFriendSelector;
        selector->setUserids(readers);
        selector->setGetFriendParams(QString(), QStringLiteral("[]"));
        selector->presentWithSuperview(host);
        answered(selector);
        qmxtest::waitForAnimations(host);
        return selector;
    }
    static bool answered(NPFriendSelector *s)
    {
        return qmxtest::waitFor([s] { return s->bReqFinished() && !s->isProgressLoging(); }, 10000);
    }
    static QStringList ids(const QList<FriendBaseItem> &list)
    {
        QStringList out;
        for (const FriendBaseItem &f : list)
            out << f.userId;
        return out;
    }
    QPushButton *check(NPFriendSelector *s, int section, int row) const
    {
        ui::TableView *t = s->fTableView();
        t->scrollToRowAtIndexPath(ui::IndexPath(section, row), ui::TableView::ScrollPosition::Middle, false);
        ui::TableViewCell *cell = t->cellForRowAtIndexPath(ui::IndexPath(section, row));
        return cell ? static_cast<QPushButton *>(ui::viewWithTag(cell->contentView(), NPFriendSelector::CheckTag)) : nullptr;
    }
    QString me;
    PaperStandInScreen *host = nullptr;
};

TEST_F(FriendSelector, ReadersFirstInTheirOrderAndChoicesOnEqualRows)
{
    // The first load stores the friends (nothing was stored).
    NPFriendSelector *s = present(QString());
    ASSERT_TRUE(s);
    EXPECT_EQ(standin().requestCount(kSelectorFriendsOp), 1);
    const QStringList all = ids(s->outTableData());
    ASSERT_GE(all.size(), 3);
    EXPECT_TRUE(s->inTableData().isEmpty());
    EXPECT_EQ(all, ids(ChatSQLModel::selectFriendBaseList(me)));

    // Readers: the third and the first friend, an unknown id between them.
    s->setUserids(all.at(2) + ",999999," + all.at(0));
    s->apperMethods();
    EXPECT_EQ(standin().requestCount(kSelectorFriendsOp), 1);
    EXPECT_EQ(ids(s->inTableData()), (QStringList{all.at(2), all.at(0)}));
    QStringList rest = all;
    rest.removeAt(2);
    rest.removeAt(0);
    EXPECT_EQ(ids(s->outTableData()), rest);
    qmxtest::screenshot(host, QStringLiteral("paper_friend_selector"));

    // Row 0 of the non-readers, then row 0 and row 1 of the readers: three entries.
    QPushButton *other = check(s, 1, 0);
    ASSERT_TRUE(other);
    emit other->pressed();
    emit check(s, 0, 0)->pressed();
    emit check(s, 0, 1)->pressed();
    EXPECT_EQ(s->receiversDisView()->sendedObjects().size(), 3);
    EXPECT_EQ(check(s, 0, 0)->property("backgroundImage").toString(), NPFriendSelector::CheckImage);
    // Undoing the reader on row 0 leaves the non-reader on row 0 chosen.
    emit check(s, 0, 0)->pressed();
    EXPECT_EQ(s->receiversDisView()->sendedObjects().size(), 2);
    EXPECT_TRUE(s->outTableData().first().bSelected);
    EXPECT_EQ(check(s, 0, 0)->property("backgroundImage").toString(), NPFriendSelector::UncheckImage);

    s->rightButtonClicked();
    ASSERT_TRUE(qmxtest::waitFor([this] { return standin().requestCount(kSelectorChatOp) == 1; }, 10000));
    // Readers first, whatever the order of choosing.
    EXPECT_EQ(standin().lastRequest(kSelectorChatOp).field("userIds"), me + "," + all.at(0) + "," + rest.at(0));
    ASSERT_TRUE(qmxtest::waitFor([] {
        return !QMXCache::shareQMXCache().getValueFromModelDictionary(ChatDict, "chatTopicId").toString().isEmpty();
    }, 10000));
    EXPECT_TRUE(s->receiversDisView()->sendedObjects().isEmpty());
    EXPECT_FALSE(s->outTableData().first().bSelected);
    delete s;
}

TEST_F(FriendSelector, NothingChosenNoChatIdAndFailures)
{
    NPFriendSelector *s = present(QString());
    ASSERT_TRUE(s);
    ASSERT_FALSE(s->outTableData().isEmpty());
    s->rightButtonClicked();
    EXPECT_EQ(toastText(), NPFriendSelector::ChooseText);
    EXPECT_EQ(standin().requestCount(kSelectorChatOp), 0);

    // A reply without a chat id opens nothing; the choice is cleared all the same.
    standin().setReply(kSelectorChatOp, QVariantMap{{"success", true}});
    emit check(s, 1, 0)->pressed();
    s->rightButtonClicked();
    ASSERT_TRUE(qmxtest::waitFor([s] { return s->receiversDisView()->sendedObjects().isEmpty(); }, 10000));
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(ChatDict, "chatTopicId").isValid());

    // The friend list cannot be had: the groups keep what the store gave.
    standin().setReply(kSelectorFriendsOp, QByteArray("down"), 503);
    const int before = int(s->outTableData().size());
    s->refreshButtonClicked();
    ASSERT_TRUE(qmxtest::waitFor([this] { return toastText() == NPFriendSelector::FriendsFailedText; }, 10000));
    EXPECT_EQ(s->outTableData().size(), before);

    // A direct chat that fails tells the host.
    struct Host : NPFriendSelectorDelegate {
        QStringList said;
        void NPFriendShowHud() override { said << "show"; }
        void NPFriendHideHud() override { said << "hide"; }
        void NPFriendShowToast(const QString &text) override { said << text; }
    } hostDelegate;
    s->setDelegate(&hostDelegate);
    standin().setReply(kSelectorChatOp, QByteArray("down"), 503);
    s->chatWithHimByUserId(s->outTableData().first().userId, QString());
    ASSERT_TRUE(qmxtest::waitFor([&hostDelegate] { return hostDelegate.said.size() == 3; }, 10000));
    EXPECT_EQ(hostDelegate.said, (QStringList{"show", "hide", NPFriendSelector::ChatFailedText}));
    s->setDelegate(nullptr);
    delete s;
}

TEST(FriendSelectorText, DescriptionsAndJoinedIds)
{
    EXPECT_EQ(NPFriendSelector::descriptionText("null"), "");
    EXPECT_EQ(NPFriendSelector::descriptionText("(null)"), "");
    EXPECT_EQ(NPFriendSelector::descriptionText("稳健"), "稳健");
    NPFriendSelector s;
    FriendBaseItem a, b;
    a.userId = "7";
    b.userId = "9";
    s.combineUserIdByArray({a, b});
    EXPECT_EQ(s.userids(), "7,9");
    s.combineUserIdByArray({});
    EXPECT_EQ(s.userids(), "");
    EXPECT_NE(NPFriendSelector::stripKey(0, 1), NPFriendSelector::stripKey(1, 1));
}

} // namespace
