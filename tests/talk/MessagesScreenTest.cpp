// The talk-show messages with the requests recorded: the first page from the start cursor, newer
// messages on top in the order the Part's pull gives them, older ones below, the stored top message,
// the toasts, one request at a time, where a tap goes, and playing a replied voice.
#include "HomeSupport.h"

#include "VoiceFileStore.h"
#include "talk/STMyMsgCell.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace talktest {
namespace {

using Requests = StockTalkRoomRequests;

// Builds one message as the server would send it. Entries in extra replace the defaults of the
// same key, so {{"tpType", "1"}} changes that field and leaves the rest; the id also ends the
// title.
QVariantMap message(const QString &id, const QString &time, QVariantMap extra = {})
{
    QVariantMap m{{"msgId", id},
                  {"msgTime", time},
                  {"title", QStringLiteral("消息") + id},
                  {"content", QStringLiteral("第一行<br/>第二行")},
                  {"tpType", "2"},
                  {"fromUid", "30001"},
                  {"pview", "StockTalkInfoController"},
                  {"params", QStringLiteral("{\"talkId\":\"301\",\"orderNum\":12}")}};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        m.insert(it.key(), it.value());
    return m;
}

// Wraps messages in a successful reply. page({}) is therefore a success with an empty list, which
// the screen treats differently from a refusal with success false.
QVariantMap page(const QVariantList &messages) { return {{"success", true}, {"myMsgList", messages}}; }

// Reads the id from the first row the table gives. A failed query and an empty table both come
// back as an empty string, so a caller cannot tell them apart.
QString storedTop()
{
    SqlQuery q(QStringLiteral("select msgId from StockTalkMyMsgRecord"));
    return q.exec() && q.next() ? q.text(QStringLiteral("msgId")) : QString();
}

class Messages : public HomeFixture {
protected:
    STMyMsgViewController *open()
    {
        return openByName<STMyMsgViewController>(QStringLiteral("STMyMsgViewController"));
    }
    // Lists the ids from the top row down. They come from the screen's data, not from its cells,
    // so no layout is needed first.
    static QStringList ids(const STMyMsgViewController *screen)
    {
        QStringList out;
        for (const StockTalkMyMsgItem &m : screen->tableData())
            out << m.msgId;
        return out;
    }
};

// One long sequence on a single screen: each step builds on the rows left by the one before, so
// the steps cannot be reordered or run alone.
TEST_F(Messages, PagesComeInOrderAndTheTopOneIsStored)
{
    STMyMsgViewController *screen = open();
    ASSERT_TRUE(screen);
    ASSERT_EQ(req->sent.size(), 1);
    EXPECT_EQ(req->sent.first().selector, Requests::GetMoreMyMsg);
    // The request carries the user, then a message id and a time as the cursor. Here it is the
    // fixed start pair; later pulls put the id and time of a row in the same two places.
    EXPECT_EQ(RecordingRoomRequests::texts(req->sent.first()), QStringList({me(), "0", "99999999999999"}));
    ASSERT_TRUE(req->answer(Requests::GetMoreMyMsg, page({message("9", "20261210100000"), message("8", "20261209100000")})));
    EXPECT_EQ(ids(screen), QStringList({"9", "8"}));
    EXPECT_EQ(storedTop(), QStringLiteral("9"));
    // The flag is already down once the first page has stored its top. The delete further on
    // checks that a later older page then leaves the table alone.
    EXPECT_FALSE(screen->bIsInsertSql());

    // Newer: the cursor is the first message; A, B, C come out C, B, A above it.
    screen->refreshTableHeaderDidTriggerRefresh(screen->refreshTableView()->headerView());
    ASSERT_EQ(req->of(Requests::MyMsg).size(), 1);
    EXPECT_EQ(RecordingRoomRequests::texts(req->of(Requests::MyMsg).first()), QStringList({me(), "9", "20261210100000"}));
    ASSERT_TRUE(req->answer(Requests::MyMsg, page({message("10", "20261211100000"), message("11", "20261211110000"),
                                                   message("12", "20261211120000")})));
    EXPECT_EQ(ids(screen), QStringList({"12", "11", "10", "9", "8"}));
    // The stored id follows the row now on top, which was the last one in the reply, not the
    // first.
    EXPECT_EQ(storedTop(), QStringLiteral("12"));

    // Older: the cursor is the last message; the store keeps the top after the first older page only.
    screen->refreshTableFooterDidTriggerRefresh(screen->refreshTableView()->footerView());
    // An answered request no longer counts in of(), so first() is the new pull with cursor 8 and
    // not the first page with its start cursor.
    EXPECT_EQ(RecordingRoomRequests::texts(req->of(Requests::GetMoreMyMsg).first()), QStringList({me(), "8", "20261209100000"}));
    // Empties the table so that a write would show. With 12 still stored, writing the same top
    // again would look just like writing nothing.
    SqlQuery(QStringLiteral("delete from StockTalkMyMsgRecord")).exec();
    ASSERT_TRUE(req->answer(Requests::GetMoreMyMsg, page({message("7", "20261208100000")})));
    EXPECT_EQ(ids(screen).last(), QStringLiteral("7"));
    EXPECT_TRUE(storedTop().isEmpty()) << "only the first older page stores the top";

    // Empty pages, refusals and failures: each its own toast, the list kept.
    struct Case {
        bool newer;
        QVariant reply; // invalid: failed
        QString toast;
    };
    // The last case sends a map where the list belongs. It counts as no messages, so it ends like
    // an empty newer page and adds no row 99.
    const QList<Case> cases = {
        {true, page({}), STMyMsgViewController::NewestText},
        {false, page({}), STMyMsgViewController::LastPageText},
        {true, QVariantMap{{"success", false}}, STMyMsgViewController::RefusedText},
        {false, QVariantMap{{"success", false}}, STMyMsgViewController::RefusedText},
        {true, QVariant(), STMyMsgViewController::NewerFailedText},
        {false, QVariant(), STMyMsgViewController::OlderFailedText},
        {true, QVariantMap{{"success", true}, {"myMsgList", QVariantMap{{"msgId", "99"}}}}, STMyMsgViewController::NewestText},
    };
    for (const Case &c : cases) {
        // Needed because neighbouring cases can expect the same text: the two refusals follow each
        // other, and a toast left from the first would let the second pass.
        clearToast();
        if (c.newer)
            screen->refreshTableHeaderDidTriggerRefresh(screen->refreshTableView()->headerView());
        else
            screen->refreshTableFooterDidTriggerRefresh(screen->refreshTableView()->footerView());
        const QString &selector = c.newer ? Requests::MyMsg : Requests::GetMoreMyMsg;
        if (c.reply.isValid())
            ASSERT_TRUE(req->answer(selector, c.reply));
        else
            ASSERT_TRUE(req->failOne(selector));
        EXPECT_EQ(toast(), c.toast) << (c.newer ? "newer " : "older ") << c.toast.toStdString();
        // The six rows are 12, 11, 10, 9, 8 and 7, unchanged by any of these replies.
        EXPECT_EQ(ids(screen).size(), 6);
        // Must be true again after a refusal or failure too, or the next case's pull would send
        // nothing and there would be no request to answer.
        EXPECT_TRUE(screen->bReqFinished());
    }
}

TEST_F(Messages, APullWhileAPageIsComingSendsNothingMore)
{
    STMyMsgViewController *screen = open();
    ASSERT_TRUE(screen);
    ASSERT_EQ(req->sent.size(), 1);
    screen->refreshTableHeaderDidTriggerRefresh(screen->refreshTableView()->headerView());
    screen->refreshTableFooterDidTriggerRefresh(screen->refreshTableView()->footerView());
    EXPECT_EQ(req->sent.size(), 1) << "the first page is still on its way";
    // A pull that sends nothing gets no reply to end it, so the table must not stay marked as
    // loading.
    EXPECT_FALSE(screen->refreshTableView()->bRDLoading);
    ASSERT_TRUE(req->answer(Requests::GetMoreMyMsg, page({message("9", "20261210100000")})));
    EXPECT_EQ(ids(screen), QStringList({"9"}));
    // An empty list pulls the first page again, from the start cursor.
    STMyMsgViewController *empty = nullptr;
    back();
    // Drops what the first screen recorded, so the counts below belong to the second one.
    req->sent.clear();
    empty = open();
    ASSERT_TRUE(req->answer(Requests::GetMoreMyMsg, page({})));
    EXPECT_TRUE(toast().isEmpty()) << "no last-page toast for an empty list";
    // The pull is for newer messages, yet the request expected is GetMoreMyMsg: with no first row
    // there is no cursor for MyMsg.
    empty->refreshTableHeaderDidTriggerRefresh(empty->refreshTableView()->headerView());
    ASSERT_EQ(req->of(Requests::GetMoreMyMsg).size(), 1);
    EXPECT_EQ(RecordingRoomRequests::texts(req->of(Requests::GetMoreMyMsg).first()), QStringList({me(), "0", "99999999999999"}));
}

TEST_F(Messages, RowsShowTheirTextsAndHeights)
{
    STMyMsgViewController *screen = open();
    ASSERT_TRUE(req->answer(Requests::GetMoreMyMsg,
                            page({message("3", "20261210100000"),
                                  message("2", "20261209100000", {{"tpType", "1"}, {"content", QStringLiteral("<b>不是标签</b>")}}),
                                  message("1", "20261208100000", {{"tpType", ""}, {"title", QString()}})})));
    qmxtest::wait(5);
    ui::TableView *table = screen->refreshTableView()->tableView();
    // qobject_cast gives null both for a missing cell and for one of another class, so the assert
    // below covers the two.
    auto *first = qobject_cast<STMyMsgCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    auto *second = qobject_cast<STMyMsgCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, 1)));
    ASSERT_TRUE(first && second);
    // tpType decides the layout: "2" has the avatar and content tag 102, "1" has no avatar and tag
    // 1102.
    EXPECT_TRUE(first->withAvatar());
    EXPECT_FALSE(second->withAvatar());
    EXPECT_EQ(ui::tag(first->contentLabel()), 102);
    EXPECT_EQ(ui::tag(second->contentLabel()), 1102);
    EXPECT_EQ(first->contentLabel()->text(), QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(second->contentLabel()->text(), QStringLiteral("<b>不是标签</b>")) << "shown as plain text";
    EXPECT_EQ(first->avatar()->userId(), QStringLiteral("30001"));
    for (int row = 0; row < 3; ++row) {
        const StockTalkMyMsgItem &item = screen->tableData().at(row);
        // The QSizeF is just a pair of text heights, one in width and one in height. Each is at
        // least 21, even for the null title in the third row, so a row is never lower than 21 + 21
        // + 38 = 80.
        const QSizeF h = STMyMsgCell::textHeights(item);
        EXPECT_GE(h.width(), 21);
        EXPECT_GE(h.height(), 21);
        EXPECT_DOUBLE_EQ(screen->heightForRowAtIndexPath(table, ui::IndexPath(0, row)), h.width() + h.height() + 38);
    }
    EXPECT_EQ(second->backgroundColor(), QColor(39, 39, 39)) << "odd rows are grey";
    EXPECT_NE(first->backgroundColor(), QColor(39, 39, 39));
}

TEST_F(Messages, ATapOpensOnlyARegisteredScreenWithItsParameters)
{
    struct Case {
        QString pview;
        QString opens; // empty: nothing opens
    };
    const QList<Case> cases = {{"StockTalkInfoController", "StockTalkInfoController"},
                               {"STInviteGuestViewController", "STInviteGuestViewController"},
                               {"NoSuchScreen", ""},
                               {"../x", ""},
                               {"", ""}};
    for (const Case &c : cases) {
        // The cache is shared and outlives the screen. Without this, msg_params from the first
        // case would still be there when the second expects none.
        QMXCache::shareQMXCache().setCache({});
        req->sent.clear();
        STMyMsgViewController *screen = open();
        ASSERT_TRUE(screen);
        ASSERT_TRUE(req->answer(Requests::GetMoreMyMsg, page({message("5", "20261210100000", {{"pview", c.pview}})})));
        screen->didSelectRowAtIndexPath(screen->refreshTableView()->tableView(), ui::IndexPath(0, 0));
        // Ends the push before the top screen is read.
        nav()->finishTransition();
        const QMXCache &cache = QMXCache::shareQMXCache();
        const QVariant params = cache.getValueFromModelDictionary(QStringLiteral("msg_params"), QStringLiteral("msg_params"));
        const QVariant invitation = cache.getValueFromModelDictionary(StockTalkDict, QStringLiteral("inviteGuestMsgItem"));
        if (c.opens.isEmpty()) {
            EXPECT_EQ(nav()->topViewController(), screen) << c.pview.toStdString();
            EXPECT_FALSE(params.isValid());
            EXPECT_FALSE(invitation.isValid());
        } else {
            EXPECT_EQ(topName(), c.opens);
            // The invitation screen gets the whole message under its own key, while the other gets
            // the params string unchanged under msg_params.
            if (c.pview == QLatin1String("STInviteGuestViewController")) {
                ASSERT_TRUE(invitation.canConvert<StockTalkMyMsgItem>());
                EXPECT_EQ(invitation.value<StockTalkMyMsgItem>().msgId, QStringLiteral("5"));
                EXPECT_FALSE(params.isValid());
            } else {
                EXPECT_EQ(params.toString(), QStringLiteral("{\"talkId\":\"301\",\"orderNum\":12}"));
            }
            // Closes the opened screen; the back() below closes the messages, so each case starts
            // from the same place.
            back();
        }
        back();
    }
}

TEST_F(Messages, ARepliedVoicePlaysStopsAndEnds)
{
    // %1 takes a number per row, so the three rows name different files: r3.mp3, r2.mp3 and
    // r1.mp3.
    const QString voiceParams = QStringLiteral("{\"issueId\":\"5001\",\"replyComment\":{\"content\":\"[qmx_voice]=r%1.mp3\",\"second\":4}}");
    STMyMsgViewController *screen = open();
    ASSERT_TRUE(req->answer(Requests::GetMoreMyMsg,
                            page({message("3", "20261210100000", {{"msgLevel", "3"}, {"params", voiceParams.arg(3)}}),
                                  message("2", "20261209100000", {{"msgLevel", "1"}, {"params", voiceParams.arg(2)}}),
                                  message("1", "20261208100000", {{"msgLevel", "3"}, {"params", voiceParams.arg(1)}})})));
    const QString cached = screen->tableData().at(0).voiceContent;
    ASSERT_FALSE(cached.isEmpty());
    // Stored under the row's own voiceContent, and for row 0 alone, which leaves row 2 to be
    // fetched.
    QMXCacheManager::storeDataForURL(VoiceFileStore::makeMp3(4), cached);

    // Level 1 plays nothing.
    screen->playRow(1);
    EXPECT_EQ(screen->curSelRow(), -1);
    // A cached voice plays at once; a second tap stops it.
    screen->playRow(0);
    // curSelRow is the row being played or fetched, and -1 when there is none.
    EXPECT_EQ(screen->curSelRow(), 0);
    ASSERT_TRUE(screen->player());
    EXPECT_TRUE(screen->player()->isPlaying());
    EXPECT_TRUE(screen->tableData().at(0).isPlaying);
    screen->playRow(0);
    EXPECT_EQ(screen->curSelRow(), -1);
    EXPECT_FALSE(screen->player());
    EXPECT_FALSE(screen->tableData().at(0).isPlaying);

    // One not in the cache is fetched; another row stops the first; a failed fetch simply ends.
    screen->playRow(0);
    screen->playRow(2);
    EXPECT_FALSE(screen->tableData().at(0).isPlaying);
    // The row is already the current one while its voice is still being fetched.
    EXPECT_EQ(screen->curSelRow(), 2);
    EXPECT_TRUE(screen->tableData().at(2).isDownloading);
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen->curSelRow() == -1; }, 5000)) << "nothing answers on port 1";
    EXPECT_FALSE(screen->tableData().at(2).isDownloading);
    EXPECT_FALSE(screen->tableData().at(2).isPlaying);
    EXPECT_TRUE(toast().isEmpty());

    // A voice that ends by itself clears its row; leaving the screen stops a playing one.
    screen->playRow(0);
    auto *player = static_cast<platform::TestAudioPlayer *>(screen->player());
    ASSERT_TRUE(player);
    // Moves the test player by 10, past the end of a voice made with 4, so the end comes without
    // waiting for it in real time.
    player->advance(10);
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen->curSelRow() == -1; }, 2000));
    EXPECT_FALSE(screen->tableData().at(0).isPlaying);
    screen->playRow(0);
    auto *last = static_cast<platform::TestAudioPlayer *>(screen->player());
    ASSERT_TRUE(last);
    // back() may delete the screen; the QPointer then turns null and the last check is skipped.
    const QPointer<STMyMsgViewController> alive(screen);
    back();
    // The player may be gone by now, so the pointer is only compared with the living ones and not
    // followed.
    EXPECT_FALSE(platform::TestAudioPlayer::alive().contains(last)) << "leaving stops and drops the voice";
    if (alive) {
        EXPECT_FALSE(alive->player());
    }
}

} // namespace
} // namespace talktest
