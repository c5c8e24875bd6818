#include "VoteFixture.h"

#include "vote/DivarazuDict.h"
#include "vote/DivarazuLoadingPage.h"
#include "vote/DivarazuVotePage.h"

#include "core/QMXBaseParserJson.h"

#include <QCoreApplication>
#include <QLabel>

namespace {

using votetest::VoteFixture;

class EntryScreenTest : public VoteFixture {
protected:
    DivarazuLoadingPage *openEntry(bool welcome)
    {
        // The flag has to be in the cache before the screen opens. With false nothing is written,
        // so a flag left by earlier code would still count.
        if (welcome)
            QMXCache::shareQMXCache().putValueToParamDictionary(ShowWelcomeImage, true, ShowWelcomeImage);
        return openFromCaller<DivarazuLoadingPage>(QStringLiteral("DivarazuLoadingPage"));
    }
    bool answered(DivarazuLoadingPage *entry)
    {
        return qmxtest::waitFor([entry] { return entry->requestFinished() || !entry->isProgressLoging(); }, 10000);
    }
};

TEST_F(EntryScreenTest, AnEarlyReplyWaitsForTheWelcomePictureALateOneRoutesAtOnce)
{
    signIn();
    // The reply comes at about 0.5 s: nothing opens before the picture's two seconds are over.
    DivarazuLoadingPage *entry = openEntry(true);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->welcomeView());
    EXPECT_FALSE(entry->canDragBack());
    // Opening the entry uses up the flag, so a later opening shows the picture only if the flag is
    // put again.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(ShowWelcomeImage, ShowWelcomeImage).isValid());
    // The reply is already in before the clock moves, so from here on only the picture's delay can
    // hold the route back.
    ASSERT_TRUE(qmxtest::waitFor([entry] { return entry->requestFinished(); }, 10000));
    clock->advanceTo(500);
    // One millisecond short of the deadline the entry must still be on top with its picture; the
    // step to 2000 then removes the picture and routes.
    clock->advanceTo(1999);
    nav()->finishTransition();
    EXPECT_EQ(stack().last(), "DivarazuLoadingPage");
    EXPECT_TRUE(entry->welcomeView());
    clock->advanceTo(2000);
    nav()->finishTransition();
    EXPECT_FALSE(entry->welcomeView());
    EXPECT_EQ(stack(), QStringList({"HomeViewController", "DivarazuLoadingPage", "DivarazuVotePage"}));
    auto *vote = qobject_cast<DivarazuVotePage *>(nav()->topViewController());
    ASSERT_TRUE(vote);
    EXPECT_TRUE(vote->tipsLabel()->text().contains(QStringLiteral("人参与投票")));
    // Going back to the root gives the second opening the same starting stack as the first.
    nav()->popToRootViewController(false);
    nav()->finishTransition();

    // The reply comes at about 3 s, after the picture: it routes as soon as it is in.
    standin().setReply(QStringLiteral("isSendView"), QVariantMap{{"success", true}, {"state", false}, {"tips", "晚到的提示"}}, 200, 300);
    DivarazuLoadingPage *late = openEntry(true);
    ASSERT_TRUE(late);
    // The clock already stands at 2000, so the picture's two seconds are counted from now and end
    // at 4000.
    clock->advanceTo(clock->now() + 2000);
    EXPECT_FALSE(late->welcomeView());
    // The picture is gone but the request is still open, which shows that the route below is set
    // off by the reply and not by the clock.
    EXPECT_FALSE(late->requestFinished());
    ASSERT_TRUE(qmxtest::waitFor([this] { return stack().last() == QLatin1String("DivarazuVotePage"); }, 10000));
    nav()->finishTransition();
    EXPECT_EQ(qobject_cast<DivarazuVotePage *>(nav()->topViewController())->tipsLabel()->text(), "晚到的提示");
}

struct ReplyCase {
    const char *name;
    QVariant reply;
    QString next;     // the screen opened, or "" for the failure path
    // Matters only for cases that lead to the vote screen: true expects the reply's tips there,
    // false the default text.
    bool tipsKey = false;
};

TEST_F(EntryScreenTest, RepliesRouteByStateAndKeepTheirKeys)
{
    signIn();
    // A missing "success" does not count as a refusal, but an explicit false wins even over a true
    // state. The text "true" and the number 1 count as voted, a null state as not voted, and a
    // reply that is not a map fails.
    const QList<ReplyCase> cases = {
        {"voted", QVariantMap{{"success", true}, {"state", true}, {"tips", "x"}}, "DivarazuVoteResultPage"},
        {"not voted", QVariantMap{{"success", true}, {"state", false}, {"tips", "今天12人投票"}}, "DivarazuVotePage", true},
        {"not voted, no tips", QVariantMap{{"success", true}, {"state", false}}, "DivarazuVotePage", false},
        {"state as text", QVariantMap{{"state", "true"}}, "DivarazuVoteResultPage"},
        {"state as number", QVariantMap{{"state", 1}}, "DivarazuVoteResultPage"},
        {"state null", QVariantMap{{"state", QVariant()}, {"tips", 12}}, "DivarazuVotePage", true},
        {"refused", QVariantMap{{"success", false}, {"state", true}}, ""},
        {"an array", QVariantList{1, 2}, ""},
        {"a text", QVariant("ok"), ""},
    };
    for (const ReplyCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with an empty cache, so keys left by the previous one cannot decide its
        // result.
        QMXCache::shareQMXCache().setCache({});
        standin().setReply(QStringLiteral("isSendView"), c.reply);
        // Without the welcome picture the route follows the reply.
        DivarazuLoadingPage *entry = openEntry(false);
        ASSERT_TRUE(entry);
        // Becomes null when the screen is destroyed, so the end of the loop can test for that
        // without touching a dangling pointer.
        QPointer<DivarazuLoadingPage> guard(entry);
        if (c.next.isEmpty()) {
            // The toast of an earlier case may still show: the reply's end is the progress going.
            ASSERT_TRUE(qmxtest::waitFor([entry] { return !entry->isProgressLoging(); }, 10000));
            EXPECT_EQ(toastText(), DivarazuLoadingPage::FailureText);
            // The return is due 1500 ms after the failure: at 1499 the entry must still be on top,
            // and one more millisecond takes it away.
            clock->advanceTo(clock->now() + 1499);
            nav()->finishTransition();
            EXPECT_EQ(stack().last(), "DivarazuLoadingPage");
            clock->advanceTo(clock->now() + 1);
            nav()->finishTransition();
            EXPECT_EQ(stack(), QStringList({"HomeViewController"}));
        } else {
            ASSERT_TRUE(qmxtest::waitFor([this, &c] { return stack().last() == c.next; }, 10000));
            nav()->finishTransition();
            EXPECT_EQ(stack(), QStringList({"HomeViewController", "DivarazuLoadingPage", c.next}));
            // The entry stays on the stack beneath the opened screen, so its pointer is still
            // valid here.
            EXPECT_FALSE(entry->isProgressLoging());
            if (c.next == QLatin1String("DivarazuVoteResultPage")) {
                EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(DivarazuDict, divarazu::VoteResultPageViewOfDate),
                          QVariant(QString("")));
            } else {
                // The vote screen took the tips and removed the key; without tips its own text stays.
                auto *vote = qobject_cast<DivarazuVotePage *>(nav()->topViewController());
                ASSERT_TRUE(vote);
                // The expected text goes through the parser too, so the numeric tips value 12 is
                // compared as a string.
                const QString expected = !c.tipsKey ? DivarazuVotePage::DefaultTips
                                                    : QMXBaseParserJson::stringParser(c.reply, QStringLiteral("tips"));
                EXPECT_EQ(vote->tipsLabel()->text(), expected);
                EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(DivarazuDict, divarazu::VotePageTips).isValid());
            }
            nav()->popToRootViewController(false);
            nav()->finishTransition();
        }
        // Freed, the entry drops the vote's model.
        QMXCache::shareQMXCache().putValueToParamDictionary(DivarazuDict, QStringLiteral("x"), QStringLiteral("leftover"));
        // Deferred deletions otherwise wait for control to return to a suitable event loop, so
        // they are delivered explicitly here. The leftover value must be planted first, since the
        // entry's destruction is what should clear it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(qmxtest::waitFor([&guard] { return guard.isNull(); }));
        EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(DivarazuDict, QStringLiteral("leftover")).isValid());
    }
}

TEST_F(EntryScreenTest, NoServerOrNoAnswerFailsAndTheDelayedBackSparesAGoneScreen)
{
    signIn();
    // A refused connection.
    pointBaseUrlsAt(1);
    DivarazuLoadingPage *entry = openEntry(false);
    ASSERT_TRUE(entry);
    ASSERT_TRUE(qmxtest::waitFor([this] { return toastText() == DivarazuLoadingPage::FailureText; }, 10000));
    EXPECT_FALSE(entry->isProgressLoging());
    // The user leaves before the 1.5 s are over: the delayed back must not take the caller away.
    nav()->popViewController(false);
    nav()->finishTransition();
    // The screen has to be destroyed before the clock passes the 1500 ms mark, so that the delayed
    // back comes due with its screen already gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    clock->advanceTo(clock->now() + 2000);
    nav()->finishTransition();
    EXPECT_EQ(stack(), QStringList({"HomeViewController"}));

    // A time-out.
    pointBaseUrlsAt(standin().httpPort());
    HttpQueue::shared().setTimeout(300);
    // The reply's delay of 3000 is far beyond the timeout of 300 set above, so the request ends
    // without its otherwise valid answer.
    standin().setReply(QStringLiteral("isSendView"), QVariantMap{{"success", true}, {"state", false}}, 200, 3000);
    entry = openEntry(false);
    ASSERT_TRUE(entry);
    // Confirms that the request is running; otherwise the next wait could succeed at once without
    // any timeout.
    ASSERT_TRUE(entry->isProgressLoging());
    ASSERT_TRUE(qmxtest::waitFor([entry] { return !entry->isProgressLoging(); }, 10000));
    EXPECT_EQ(toastText(), DivarazuLoadingPage::FailureText);
    clock->advanceTo(clock->now() + 1500);
    nav()->finishTransition();
    EXPECT_EQ(stack(), QStringList({"HomeViewController"}));
}

} // namespace
