// The friend request composer against the stand-in: where the target comes from and what each
// opener finds left in the parameter cache, the counting rule, the answers and the failures.
#include "account/RAAddFriendText.h"
#include "core/QMXCache.h"
#include "text/HPGrowingTextView.h"

#include "AccountSettingsFixture.h"

#include <QElapsedTimer>
#include <QLabel>

using namespace signin_test;

namespace {

class FriendRequestTest : public AccountSettingsFixture {
protected:
    QMXCache &cache() const { return QMXCache::shareQMXCache(); }

    RAAddFriendText *openComposer() { return open<RAAddFriendText>(QStringLiteral("RAAddFriendText")); }
    // Opened as the friend list opens it, for a target.
    RAAddFriendText *openFor(const QString &userId)
    {
        cache().putValueToParamDictionary(ChatDict, userId, RAAddFriendText::TargetKey);
        return openComposer();
    }
    void closeNow()
    {
        // For a composer that is still open, after a refusal or when nothing was sent; one whose
        // answer was handled closes by itself.
        nav()->popViewController(false);
        settle();
    }
    // Sends and waits until the answer (or failure) has been handled.
    void send(RAAddFriendText *screen)
    {
        qmxtest::tap(screen->sendBtn());
        // The button alone would not do as a signal: it comes back after a refusal or a network
        // failure, but stays disabled once an answer was handled, when isClosing() turns true
        // instead.
        qmxtest::waitFor([&] { return screen->sendBtn()->isEnabled() || screen->isClosing(); }, 5000);
    }
    QString addFriendOperation() const { return QStringLiteral("user/addfriend"); }
};

// Each row plants a target in one model and checks what opening the composer leaves there: the
// message model goes whole, ChatDict loses just the target key, and FindFriendModel keeps
// everything. Without a model the id is empty.
TEST_F(FriendRequestTest, TheTargetComesFromTheFirstModelHoldingOne)
{
    signInDemo();
    // This second key tells a removed model from a removed target key: it must survive in ChatDict
    // although the target there is gone.
    const QVariantMap others{{QStringLiteral("other"), QStringLiteral("kept")}};
    const struct {
        QString model;           // "" for none
        QVariant id;
        // An id stored as a number is expected as text: 10004 becomes "10004".
        QString expected;
        bool modelGone;          // the whole model removed
        bool keyGone;            // only the key removed
    } cases[] = {
        {RAAddFriendText::MessageParamsModel, QStringLiteral("10003"), QStringLiteral("10003"), true, true},
        {RAAddFriendText::MessageParamsModel, 10004, QStringLiteral("10004"), true, true},
        {ChatDict, QStringLiteral("10005"), QStringLiteral("10005"), false, true},
        {RAAddFriendText::FindFriendModel, QStringLiteral("10006"), QStringLiteral("10006"), false, false},
        {QString(), QVariant(), QString(), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model.toStdString());
        // Emptied for each row because FindFriendModel still holds "10006" after its own row, and
        // the last row, which expects no target, would pick that up.
        cache().setCache({});
        if (!c.model.isEmpty()) {
            cache().putValueToParamDictionaryModel(c.model, others);
            cache().putValueToParamDictionary(c.model, c.id, RAAddFriendText::TargetKey);
        }
        RAAddFriendText *screen = openComposer();
        EXPECT_EQ(screen->userId(), c.expected);
        if (!c.model.isEmpty()) {
            EXPECT_EQ(cache().cache().contains(c.model), !c.modelGone);
            EXPECT_EQ(cache().getValueFromModelDictionary(c.model, RAAddFriendText::TargetKey).isValid(), !c.keyGone);
            EXPECT_EQ(cache().getValueFromModelDictionary(c.model, QStringLiteral("other")).isValid(), !c.modelGone);
        }
        closeNow();
    }

    // The message centre's model comes before the friend list's, which is left alone then.
    cache().setCache({});
    cache().putValueToParamDictionary(ChatDict, QStringLiteral("10007"), RAAddFriendText::TargetKey);
    cache().putValueToParamDictionary(RAAddFriendText::MessageParamsModel, QStringLiteral("10008"),
                                      RAAddFriendText::TargetKey);
    RAAddFriendText *screen = openComposer();
    EXPECT_EQ(screen->userId(), QStringLiteral("10008"));
    EXPECT_EQ(cache().getValueFromModelDictionary(ChatDict, RAAddFriendText::TargetKey).toString(), QStringLiteral("10007"));
}

// A Chinese character counts as one and two Latin letters count as one, rounded up: 280 letters
// give 140 and are sent, 281 give 141 and are refused. The emoji, two UTF-16 units, adds one to
// the two characters before it, so that note counts 3.
TEST_F(FriendRequestTest, TheNoteIsCountedAndLimited)
{
    signInDemo();
    standin().setReply(addFriendOperation(), QVariantMap{{QStringLiteral("success"), true},
                                                         {QStringLiteral("message"), QStringLiteral("好友请求已发送")}});
    const struct {
        // The loop tests isNull and not isEmpty, so an erased note is a case of its own and not
        // taken for the untouched default.
        QString note; // null: the untouched default note
        qint64 count;
        QString refusal; // empty: sent
    } cases[] = {
        {QString(), 14, QString()},
        {QString(140, QChar(0x80A1)), 140, QString()},
        {QString(141, QChar(0x80A1)), 141, RAAddFriendText::TooLongText},
        {QString(280, QLatin1Char('a')), 140, QString()},
        {QString(281, QLatin1Char('a')), 141, RAAddFriendText::TooLongText},
        {QStringLiteral(""), 0, RAAddFriendText::EmptyText},
        {QStringLiteral("加我😀"), 3, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        clearToast();
        const int before = standin().requestCount(addFriendOperation());
        RAAddFriendText *screen = openFor(QStringLiteral("10002"));
        EXPECT_FALSE(screen->canDragBack());
        EXPECT_EQ(screen->textView()->text(), RAAddFriendText::DefaultNote);
        if (!c.note.isNull())
            screen->textView()->setText(c.note);
        EXPECT_EQ(screen->textView()->count(), c.count);
        // A prefix match, so what follows the number is left open; above 140 the label is not
        // checked.
        EXPECT_TRUE(screen->textNumLabel()->text().startsWith(QString::number(c.count)) || c.count > 140)
            << screen->textNumLabel()->text().toStdString();
        send(screen);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(standin().requestCount(addFriendOperation()), before + 1);
            const StandinRequest sent = standin().lastRequest(addFriendOperation());
            EXPECT_EQ(sent.field(QStringLiteral("content")), c.note.isNull() ? RAAddFriendText::DefaultNote : c.note);
            EXPECT_EQ(sent.field(QStringLiteral("ufId")), QStringLiteral("10002"));
            EXPECT_EQ(sent.field(QStringLiteral("userId")), demoUserId());
            EXPECT_FALSE(sent.hasField(QStringLiteral("method")));
            // A sent note closes the composer after its delay. The test stops here if that fails,
            // because the next row would open over a screen that stayed.
            ASSERT_TRUE(qmxtest::waitFor([&] { return stackTop() != QStringLiteral("RAAddFriendText"); }, 3000));
            settle();
        } else {
            EXPECT_EQ(toastText(), c.refusal);
            // An unchanged count shows that the refusal was made on the screen, before any request
            // left.
            EXPECT_EQ(standin().requestCount(addFriendOperation()), before);
            EXPECT_TRUE(screen->sendBtn()->isEnabled());
            closeNow();
        }
    }
}

// The rows depend on their order: the first records a request to the stranger and the second
// repeats it to get the "already sent" answer. Canned rows bypass the route, so nothing is
// recorded even when they report success. Refusals and malformed answers close the composer just
// as a success does.
TEST_F(FriendRequestTest, EveryServerAnswerIsShownAndClosesAfterOneSecond)
{
    signInDemo();
    const QString me = demoUserId();
    const QString friendId = friend_index::friendsOf(*m_accounts, me).value(0);
    // value(0) is empty for a user without friends, and the "already friends" row would then have
    // no friend to ask.
    ASSERT_FALSE(friendId.isEmpty());
    // Someone who is no friend and has not asked first (the second demo account has).
    StandinAccount strangerAccount;
    strangerAccount.userAccount = QStringLiteral("13700137000");
    strangerAccount.name = QStringLiteral("路人甲");
    const QString stranger = m_accounts->addAccount(strangerAccount);
    const struct {
        QString target;
        // Raw bytes allow answers of the wrong shape: "success" as text, a null message, an array
        // in place of an object. These end in FailedText, while a message with markup must appear
        // letter for letter.
        QByteArray canned; // empty: the stand-in's own route answers
        QString toast;
        bool recorded;
    } cases[] = {
        {stranger, {}, QStringLiteral("好友请求已发送"), true},
        {stranger, {}, QStringLiteral("已发送过好友请求，请等待对方验证"), false},
        {me, {}, QStringLiteral("不能添加自己为好友"), false},
        {friendId, {}, QStringLiteral("你们已经是好友了"), false},
        {QStringLiteral("../10002/x"), {}, QStringLiteral("该用户不存在"), false},
        {stranger, R"({"success":false})", RAAddFriendText::FailedText, false},
        {stranger, R"({"success":"false","message":null})", RAAddFriendText::FailedText, false},
        {stranger, R"({"success":true,"message":"<b>已发送</b>"})", QStringLiteral("<b>已发送</b>"), false},
        {stranger, R"([1,2])", RAAddFriendText::FailedText, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.toast.toStdString());
        if (c.canned.isEmpty())
            standin().clearReply(addFriendOperation());
        else
            standin().setReply(addFriendOperation(), c.canned);
        clearToast();
        const qsizetype before = sentBy(me).size();
        RAAddFriendText *screen = openFor(c.target);
        QElapsedTimer sinceSend;
        // Started before the tap, so the time the answer took is counted too. That only lengthens
        // the measured time, and the lower bound checked below still holds.
        sinceSend.start();
        send(screen);
        EXPECT_EQ(toastText(), c.toast);
        // Also shows that the path-like target "../10002/x" reaches the server unaltered.
        EXPECT_EQ(standin().lastRequest(addFriendOperation()).field(QStringLiteral("ufId")), c.target);
        EXPECT_EQ(sentBy(me).size(), before + (c.recorded ? 1 : 0));
        // No way out while it closes.
        EXPECT_TRUE(screen->isClosing());
        EXPECT_FALSE(screen->backBtn()->isEnabled());
        EXPECT_FALSE(screen->sendBtn()->isEnabled());
        EXPECT_FALSE(screen->canDragBack());
        // Called directly because a disabled button takes no click: the handler itself has to
        // refuse while the screen is closing.
        screen->goBackPressed();
        EXPECT_EQ(stackTop(), QStringLiteral("RAAddFriendText"));
        ASSERT_TRUE(qmxtest::waitFor([&] { return stackTop() != QStringLiteral("RAAddFriendText"); }, 3000));
        // Not before 1.0 s (a coarse timer may fire up to 5 % early); a loaded machine may take longer.
        EXPECT_GE(sinceSend.elapsed(), RAAddFriendText::CloseDelayMs * 95 / 100) << "not before 1.0 s";
        settle();
    }
    ASSERT_FALSE(sentBy(me).isEmpty());
    // sentBy lists the oldest first, so this is the request of the first row, sent with the note
    // left as it was.
    EXPECT_EQ(sentBy(me).first().other, stranger);
    EXPECT_EQ(sentBy(me).first().content, RAAddFriendText::DefaultNote);
}

// Two sends that do not get through, one without a target and one without a reachable server. Both
// leave the composer open, and after the network failure the same screen sends the typed note once
// the server is back.
TEST_F(FriendRequestTest, WithoutATargetOrAServerTheNoteStays)
{
    signInDemo();
    RAAddFriendText *screen = openComposer();
    screen->textView()->setText(QStringLiteral("我是老王"));
    send(screen);
    EXPECT_EQ(toastText(), RAAddFriendText::FailedText);
    // A missing target is caught before any request is made, although the toast is the one used
    // for a failed answer.
    EXPECT_EQ(standin().requestCount(addFriendOperation()), 0);
    EXPECT_FALSE(screen->isClosing());
    closeNow();

    // Someone who is no friend and has not asked first (the second demo account has).
    StandinAccount strangerAccount;
    strangerAccount.userAccount = QStringLiteral("13700137000");
    strangerAccount.name = QStringLiteral("路人甲");
    screen = openFor(m_accounts->addAccount(strangerAccount));
    screen->textView()->setText(QStringLiteral("我是老王"));
    pointBaseUrlsAt(1);
    clearToast();
    send(screen);
    EXPECT_EQ(toastText(), RAAddFriendText::NetworkText);
    EXPECT_TRUE(screen->sendBtn()->isEnabled());
    EXPECT_TRUE(screen->backBtn()->isEnabled());
    EXPECT_FALSE(screen->isClosing());
    EXPECT_EQ(screen->textView()->text(), QStringLiteral("我是老王"));
    // Waits past the closing delay, because a close started by the failure would only show on the
    // stack by then.
    qmxtest::wait(RAAddFriendText::CloseDelayMs + 200);
    EXPECT_EQ(stackTop(), QStringLiteral("RAAddFriendText"));
    // Another try once the server is back.
    pointBaseUrlsAt(standin().httpPort());
    send(screen);
    EXPECT_EQ(toastText(), QStringLiteral("好友请求已发送"));
    ASSERT_FALSE(sentBy(demoUserId()).isEmpty());
    // The retry must carry the note typed before the failure, not the default one.
    EXPECT_EQ(sentBy(demoUserId()).last().content, QStringLiteral("我是老王"));
}

// Checks that a picture of the window was produced; its content is not compared with anything.
TEST_F(FriendRequestTest, Screenshot)
{
    signInDemo();
    openFor(QStringLiteral("10002"));
    EXPECT_FALSE(qmxtest::screenshot(m_delegate->window(), QStringLiteral("account_add_friend_text")).isEmpty());
}

} // namespace
