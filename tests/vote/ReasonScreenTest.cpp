#include "VoteFixture.h"

#include "vote/DivarazuDict.h"
#include "vote/DivarazuPredictPage.h"
#include "vote/DivarazuVotePage.h"

#include "text/HPGrowingTextView.h"

#include <QLabel>
#include <QPushButton>

namespace {

using votetest::VoteFixture;

class ReasonScreenTest : public VoteFixture {
protected:
    // The direction has to be in the cache before the page opens, because the page takes it from
    // there and removes it. An invalid variant leaves the cache alone, which is how a test opens
    // the page with no direction at all.
    DivarazuPredictPage *openReason(const QVariant &predict)
    {
        if (predict.isValid())
            divarazu::putDivarazuValue(divarazu::PredictPagePredict, predict);
        return openFromCaller<DivarazuPredictPage>(QStringLiteral("DivarazuPredictPage"));
    }
    // Replaces the whole text, so an empty string clears it. The view becomes first responder
    // first, which gives a later endEditing() an editing session to end.
    static void type(DivarazuPredictPage *page, const QString &text)
    {
        page->textView()->becomeFirstResponder();
        page->textView()->setText(text);
    }
    static void endEditing(DivarazuPredictPage *page) { page->textView()->resignFirstResponder(); }
    static QMap<QString, QString> fieldsOf(const StandinRequest &r) { return r.fields(); }
};

TEST_F(ReasonScreenTest, TheDirectionTitlesTheInput)
{
    struct Case {
        QVariant predict;
        QString title;
        QString vote;
    };
    // An unknown word and a missing value must land in the same neutral state, dashes for the
    // title and an empty vote, and must not fall back to rise or drop.
    for (const Case &c : {Case{divarazu::MarketRise, "看涨理由:", "1"}, Case{divarazu::MarketDrop, "看跌理由:", "0"},
                          Case{QStringLiteral("sideways"), "---", ""}, Case{QVariant(), "---", ""}}) {
        DivarazuPredictPage *page = openReason(c.predict);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->titleLabel()->text(), c.title);
        EXPECT_EQ(page->vote(), c.vote);
        // A direction left in the cache would reach a later page that was opened without one, as
        // the last case is.
        EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(DivarazuDict, divarazu::PredictPagePredict).isValid());
        EXPECT_FALSE(page->shareButton()->isEnabled());
        EXPECT_EQ(page->markPicture(), DivarazuPredictPage::MarkOff);
        EXPECT_EQ(page->textView()->placeHolder(), DivarazuPredictPage::PlaceHolder);
        nav()->popViewController(false);
        nav()->finishTransition();
    }
}

TEST_F(ReasonScreenTest, TheShareMarkFollowsTypingUntilTheUserTakesIt)
{
    enum Step { Type, Clear, End, Tap };
    // One step and the state expected right after it.
    struct Press {
        Step step;
        bool share;
        bool enabled;
    };
    struct Case {
        const char *name;
        QList<Press> presses;
    };
    // The state moves at End and not while typing. In the second list Clear still reads on and
    // enabled, and only the End after it gives off and disabled. Once Tap has been used, a later
    // End with text enables the button but no longer switches the mark on, so the last list
    // finishes with false, true.
    const QList<Case> cases = {
        {"typing and ending switches it on", {{Type, false, false}, {End, true, true}}},
        {"clearing switches it off again", {{Type, false, false}, {End, true, true}, {Clear, true, true}, {End, false, false}}},
        {"pressing takes it over",
         {{Type, false, false}, {End, true, true}, {Tap, false, true}, {Type, false, true}, {End, false, true}}},
        {"after a press, clearing disables and typing only enables",
         {{Type, false, false}, {End, true, true}, {Tap, false, true}, {Tap, true, true}, {Clear, true, true},
          {End, false, false}, {Type, false, false}, {End, false, true}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DivarazuPredictPage *page = openReason(divarazu::MarketRise);
        ASSERT_TRUE(page);
        int i = 0;
        for (const Press &p : c.presses) {
            switch (p.step) {
            case Type: type(page, QStringLiteral("看好银行股")); break;
            case Clear: type(page, QString()); break;
            case End: endEditing(page); break;
            case Tap: qmxtest::tap(page->shareButton()); break;
            }
            EXPECT_EQ(page->isShare(), p.share) << "step " << i;
            EXPECT_EQ(page->shareButton()->isEnabled(), p.enabled) << "step " << i;
            // The picture follows the share flag and not the enabled state: after the first Tap
            // the button is enabled and still shows MarkOff.
            EXPECT_EQ(page->markPicture(), p.share ? DivarazuPredictPage::MarkOn : DivarazuPredictPage::MarkOff) << "step " << i;
            ++i;
        }
        nav()->popViewController(false);
        nav()->finishTransition();
    }
}

TEST_F(ReasonScreenTest, SendingTrimsChecksTheLimitAndSendsOnce)
{
    signIn(AccountStore::NewDemoAccount);
    struct Case {
        const char *name;
        QString typed;
        QString written; // the text in the input after the press
        QString sent;    // the reason sent, or null when nothing is sent
    };
    // Exactly at the limit. One Latin letter more is refused, so letters count towards it as
    // Chinese characters do.
    const QString cjk140(140, QChar(0x4E2D));
    // A null `sent` means that no request is expected. A non-null one, even when empty, means that
    // the vote goes out, so blanks and the untouched placeholder still vote, just without a
    // reason.
    const QList<Case> cases = {
        {"trimmed", QStringLiteral("  看好银行股\n"), QStringLiteral("看好银行股"), QStringLiteral("看好银行股")},
        {"only blanks", QStringLiteral(" \n \n"), QString(), QString("")},
        {"the placeholder", DivarazuPredictPage::PlaceHolder, DivarazuPredictPage::PlaceHolder, QString("")},
        {"141 counted", cjk140 + "a", cjk140 + "a", QString()},
        {"140 counted", cjk140, cjk140, cjk140},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A refused vote keeps the page open, so its text can be read after the presses and every
        // case leaves the same stack behind. An accepted vote would move on to the result page.
        standin().setReply(QStringLiteral("addDapanView"), QVariantMap{{"success", false}, {"message", "测试"}});
        standin().clearRequestLog();
        DivarazuPredictPage *page = openReason(divarazu::MarketDrop);
        ASSERT_TRUE(page);
        type(page, c.typed);
        // Two quick presses: one request.
        qmxtest::tap(page->sendButton());
        qmxtest::tap(page->sendButton());
        EXPECT_EQ(page->textView()->text(), c.written);
        if (c.sent.isNull()) {
            EXPECT_EQ(toastText(), DivarazuPredictPage::TooLongText);
            EXPECT_TRUE(page->isSendIdle());
            // Gives a request sent by mistake the time to reach the log before the count of zero
            // is read.
            qmxtest::wait(100);
            EXPECT_EQ(standin().requestCount(QStringLiteral("addDapanView")), 0);
        } else {
            ASSERT_TRUE(qmxtest::waitFor([page] { return page->isSendIdle(); }, 10000));
            EXPECT_EQ(standin().requestCount(QStringLiteral("addDapanView")), 1);
            const QMap<QString, QString> f = fieldsOf(standin().lastRequest(QStringLiteral("addDapanView")));
            EXPECT_EQ(f.value("viewMessage"), c.sent);
            EXPECT_EQ(f.value("viewType"), "0");
            EXPECT_EQ(f.value("haveImg"), "0");
            EXPECT_EQ(f.value("userId"), MarketVoteStandin::SecondDemoUser);
        }
        nav()->popViewController(false);
        nav()->finishTransition();
    }
}

TEST_F(ReasonScreenTest, AVoteWithTheMarkPublishesThePostFirstAndOpensTheResult)
{
    signIn(AccountStore::NewDemoAccount);
    standin().clearRequestLog();
    DivarazuPredictPage *page = openReason(divarazu::MarketRise);
    ASSERT_TRUE(page);
    // Markup, quotes and a character that takes two UTF-16 units: escaping or cutting anywhere on
    // the way would show in the comparisons below.
    const QString reason = QStringLiteral("<b>成交量</b>放大 \"放量\" 🚀");
    type(page, reason);
    endEditing(page);
    ASSERT_TRUE(page->isShare());
    qmxtest::tap(page->sendButton());
    ASSERT_TRUE(qmxtest::waitFor([this] { return stack().last() == QLatin1String("DivarazuVoteResultPage"); }, 10000));
    nav()->finishTransition();
    EXPECT_EQ(stack(), QStringList({"HomeViewController", "DivarazuPredictPage", "DivarazuVoteResultPage"}));
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(DivarazuDict, divarazu::VoteResultPageViewOfDate), QVariant(QString("")));
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(DivarazuDict, divarazu::VoteResultPageVotePage), QVariant(QString("votePage")));

    // The post went out before the vote, with the card's fields.
    const QList<StandinRequest> log = standin().requestLog();
    // The post is recognised by its `stype` field and the vote by its operation name; -1 stands
    // for not found.
    qsizetype post = -1, vote = -1;
    for (qsizetype i = 0; i < log.size(); ++i) {
        if (log.at(i).field(QStringLiteral("stype")) == QLatin1String("divarazu"))
            post = i;
        if (log.at(i).operation == QLatin1String("addDapanView"))
            vote = i;
    }
    // Without this check a missing post would pass the order test, since -1 is less than any
    // index.
    ASSERT_GE(post, 0);
    ASSERT_GE(vote, 0);
    EXPECT_LT(post, vote);
    const QMap<QString, QString> p = log.at(post).fields();
    EXPECT_EQ(p.value("say"), QStringLiteral("明天的大盘我看涨。理由:\"%1\" #zir#").arg(reason));
    EXPECT_EQ(p.value("title"), "zir");
    EXPECT_EQ(p.value("content"), "快来和我一起参与投票吧！");
    EXPECT_EQ(p.value("params"), "{}");
    EXPECT_EQ(p.value("pkg"), "com.pellum.divarazu");
    EXPECT_EQ(p.value("cls"), "com.pellum.divarazu.MainActivity");
    EXPECT_EQ(p.value("pview"), "DivarazuLoadingPage");
    EXPECT_EQ(p.value("userId"), MarketVoteStandin::SecondDemoUser);
    // The vote and its reason are stored unchanged.
    EXPECT_EQ(votes->voteOf(MarketVoteStandin::SecondDemoUser, QDate(2026, 3, 11)), "1");
    EXPECT_EQ(votes->votesOf(QDate(2026, 3, 11)).last().message, reason);
}

TEST_F(ReasonScreenTest, ARefusedOrFailedVoteKeepsTheTextAndPostsOnlyOnce)
{
    signIn(AccountStore::NewDemoAccount);
    struct Case {
        const char *name;
        QVariant reply; // invalid: no server
        QString toast;
    };
    // A message made of blanks counts as no message, so the second case expects the general
    // failure text.
    const QList<Case> cases = {
        {"refused with a message", QVariantMap{{"success", false}, {"message", "今天你已经投过票了"}}, "今天你已经投过票了"},
        {"refused without one", QVariantMap{{"success", false}, {"message", "  "}}, DivarazuPredictPage::FailureText},
        {"no server", QVariant(), DivarazuPredictPage::FailureText},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        standin().clearRequestLog();
        if (c.reply.isValid())
            standin().setReply(QStringLiteral("addDapanView"), c.reply);
        DivarazuPredictPage *page = openReason(divarazu::MarketDrop);
        ASSERT_TRUE(page);
        type(page, QStringLiteral("先观望"));
        endEditing(page);
        // The server is taken away only after the page is open and filled in, so the failure hits
        // the sending alone. The address is set back before the next case.
        if (!c.reply.isValid())
            pointBaseUrlsAt(1);
        // The second attempt shows that the page has recovered from the first and can send again
        // with the same text.
        for (int attempt = 0; attempt < 2; ++attempt) {
            qmxtest::tap(page->sendButton());
            ASSERT_TRUE(qmxtest::waitFor([page] { return page->isSendIdle(); }, 10000));
            EXPECT_EQ(toastText(), c.toast);
            EXPECT_FALSE(page->isProgressLoging());
            EXPECT_TRUE(page->sendButton()->isEnabled());
            EXPECT_EQ(page->textView()->text(), "先观望");
            EXPECT_EQ(stack().last(), "DivarazuPredictPage");
        }
        pointBaseUrlsAt(standin().httpPort());
        // Without a server nothing reaches the log, so only the refused cases can be counted. Two
        // presses give two votes but one post: the retry must not publish the post again.
        if (c.reply.isValid()) {
            int posts = 0;
            for (const StandinRequest &r : standin().requestLog())
                posts += r.field(QStringLiteral("stype")) == QLatin1String("divarazu");
            EXPECT_EQ(posts, 1);
            EXPECT_EQ(standin().requestCount(QStringLiteral("addDapanView")), 2);
        }
        nav()->popViewController(false);
        nav()->finishTransition();
    }
}

TEST_F(ReasonScreenTest, ThePostsTextForEachDirection)
{
    // An empty reason drops the whole quoted part, and a direction that is neither "1" nor "0"
    // becomes dashes while the reason stays.
    EXPECT_EQ(DivarazuPredictPage::postText("1", ""), "明天的大盘我看涨。 #zir#");
    EXPECT_EQ(DivarazuPredictPage::postText("0", "量能不足"), "明天的大盘我看跌。理由:\"量能不足\" #zir#");
    EXPECT_EQ(DivarazuPredictPage::postText("", "x"), "明天的大盘我看--。理由:\"x\" #zir#");
}

} // namespace
