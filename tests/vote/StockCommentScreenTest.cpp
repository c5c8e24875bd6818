// One stock of a stock-pick vote with its voters and comments, against the in-process stand-in:
// how the page is entered, the first demo account reading, replying in text and voice and deleting
// on a stock of a vote it voted in, the reply's target and the send rules, paging, and replies of
// odd shapes, failures and time-outs of every request.
#include "StockPickFixture.h"

#include "VoiceFileStore.h"
#include "core/QMXScrollView.h"
#include "friends/CappedPictureView.h"
#include "net/HttpQueue.h"
#include "platform/ActionSheet.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioRecorder.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "text/HPGrowingTextView.h"
#include "text/RCLabel.h"
#include "text/SendMsgAndFaceView.h"
#include "toolkit/QMXHeadView.h"
#include "voice/QMXRecordView.h"
#include "voice/QMXVoice.h"
#include "voice/QMXVoicePlayView.h"
#include "vote/PickDetailViewController.h"
#include "vote/RoraduroVotersViewController.h"
#include "vote/Screens.h"
#include "vote/StockCommentCells.h"
#include "vote/VoteCommentViewController.h"
#include "vote/VoterTile.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <tuple>

#include <gtest/gtest.h>

namespace stockpick_comments {

using votetest::StockPickFixture;

// The account that SetUp signs in. Comments with this userId are the ones the page may delete, so
// the canned lists use it for the user's own rows.
const QString Me = StockPickStandin::FirstDemoUser;
const QString kScreen = QStringLiteral("VoteCommentViewController");
// Serves both as the dictionary name and as the key when a message is put into the cache or looked
// up there.
const QString kMsg = QStringLiteral("msg_params");
const QString kVoters = QStringLiteral("getVoteStockPic");
const QString kComments = QStringLiteral("getVoteStockView");
const QString kSend = QStringLiteral("sendMsg");
const QString kDelete = QStringLiteral("deleteVoteStockView");

// One comment as the server lists it. A voice is described in fUrl as a prefix, an address and a
// length after a comma; an empty fUrl makes a text comment.
QVariantMap comment(qint64 vid, const QString &userId, const QString &name, const QString &msg, const QString &fUrl = {})
{
    return QVariantMap{{"vid", vid},       {"userId", userId},           {"name", name},       {"headurl", ""},
                       {"isVip", 0},       {"msg", msg},                 {"stockCount", 3},    {"fUrl", fUrl},
                       {"sendTime", "2026-03-11 09:30"}};
}

// Both arguments are QVariants so that a test can send a list or a count of the wrong type.
QVariantMap commentPage(const QVariant &list, const QVariant &stockCount = 3)
{
    return QVariantMap{{"success", true}, {"stockCount", stockCount}, {"vList", list}};
}

// Voters with consecutive ids from firstId and alternating isVip. With named false the name key is
// absent altogether, not merely empty.
QVariantList people(int count, int firstId, bool named = true)
{
    static const char *const names[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨帆"};
    QVariantList list;
    for (int i = 0; i < count; ++i) {
        QVariantMap m{{"userId", firstId + i}, {"headurl", ""}, {"isVip", i % 2}, {"ispart", 1}};
        if (named)
            m.insert("name", QString::fromUtf8(names[i % 6]));
        list << m;
    }
    return list;
}

class StockCommentScreenTest : public StockPickFixture {
protected:
    void SetUp() override
    {
        StockPickFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before its objects are used.
        ASSERT_FALSE(HasFatalFailure());
        files = std::make_shared<VoiceFileStore>();
        files->setDelay(QString(), 0);
        // The server and the vote data share one file store. That is how a voice uploaded through
        // sendMsg can be found in the store by a test and fetched again for playing.
        installVoiceFileStore(standin(), files);
        picks->setFiles(files);
        // Each tick counts as 0.2 seconds, which recordVoice relies on for its length. The factory
        // that was in place before is returned and kept for TearDown.
        m_recorder = platform::TestAudioRecorder::install([](platform::TestAudioRecorder &r) { r.setTickSeconds(0.2); });
        m_player = platform::TestAudioPlayer::install();
        m_timeout = HttpQueue::shared().timeout();
        ui::ScreenRegistry &registry = ui::ScreenRegistry::instance();
        // The names are taken before the vote screens are registered, so that TearDown removes
        // just the ones added here and leaves those that were there already.
        const QStringList before = registry.names();
        registerVoteScreens(registry);
        for (const QString &name : registry.names())
            if (!before.contains(name))
                m_added << name;
        ASSERT_EQ(signIn(), Me);
    }

    void TearDown() override
    {
        // A test that stops at a failed assertion may leave a short time-out behind in the shared
        // queue, so it is restored here as well as in the tests.
        HttpQueue::shared().setTimeout(m_timeout);
        platform::AudioRecorder::setFactory(std::move(m_recorder));
        platform::AudioPlayer::setFactory(std::move(m_player));
        for (const QString &name : std::as_const(m_added))
            ui::ScreenRegistry::instance().remove(name);
        StockPickFixture::TearDown();
    }

    // Every request of the page has come back and the progress display is gone.
    static bool waitIdle(VoteCommentViewController *page, int ms = 10000)
    {
        // Both conditions are needed: the request count says that the replies are in, the progress
        // display that the page has also dealt with them.
        return qmxtest::waitFor([page] { return page->qmxRequestCount() == 0 && !page->isProgressLoging(); }, ms);
    }

    // Opens the page by its registered name and waits for its first requests. The result is null
    // when the page did not open or did not settle, so callers assert it before use.
    VoteCommentViewController *openLoaded()
    {
        window()->show();
        auto *page = openFromCaller<VoteCommentViewController>(kScreen);
        if (page && !waitIdle(page))
            return nullptr;
        return page;
    }

    // Leaves a stock record in the cache under CommentItem, which is where the page picks up its
    // stock when no message is waiting. The record must be there before the page opens.
    VoteCommentViewController *openStock(const QString &pickId, const QString &code, const QString &name = QString())
    {
        auto item = std::make_shared<RoraduroComponent>();
        item->pickId = pickId;
        item->fullCode = code;
        item->stockName = name;
        roraduro::putItem(roraduro::CommentItem, item);
        return openLoaded();
    }

    // A stock-pick page on canned replies: three voters and the comments given.
    VoteCommentViewController *openCanned(const QVariantList &comments)
    {
        // The replies have to be set before the page opens, because it asks for voters and
        // comments on entry. They stay in force until clearCanned, also for later refreshes.
        standin().setReply(kVoters, QVariantMap{{"success", true}, {"fList", people(3, 50000)}});
        standin().setReply(kComments, commentPage(comments));
        return openStock(QStringLiteral("80000001"), QStringLiteral("sh600000"), QStringLiteral("浦发银行"));
    }

    // Counts the header as well: row 0 shows the stock and its voters, so one comment gives 2 rows
    // and comment i of the list sits in row i + 1.
    static int rows(VoteCommentViewController *page)
    {
        ui::TableView *table = page->tableView();
        return table->dataSource()->numberOfRowsInSection(table, 0);
    }
    // Asks the delegate directly, so the height of a row can be checked without scrolling to it.
    static qreal rowHeight(VoteCommentViewController *page, int row)
    {
        ui::TableView *table = page->tableView();
        return table->delegate()->heightForRowAtIndexPath(table, ui::IndexPath{0, row});
    }
    static ui::TableViewCell *cell(VoteCommentViewController *page, int row)
    {
        ui::TableView *table = page->tableView();
        QCoreApplication::processEvents();
        // A shown cell is preferred because it is the one the user sees and taps. A row outside
        // the visible part has none, and the data source is then asked to build one.
        if (ui::TableViewCell *shown = table->cellForRowAtIndexPath(ui::IndexPath{0, row}))
            return shown;
        return table->dataSource()->cellForRowAtIndexPath(table, ui::IndexPath{0, row});
    }
    // Taps comment row `row` and picks the sheet's button `index` (0 回复, 1 删除, -1 取消).
    static void choose(VoteCommentViewController *page, int row, int index)
    {
        // Goes through the delegate and the real sheet buttons. The assertions return from this
        // helper alone, so after a missing sheet the calling test goes on and fails at its own
        // checks.
        ui::TableView *table = page->tableView();
        table->delegate()->didSelectRowAtIndexPath(table, ui::IndexPath{0, row});
        ui::ActionSheet *sheet = page->fucnSheet();
        ASSERT_TRUE(sheet);
        // The sheet's own numbering decides where the buttons are: index 1 is one after the first
        // other button, and any negative index means the cancel button.
        const int button = index < 0 ? sheet->cancelButtonIndex() : sheet->firstOtherButtonIndex() + index;
        ASSERT_TRUE(sheet->buttonAtIndex(button));
        qmxtest::tap(sheet->buttonAtIndex(button));
        QCoreApplication::processEvents();
    }
    static void type(VoteCommentViewController *page, const QString &text) { page->bottomView()->textView()->setText(text); }

    // Records a voice of 11.6 seconds (sent as 12) in the page's input bar.
    static void recordVoice(VoteCommentViewController *page)
    {
        // Ends with the bar ready to send. It does not send, so the caller can set a reply target
        // before or check the request after. Callers look at HasFatalFailure, since an assertion
        // here does not stop them.
        SendMsgAndFaceView *bar = page->bottomView();
        bar->btnRecordAction();
        QMXRecordView *panel = bar->recordView();
        ASSERT_TRUE(panel);
        // With manual ticks the length depends on the loop below and not on the clock of the
        // machine.
        panel->setManualTicks(true);
        panel->recordDownAction();
        // 58 ticks of 0.2 seconds are 11.6 seconds, which the send request rounds up to 12.
        for (int i = 0; i < 58; ++i)
            panel->recordLengthCount();
        panel->longPressEnded();
        // The recording is turned into a file after the press ends, so the send button and the
        // file name are both waited for.
        ASSERT_TRUE(qmxtest::waitFor([&] { return bar->isSendEnabled() && !panel->getMp3FileName().isEmpty(); }, 15000));
    }

    // Sends what the bar holds and waits for the page to settle.
    void send(VoteCommentViewController *page, const QString &toast)
    {
        // An earlier toast with the same words would satisfy the wait below at once, so it is
        // removed first.
        clearToast();
        page->bottomView()->btnSendMsgAction();
        ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == toast; }, 8000)) << toastText().toStdString();
        ASSERT_TRUE(waitIdle(page));
    }

    // The names of a request's fields among `names`, in the order sent.
    static QStringList order(const StandinRequest &r, const QStringList &names)
    {
        // Query fields are looked at before form fields, and a name that occurs twice keeps its
        // first place.
        QStringList seen;
        for (const auto &list : {r.queryFields, r.formFields})
            for (const auto &f : list)
                if (names.contains(f.first) && !seen.contains(f.first))
                    seen << f.first;
        return seen;
    }

    // Loops until no toast is left, as another one may become current when the first is dismissed.
    void clearToast()
    {
        while (ui::Toast *toast = ui::Toast::current(nav()))
            toast->dismiss(false);
    }
    void clearCanned()
    {
        for (const QString &op : {kVoters, kComments, kSend, kDelete})
            standin().clearReply(op);
    }
    void closePage()
    {
        nav()->popViewController(false);
        nav()->finishTransition();
        // Deferred deletes normally wait for the event loop. Delivering them here destroys the
        // closed page now, before the next case of a loop opens its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A vote the first demo account voted in, and its stock with voters whose comments show a
    // voice among the first three (the fullest such stock first).
    std::pair<StockPickStandin::Vote, QString> votedStock()
    {
        // Stays empty when no vote fits, so callers check the code before they use the vote.
        std::pair<StockPickStandin::Vote, QString> best;
        // Below any real size, so the first stock that fits is taken whatever its number of
        // comments.
        qsizetype most = -1;
        for (const StockPickStandin::Vote &v : picks->votes()) {
            if (!v.picks.contains(Me))
                continue;
            for (const QString &code : v.codes) {
                const auto comments = picks->commentsOf(v.pickId, code);
                const auto voice = std::find_if(comments.begin(), comments.end(), [](const auto &c) { return !c.voice.isEmpty(); });
                // A first voice at index 2 is accepted and at index 3 is not, which keeps it in
                // the first rows of the page. Equal sizes keep the stock found earlier, because a
                // new one must have more comments.
                if (voice == comments.end() || voice - comments.begin() > 2 || comments.size() <= most)
                    continue;
                most = comments.size();
                best = {v, code};
            }
        }
        return best;
    }

    std::shared_ptr<VoiceFileStore> files;
    // The factories that were installed before SetUp, handed back in TearDown.
    platform::AudioRecorder::Factory m_recorder;
    platform::AudioPlayer::Factory m_player;
    int m_timeout = 0;
    // Names of the screens registered by SetUp and not known before it.
    QStringList m_added;
};

TEST_F(StockCommentScreenTest, EntryFromAMessageOrTheVotePage)
{
    // A message that is present shuts out the stock record even when it cannot be read: the array
    // case has a record too and still ends with an empty pickId. A readable message is taken out
    // of the cache and an unreadable one stays. The other screen's text survives when a message is
    // present and is gone otherwise. The pickId may be a JSON number or text.
    const struct {
        const char *name;
        QVariant message;  // invalid: none
        bool item;         // a stock record under "commentItem"
        QString pickId;
        QString title;
        bool messageKept;
        bool modelKept;    // the vote's page model (a key of another screen in it)
    } cases[] = {
        {"message object", QStringLiteral("{\"pickId\":70000003,\"fullcode\":\"sh600000\",\"stockName\":\"浦发银行\"}"), false,
         QStringLiteral("70000003"), QStringLiteral("浦发银行sh600000"), false, true},
        {"message wins", QStringLiteral("{\"pickId\":\"70000004\",\"fullcode\":\"sz000001\",\"stockName\":\"平安银行\"}"), true,
         QStringLiteral("70000004"), QStringLiteral("平安银行sz000001"), false, true},
        {"message not json", QStringLiteral("{pickId:"), false, QString(), QString(), true, true},
        {"message array", QStringLiteral("[70000003]"), true, QString(), QString(), true, true},
        {"stock record", {}, true, QStringLiteral("80000009"), QStringLiteral("中国平安sh601318"), false, false},
        {"neither", {}, false, QString(), QString(), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from an empty cache, since an unreadable message left by the case before would
        // decide this one.
        QMXCache::shareQMXCache().setCache({});
        standin().clearRequestLog();
        // A marker in the shared page model. If it can still be read after the page has opened,
        // the model was not cleared.
        roraduro::putText(roraduro::StockCode, QStringLiteral("another screen's"));
        if (c.message.isValid())
            QMXCache::shareQMXCache().putValueToParamDictionary(kMsg, c.message, kMsg);
        if (c.item) {
            auto item = std::make_shared<RoraduroComponent>();
            item->pickId = QStringLiteral("80000009");
            item->fullCode = QStringLiteral("sh601318");
            item->stockName = QStringLiteral("中国平安");
            roraduro::putItem(roraduro::CommentItem, item);
        }
        auto *page = openLoaded();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->pickId(), c.pickId);
        EXPECT_EQ(page->topTitle()->text(), c.title);
        EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(kMsg, kMsg).isValid(), c.messageKept);
        EXPECT_EQ(roraduro::text(roraduro::StockCode) == QLatin1String("another screen's"), c.modelKept);
        // The voters first (page ""), then comment page 1, with the ids as read (empty too).
        const QList<StandinRequest> log = standin().requestLog();
        QStringList ops;
        for (const StandinRequest &r : log)
            if (r.operation == kVoters || r.operation == kComments)
                ops << r.operation;
        // Comparing the whole list also proves that neither request was sent twice.
        EXPECT_EQ(ops, (QStringList{kVoters, kComments}));
        const StandinRequest voters = standin().lastRequest(kVoters);
        EXPECT_EQ(voters.field("page"), "");
        EXPECT_EQ(voters.field("pickId"), c.pickId);
        EXPECT_EQ(voters.field("userId"), Me);
        const StandinRequest comments = standin().lastRequest(kComments);
        EXPECT_EQ(comments.field("page"), "1");
        EXPECT_EQ(comments.field("pickId"), c.pickId);
        // Compared with the page's own code, so the check holds for the cases in which that code
        // is empty.
        EXPECT_EQ(comments.field("fullcode"), page->fullcode());
        closePage();
    }
}

TEST_F(StockCommentScreenTest, TheFirstDemoAccountReadsRepliesAndDeletesOnAStockOfItsVote)
{
    const auto [vote, code] = votedStock();
    ASSERT_FALSE(code.isEmpty());
    const QString pickId = QString::number(vote.pickId);
    // From the vote page's row of that stock.
    auto item = std::make_shared<RoraduroComponent>();
    item->pickId = pickId;
    item->pickTitle = vote.title;
    item->createUid = vote.createUid;
    item->name = picks->nameOf(vote.createUid);
    roraduro::putItem(roraduro::ComponentItem, item);
    // The page is reached through the vote page this time, so the hand-over of the stock between
    // the two screens is tested too.
    window()->show();
    auto *votePage = openFromCaller<PickDetailViewController>(QStringLiteral("PickDetailViewController"));
    ASSERT_TRUE(votePage);
    // The row is looked up in the loaded stocks, so this wait has to come before the loop.
    ASSERT_TRUE(qmxtest::waitFor([votePage] { return votePage->stocksLoaded(); }, 10000));
    int row = -1;
    for (int i = 0; i < votePage->tableData().size(); ++i)
        if (votePage->tableData().at(i)->fullCode == code)
            row = i;
    ASSERT_GE(row, 0);
    const QString stockName = votePage->tableData().at(row)->stockName;
    // The tap pushes the comment page. The transition is finished by hand before the top
    // controller is read.
    votePage->rowTapped(row);
    nav()->finishTransition();
    auto *page = qobject_cast<VoteCommentViewController *>(nav()->topViewController());
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitIdle(page));
    // The page takes the stock record out of the cache on entry, so it cannot be picked up again
    // by a later one.
    EXPECT_FALSE(roraduro::cache().getValueFromModelDictionary(RoraduroDict, roraduro::CommentItem).isValid());
    EXPECT_EQ(page->topTitle()->text(), stockName + code);

    // The header: the title, the stock's votes and its voters.
    QStringList voters;
    for (auto p = vote.picks.begin(); p != vote.picks.end(); ++p)
        if (p->fullcode == code)
            voters << picks->nameOf(p.key());
    EXPECT_EQ(page->voteCount(), voters.size());
    auto *head = static_cast<VoteCommentInfoCell *>(cell(page, 0));
    EXPECT_EQ(head->reuseIdentifier(), "voteCommentInfoCellIdentifier");
    EXPECT_EQ(static_cast<QLabel *>(ui::viewWithTag(head, 50))->text(), stockName + code);
    EXPECT_EQ(static_cast<QLabel *>(ui::viewWithTag(head, 51))->text(), QString::number(voters.size()));
    EXPECT_TRUE(head->votersStrip()->isVisibleTo(head));
    EXPECT_EQ(rowHeight(page, 0), 160);
    QStringList shown;
    for (int i = 0; i < head->stripTiles().size(); ++i) {
        VoterTile *tile = head->stripTiles().at(i);
        shown << tile->friendName()->text();
        // Tiles are 60 wide with a gap of 5, so the third one starts at 65 * 2 = 130.
        EXPECT_EQ(tile->tileFrame(), QRect(65 * i, 3, 60, 60));
    }
    // The number above counts all voters, while the strip holds no more than the first page of
    // them.
    EXPECT_EQ(shown, voters.mid(0, StockPickStandin::kVoterPage));

    // The comments, oldest first: text rows and voice rows.
    const auto seeded = picks->commentsOf(vote.pickId, code);
    ASSERT_EQ(page->stockCommentList().size(), std::min<qsizetype>(seeded.size(), StockPickStandin::kCommentPage));
    EXPECT_EQ(rows(page), page->stockCommentList().size() + 1);
    int voiceRow = -1;
    // Entry i of the seeded list, entry i of the page's list and row i + 1 belong together, which
    // works because both lists run from the oldest comment.
    for (int i = 0; i < page->stockCommentList().size(); ++i) {
        const bool voice = !seeded.at(i).voice.isEmpty();
        EXPECT_EQ(page->stockCommentList().at(i)->vid, QString::number(seeded.at(i).vid));
        EXPECT_EQ(cell(page, i + 1)->reuseIdentifier(), voice ? "StockCommentVoiceListCellIdentifier" : "commentCellIdentifier");
        if (voice) {
            // Voice rows have a fixed height. Text rows grow with their text and start at 72.
            EXPECT_EQ(rowHeight(page, i + 1), 75);
            if (voiceRow < 0)
                voiceRow = i + 1;
        } else {
            EXPECT_GE(rowHeight(page, i + 1), 72);
        }
    }
    ASSERT_GT(voiceRow, 0);
    qmxtest::wait(300);
    qmxtest::screenshot(window(), QStringLiteral("stockpick_stock_comments"));

    // A seeded voice plays from the stand-in's file store.
    auto *voiceCell = static_cast<StockCommentVoiceListCell *>(cell(page, voiceRow));
    EXPECT_EQ(voiceCell->voiceView()->showType(), 2);
    // A plain voice shows no text beside it; the marker that the server puts into the message is
    // not shown.
    EXPECT_EQ(voiceCell->msgLabel()->text(), "");
    voiceCell->voiceView()->playAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return voiceCell->voiceView()->isPlaying(); }, 5000));
    EXPECT_GE(standin().requestCount(QStringLiteral("getVoice")), 1);
    voiceCell->voiceView()->stopVoice();

    // A text reply to another's comment: his id and the prefix with his name.
    int hisRow = -1;
    // An empty type means a text comment. The first one by somebody else is used, because the
    // user's own row would make a poor reply target and could be deleted.
    for (int i = 0; i < page->stockCommentList().size() && hisRow < 0; ++i)
        if (page->stockCommentList().at(i)->userId != Me && page->stockCommentList().at(i)->type.isEmpty())
            hisRow = i + 1;
    ASSERT_GT(hisRow, 0);
    // Held in a variable of its own, as the list changes when pages are added or a row is deleted.
    const RoraduroItem his = page->stockCommentList().at(hisRow - 1);
    choose(page, hisRow, 0);
    EXPECT_EQ(page->bottomView()->textView()->placeHolder(), "回复@" + his->name + ":");
    type(page, QStringLiteral("说得好，我也拿着"));
    send(page, VoteCommentViewController::SentToast);
    StandinRequest sent = standin().lastRequest(kSend);
    // The prefix is added on sending; the input field holds just the typed words and shows the
    // prefix as its placeholder.
    EXPECT_EQ(sent.field("msg"), "回复@" + his->name + ":说得好，我也拿着");
    EXPECT_EQ(sent.field("replyUid"), his->userId);
    // A successful send forgets both the tapped row and the target, so the next message is not a
    // reply by accident.
    EXPECT_EQ(page->selectRow(), -1);
    EXPECT_EQ(page->replyUid(), "");
    // Read again after each send, as the copy taken earlier does not contain the new comment.
    auto stored = picks->commentsOf(vote.pickId, code);
    EXPECT_EQ(stored.last().msg, "回复@" + his->name + ":说得好，我也拿着");
    EXPECT_EQ(stored.last().userId, Me);
    // The id is kept because the row of this comment is not known until its page has been loaded.
    const qint64 myText = stored.last().vid;

    // A voice reply: its fields in order, the file kept in the store as sent.
    choose(page, hisRow, 0);
    recordVoice(page);
    ASSERT_FALSE(HasFatalFailure());
    // Empties the log so that the request examined next can only be the voice message.
    standin().clearRequestLog();
    send(page, VoteCommentViewController::SentToast);
    sent = standin().lastRequest(kSend);
    EXPECT_EQ(order(sent, {"method", "userId", "pickId", "fullcode", "replyUid", "type", "second", "msg"}),
              (QStringList{"method", "userId", "pickId", "fullcode", "replyUid", "type", "second", "msg"}));
    EXPECT_EQ(sent.field("type"), "voice");
    EXPECT_EQ(sent.field("second"), "12");
    EXPECT_EQ(sent.field("replyUid"), his->userId);
    EXPECT_EQ(sent.field("msg"), "回复@" + his->name + ":");
    ASSERT_FALSE(sent.parts.isEmpty());
    EXPECT_TRUE(std::any_of(sent.parts.begin(), sent.parts.end(), [](const StandinPart &p) { return p.fileName.endsWith(".bm"); }));
    stored = picks->commentsOf(vote.pickId, code);
    EXPECT_EQ(stored.last().msg, "[语音]回复@" + his->name + ":");
    EXPECT_EQ(stored.last().seconds, 12);
    EXPECT_TRUE(files->contains(stored.last().voice));

    // Both are on the last page; load-more brings them, and the voice plays back.
    for (int guard = 0; guard < 10 && page->stockCommentList().last()->vid != QString::number(stored.last().vid); ++guard) {
        // Each round loads one page. The guard ends the loop after ten rounds if the comment never
        // turns up, and the assertion after it reports that.
        page->refreshTableFooterDidTriggerRefresh(nullptr);
        ASSERT_TRUE(waitIdle(page));
    }
    ASSERT_EQ(page->stockCommentList().last()->vid, QString::number(stored.last().vid));
    const RoraduroItem myVoice = page->stockCommentList().last();
    EXPECT_EQ(myVoice->type, QMXVoice);
    EXPECT_EQ(myVoice->voiceLength, "12");
    EXPECT_EQ(myVoice->msg, "回复@" + his->name + ":");
    // The header takes row 0, so the last comment's row number equals the size of the list.
    const int voiceAt = int(page->stockCommentList().size());
    // Scrolls first so that the cell asked for next is one on screen and not a freshly built one.
    page->tableView()->scrollToRowAtIndexPath(ui::IndexPath(0, voiceAt), ui::TableView::ScrollPosition::Bottom, false);
    auto *mine = static_cast<StockCommentVoiceListCell *>(cell(page, voiceAt));
    EXPECT_EQ(mine->msgLabel()->text(), "回复@" + his->name + ":");
    mine->voiceView()->playAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return mine->voiceView()->isPlaying(); }, 5000));
    mine->voiceView()->stopVoice();

    // Another's comment is not ours to delete; our text goes, here and at the stand-in.
    const int before = standin().requestCount(kDelete);
    choose(page, hisRow, 1);
    EXPECT_EQ(toastText(), VoteCommentViewController::NotYoursToast);
    // The refusal is decided on the page from the comment's userId: the toast appears and the
    // number of delete requests does not change.
    EXPECT_EQ(standin().requestCount(kDelete), before);
    int myRow = -1;
    // Searched by id, since its place depends on how many comments were seeded.
    for (int i = 0; i < page->stockCommentList().size(); ++i)
        if (page->stockCommentList().at(i)->vid == QString::number(myText))
            myRow = i + 1;
    ASSERT_GT(myRow, 0);
    const int count = rows(page);
    choose(page, myRow, 1);
    ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == VoteCommentViewController::DeletedToast; }, 5000));
    EXPECT_EQ(rows(page), count - 1);
    // Deleting does not reset the tapped row, so the number may now stand for the comment that
    // moved up.
    EXPECT_EQ(page->selectRow(), myRow);
    for (const auto &c : picks->commentsOf(vote.pickId, code))
        EXPECT_NE(c.vid, myText);

    // More voters: the voters' page of this stock.
    page->tableView()->scrollToRowAtIndexPath(ui::IndexPath(0, 0), ui::TableView::ScrollPosition::Top, false);
    // The header was scrolled out of view by the voice check, so the table is brought back to the
    // top before its button is tapped.
    qmxtest::tap(static_cast<VoteCommentInfoCell *>(cell(page, 0))->moreVotersButton());
    nav()->finishTransition();
    auto *grid = qobject_cast<RoraduroVotersViewController *>(nav()->topViewController());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->fullcode(), code);
    EXPECT_EQ(grid->pickId(), pickId);
    ASSERT_TRUE(qmxtest::waitFor([grid] { return grid->bReqFinished(); }, 10000));
    EXPECT_EQ(grid->votersList().size(), std::min<qsizetype>(voters.size(), StockPickStandin::kVoterPage));
}

TEST_F(StockCommentScreenTest, TheReplyTargetIsFixedWhenReplyIsChosen)
{
    // Rows 1 and 3 belong to others and row 2 to the user, so deleting row 2 moves 李四 up into it.
    auto *page = openCanned({comment(1, "20001", "张三", "看好"), comment(2, Me, "我", "我的评论"),
                             comment(3, "20002", "李四", "再看看")});
    ASSERT_TRUE(page);
    ASSERT_EQ(rows(page), 4);
    standin().setReply(kSend, QVariantMap{{"success", true}, {"vid", 9}});
    standin().setReply(kDelete, QVariantMap{{"success", true}, {"vid", 2}});

    // A reply to 张三: his name in the placeholder and the text, his id with it.
    choose(page, 1, 0);
    EXPECT_EQ(page->selectRow(), 1);
    EXPECT_EQ(page->bottomView()->textView()->placeHolder(), "回复@张三:");
    EXPECT_EQ(page->replyUid(), "20001");
    // The blanks around the text are trimmed before the prefix is joined to it.
    type(page, QStringLiteral(" 好 "));
    send(page, VoteCommentViewController::SentToast);
    EXPECT_EQ(standin().lastRequest(kSend).field("msg"), "回复@张三:好");
    EXPECT_EQ(standin().lastRequest(kSend).field("replyUid"), "20001");
    EXPECT_EQ(standin().lastRequest(kSend).field("pickId"), "80000001");
    EXPECT_EQ(standin().lastRequest(kSend).field("fullcode"), "sh600000");
    EXPECT_EQ(page->selectRow(), -1);
    EXPECT_EQ(page->replyUid(), "");
    EXPECT_EQ(page->bottomView()->textView()->placeHolder(), "");
    EXPECT_EQ(page->bottomView()->textView()->text(), "");

    // A row tapped and the sheet cancelled: a voice goes out plain.
    choose(page, 1, -1);
    // Cancelling still records which row was tapped. The tapped row alone must not make a reply,
    // which the empty replyUid and msg below confirm.
    EXPECT_EQ(page->selectRow(), 1);
    recordVoice(page);
    ASSERT_FALSE(HasFatalFailure());
    send(page, VoteCommentViewController::SentToast);
    EXPECT_EQ(standin().lastRequest(kSend).field("type"), "voice");
    EXPECT_EQ(standin().lastRequest(kSend).field("replyUid"), "");
    EXPECT_EQ(standin().lastRequest(kSend).field("msg"), "");

    // 回复 on 张三, then our own comment below him deleted: the reply still names 张三 (the tapped
    // row now holds 李四).
    choose(page, 1, 0);
    choose(page, 2, 1);
    ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == VoteCommentViewController::DeletedToast; }, 5000));
    ASSERT_TRUE(waitIdle(page));
    EXPECT_EQ(standin().lastRequest(kDelete).field("vid"), "2");
    EXPECT_EQ(standin().lastRequest(kDelete).field("userId"), Me);
    ASSERT_EQ(rows(page), 3);
    // The number still says 2, but that row now shows another person. A target looked up by row at
    // sending time would name 李四.
    EXPECT_EQ(page->selectRow(), 2);
    EXPECT_EQ(page->stockCommentList().at(1)->name, "李四");
    EXPECT_EQ(page->bottomView()->textView()->placeHolder(), "回复@张三:");
    type(page, QStringLiteral("好"));
    send(page, VoteCommentViewController::SentToast);
    EXPECT_EQ(standin().lastRequest(kSend).field("msg"), "回复@张三:好");
    EXPECT_EQ(standin().lastRequest(kSend).field("replyUid"), "20001");

    // The counted length: 141 refused, blank refused, 140 sent; two quick sends make one request.
    const struct {
        // A Chinese character counts as 1 and a Latin letter as a half, with a limit of 140. So
        // 278 letters and one character make 139 + 1 = 140 and are sent, while 279 letters and one
        // character make 140.5 and are refused, as are 281 letters alone. Blank text is empty
        // after trimming.
        QString text;
        QString toast;
        int requests;
    } lengths[] = {
        {QString(141, QChar(0x4e2d)), VoteCommentViewController::TooLongToast, 0},
        {QStringLiteral("  \n "), VoteCommentViewController::EmptyToast, 0},
        {QString(281, QLatin1Char('a')), VoteCommentViewController::TooLongToast, 0},
        {QString(140, QChar(0x4e2d)), VoteCommentViewController::SentToast, 1},
        {QString(278, QLatin1Char('a')) + QChar(0x4e2d), VoteCommentViewController::SentToast, 1},
        {QString(279, QLatin1Char('a')) + QChar(0x4e2d), VoteCommentViewController::TooLongToast, 0},
    };
    for (const auto &l : lengths) {
        SCOPED_TRACE(l.text.size());
        clearToast();
        const int before = standin().requestCount(kSend);
        type(page, l.text);
        page->bottomView()->btnSendMsgAction();
        // The second tap comes while the first request is still running and must be ignored. For a
        // refused text neither tap sends anything.
        page->bottomView()->btnSendMsgAction();
        ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == l.toast; }, 5000)) << toastText().toStdString();
        ASSERT_TRUE(waitIdle(page));
        EXPECT_EQ(standin().requestCount(kSend), before + l.requests);
        // The flag has to be set again after a refusal too, otherwise later sends would be
        // blocked.
        EXPECT_TRUE(page->bIssueFinished());
    }
    clearCanned();
}

TEST_F(StockCommentScreenTest, PagesRefreshAndLoadMore)
{
    // A stock of a vote the demo account voted in, with 25 comments of its own after the seeded ones.
    const auto [vote, code] = votedStock();
    ASSERT_FALSE(code.isEmpty());
    const QString pickId = QString::number(vote.pickId);
    // Counted before the new comments are added, because the total below builds on it.
    const int seeded = int(picks->commentsOf(vote.pickId, code).size());
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(picks->answer(kSend, {{"pickId", pickId}, {"fullcode", code}, {"msg", QStringLiteral("第%1条").arg(i)}}, Me)
                        .value("success")
                        .toBool());
    const int total = seeded + 25;
    auto *page = openStock(pickId, code);
    ASSERT_TRUE(page);
    // One page holds 10 comments, and with 25 added there are enough to fill it.
    ASSERT_EQ(page->stockCommentList().size(), 10);
    QMXRefreshTableView *list = page->refreshTableView();
    int pages = 1;
    // With 7 seeded comments, for example, the total is 32: three more loads bring 20, 30 and 32,
    // and pages ends at 4. The guard stops the loop if a load adds nothing.
    for (int guard = 0; guard < 10 && page->stockCommentList().size() < total; ++guard) {
        page->refreshTableFooterDidTriggerRefresh(nullptr);
        ASSERT_TRUE(waitIdle(page));
        ++pages;
        EXPECT_EQ(standin().lastRequest(kComments).field("page"), QString::number(pages));
        EXPECT_EQ(list->footerView()->pageNum(), pages);
    }
    ASSERT_EQ(page->stockCommentList().size(), total);
    // The list runs from the oldest comment, so the one added last closes it.
    EXPECT_EQ(page->stockCommentList().last()->msg, "第24条");
    // The page after the last is empty: said so, and the page number stays.
    clearToast();
    page->refreshTableFooterDidTriggerRefresh(nullptr);
    ASSERT_TRUE(waitIdle(page));
    EXPECT_EQ(toastText(), VoteCommentViewController::NoCommentsToast);
    // If the number moved on after an empty page, the next load-more would skip a page once new
    // comments arrive.
    EXPECT_EQ(list->footerView()->pageNum(), pages);
    EXPECT_EQ(page->stockCommentList().size(), total);
    // A pull-down asks only the comments, page 1, and starts the list again.
    standin().clearRequestLog();
    page->refreshTableHeaderDidTriggerRefresh(nullptr);
    ASSERT_TRUE(waitIdle(page));
    // Voters are asked on entry, so a refresh of the comments leaves the header's strip as it is.
    EXPECT_EQ(standin().requestCount(kVoters), 0);
    EXPECT_EQ(standin().requestCount(kComments), 1);
    EXPECT_EQ(standin().lastRequest(kComments).field("page"), "1");
    EXPECT_EQ(page->stockCommentList().size(), 10);
    EXPECT_EQ(list->footerView()->pageNum(), 1);
    // Each comment is measured once, however often its height is asked.
    for (int row = 1; row < rows(page); ++row)
        rowHeight(page, row);
    // The first pass may still measure rows that were not shown yet. From here on the heights must
    // come from what was kept.
    const int measured = page->measuredComments();
    for (int row = 1; row < rows(page); ++row)
        rowHeight(page, row);
    EXPECT_EQ(page->measuredComments(), measured);
}

TEST_F(StockCommentScreenTest, RowHeightsFollowTheText)
{
    // The label is the text height plus 5 but at least 19: 13 and 14 both give 19, 15 gives 20.
    // The bubble adds 34 to the label and the row 53, so 60 gives 65, 99 and 118.
    for (const auto &[optimum, label, row] :
         {std::tuple{8.0, 19, 72}, std::tuple{13.0, 19, 72}, std::tuple{14.0, 19, 72}, std::tuple{15.0, 20, 73},
          std::tuple{60.0, 65, 118}}) {
        SCOPED_TRACE(optimum);
        EXPECT_EQ(StockCommentListCell::labelHeight(optimum), label);
        EXPECT_EQ(StockCommentListCell::bubbleHeight(optimum), label + 34);
        EXPECT_EQ(StockCommentListCell::rowHeight(optimum), row);
    }
    auto *page = openCanned({comment(1, "20001", "张三", "一行"),
                             comment(2, "20002", "李四", QString(400, QChar(0x6da8)))});
    ASSERT_TRUE(page);
    // One short and one very long text, checked on real cells, so that the height told to the
    // table agrees with the label the cell lays out.
    for (int row : {1, 2}) {
        auto *c = static_cast<StockCommentListCell *>(cell(page, row));
        ASSERT_EQ(c->reuseIdentifier(), "commentCellIdentifier");
        const int label = c->textLabel()->height();
        // The width stays the same for both texts; a long one grows in height only.
        EXPECT_EQ(c->textLabel()->width(), 242);
        EXPECT_EQ(c->bubble()->height(), label + 34);
        EXPECT_EQ(int(rowHeight(page, row)), label + 53);
    }
    EXPECT_GT(rowHeight(page, 2), 200);
    clearCanned();
}

TEST_F(StockCommentScreenTest, VotersRepliesOfOddShapesAndFailures)
{
    QVariantList nameless = people(4, 52000, false);
    // Comments are asked after any answered voters request, even if its body is an array or its
    // fList an object. Only a server error or a time-out stops the page before them, and then
    // there is a toast as well.
    const struct {
        const char *name;
        QVariant reply;   // invalid: a server error
        bool timeOut;
        bool commentsAsked;
        int tiles;
        QString toast;
    } cases[] = {
        {"five", QVariantMap{{"success", true}, {"fList", people(5, 51000)}}, false, true, 5, ""},
        {"none", QVariantMap{{"success", true}, {"fList", QVariantList{}}}, false, true, 0, ""},
        {"fList an object", QVariantMap{{"success", true}, {"fList", QVariantMap{{"userId", 1}}}}, false, true, 0, ""},
        {"without names", QVariantMap{{"success", true}, {"fList", nameless}}, false, true, 4, ""},
        {"no object", QVariantList{1, 2}, false, true, 0, ""},
        {"a server error", QVariant(), false, false, 0, VoteCommentViewController::VotersFailedToast},
        {"a time-out", QVariantMap{{"success", true}}, true, false, 0, VoteCommentViewController::VotersFailedToast},
    };
    // The comments reply is the same in every case, so differences in the rows come from the
    // voters reply.
    standin().setReply(kComments, commentPage(QVariantList{comment(1, "20001", "张三", "看好")}));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.timeOut) {
            HttpQueue::shared().setTimeout(600);
            // The answer is held for 3000 while the queue gives up after 600, so the request times
            // out although the reply itself would be a success.
            standin().setReply(kVoters, c.reply, 200, 3000);
        } else if (c.reply.isValid()) {
            standin().setReply(kVoters, c.reply);
        } else {
            standin().setReply(kVoters, StandinReply{502, "text/html", "<html>502</html>", 0});
        }
        clearToast();
        standin().clearRequestLog();
        auto *page = openStock(QStringLiteral("80000001"), QStringLiteral("sh600000"));
        ASSERT_TRUE(page);
        // Restored as soon as the page has opened, so that the pull-down at the end of the case
        // runs with the normal time-out.
        HttpQueue::shared().setTimeout(m_timeout);
        // The page must count as finished after a failure as well, or the refresh below would not
        // be sent.
        EXPECT_TRUE(page->bReqFinished());
        EXPECT_EQ(standin().requestCount(kComments), c.commentsAsked ? 1 : 0);
        // The header is there in any case; the single comment adds the second row when it was
        // asked for.
        EXPECT_EQ(rows(page), c.commentsAsked ? 2 : 1);
        EXPECT_EQ(toastText(), c.toast);
        auto *head = static_cast<VoteCommentInfoCell *>(cell(page, 0));
        EXPECT_EQ(head->stripTiles().size(), c.tiles);
        EXPECT_EQ(head->votersStrip()->isVisibleTo(head), c.tiles > 0);
        // Without voters the strip is hidden and the header is half as tall.
        EXPECT_EQ(rowHeight(page, 0), c.tiles > 0 ? 160 : 80);
        if (c.tiles == 5) {
            VoterTile *fifth = head->stripTiles().at(4);
            // The fifth tile starts at 4 * 65 = 260, and the five together need 5 * 65 = 325 of
            // width, which is the content the strip has to scroll.
            EXPECT_EQ(fifth->tileFrame(), QRect(260, 3, 60, 60));
            EXPECT_EQ(fifth->headImage()->geometry().size(), QSize(35, 35));
            EXPECT_EQ(fifth->friendName()->geometry().size(), QSize(60, 21));
            EXPECT_EQ(head->votersStrip()->contentSize().width(), 325);
        }
        if (!c.commentsAsked) {
            // A pull-down asks the comments, never the voters.
            page->refreshTableHeaderDidTriggerRefresh(nullptr);
            ASSERT_TRUE(waitIdle(page));
            // The one request is that of the entry, counted since the log was cleared for this
            // case.
            EXPECT_EQ(standin().requestCount(kVoters), 1);
            EXPECT_EQ(rows(page), 2);
        }
        closePage();
    }
    clearCanned();
}

TEST_F(StockCommentScreenTest, CommentRepliesOfOddShapes)
{
    auto *page = openCanned({comment(1, "20001", "张三", "看好")});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->voteCount(), 3);
    const QString longText = QStringLiteral("<b>大</b>") + QString(5000, QChar(0x6da8));
    // The rows include the header. In the last case the empty entry is dropped, so four entries
    // give three comments and 4 rows. A stockCount that is no number becomes 0, while "12" is read
    // as 12; a reply that is no object gives a count of 0 and no comments.
    const struct {
        const char *name;
        QVariant reply;
        int rows;
        qint64 voteCount;
        QString toast;
    } cases[] = {
        {"stockCount a text", commentPage(QVariantList{comment(1, "20001", "张三", "看好")}, "abc"), 2, 0, ""},
        {"stockCount a number text", commentPage(QVariantList{comment(1, "20001", "张三", "看好")}, "12"), 2, 12, ""},
        {"vList an object", commentPage(QVariantMap{{"vid", 1}}), 1, 3, VoteCommentViewController::NoCommentsToast},
        {"no object", QVariantList{1, 2}, 1, 0, VoteCommentViewController::NoCommentsToast},
        {"5,000 characters and a bad voice",
         commentPage(QVariantList{QVariant(), comment(5, "20001", "张三", longText),
                                  comment(6, "20002", "李四", "[语音]", "[qmx_voice]=http://x/a.mp3,3,9"),
                                  comment(7, "20003", "王五", "[语音]", "[qmx_voice]=http://x/b.mp3,4")}),
         4, 3, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clearToast();
        standin().setReply(kComments, c.reply);
        // A pull-down replaces the list, so what one case loaded does not add to the rows of the
        // next.
        page->refreshTableHeaderDidTriggerRefresh(nullptr);
        ASSERT_TRUE(waitIdle(page));
        EXPECT_EQ(rows(page), c.rows);
        EXPECT_EQ(page->voteCount(), c.voteCount);
        EXPECT_EQ(toastText(), c.toast);
        // Builds every cell once, so a comment that cannot be laid out would show here.
        for (int row = 1; row < rows(page); ++row)
            EXPECT_TRUE(cell(page, row));
    }
    // The long comment is a tall text row; the voice without two pieces stays text.
    EXPECT_GT(rowHeight(page, 1), 1000);
    EXPECT_EQ(cell(page, 2)->reuseIdentifier(), "commentCellIdentifier");
    EXPECT_EQ(cell(page, 3)->reuseIdentifier(), "StockCommentVoiceListCellIdentifier");
    // Index 2 is the voice with a length of 4. Its message was the bare marker, which leaves no
    // text.
    EXPECT_EQ(page->stockCommentList().at(2)->msg, "");
    clearCanned();
}

TEST_F(StockCommentScreenTest, FailuresAndTimeOutsOfEachRequest)
{
    auto *page = openCanned({comment(1, "20001", "张三", "看好"), comment(2, Me, "我", "我的评论")});
    ASSERT_TRUE(page);
    // Sets a reply target that has to outlast the failures of both rounds below.
    choose(page, 1, 0);
    for (const bool timeOut : {false, true}) {
        SCOPED_TRACE(timeOut ? "time-out" : "failure");
        HttpQueue::shared().setTimeout(timeOut ? 600 : m_timeout);
        // Each entry names an operation, the user's step that sends it and the toast its failure
        // gives. Deleting uses row 2, the user's own comment, because another's would be refused
        // without a request.
        const struct {
            const char *operation;
            std::function<void()> act;
            QString toast;
        } failures[] = {
            {"sendMsg",
             [&] {
                 type(page, QStringLiteral("好"));
                 page->bottomView()->btnSendMsgAction();
             },
             VoteCommentViewController::SendFailedToast},
            {"deleteVoteStockView", [&] { choose(page, 2, 1); }, VoteCommentViewController::DeleteFailedToast},
            {"getVoteStockView", [&] { page->refreshTableFooterDidTriggerRefresh(nullptr); },
             VoteCommentViewController::CommentsFailedToast},
        };
        for (const auto &f : failures) {
            SCOPED_TRACE(f.operation);
            const QString op = QString::fromLatin1(f.operation);
            // A time-out is made by a late success and a failure by status 500. Both must end with
            // the same toast.
            if (timeOut)
                standin().setReply(op, QVariantMap{{"success", true}}, 200, 3000);
            else
                standin().setReply(op, StandinReply{500, "text/plain", "server error", 0});
            clearToast();
            f.act();
            ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == f.toast; }, 8000)) << toastText().toStdString();
            ASSERT_TRUE(waitIdle(page));
            standin().clearReply(op);
            // clearReply also removed the fixed comments, so they are put back for whatever asks
            // for them next.
            if (op == kComments) {
                standin().setReply(kComments, commentPage(QVariantList{comment(1, "20001", "张三", "看好"),
                                                                       comment(2, Me, "我", "我的评论")}));
            }
        }
        // Nothing was lost: the text, the reply's target and the comments are there to try again.
        EXPECT_TRUE(page->bIssueFinished());
        EXPECT_TRUE(page->bReqFinished());
        // The text was typed before the send failed and the field is emptied only by a success.
        EXPECT_EQ(page->bottomView()->textView()->text(), "好");
        EXPECT_EQ(page->replyUid(), "20001");
        EXPECT_EQ(rows(page), 3);
        // If this flag stayed set, the list would still count as loading after the failed
        // load-more.
        EXPECT_FALSE(page->refreshTableView()->bNDLoading);
    }
    // The last round left the short time-out in place, which could turn a refusal below into a
    // time-out.
    HttpQueue::shared().setTimeout(m_timeout);

    // Refusals: the send keeps all it had; the deletion keeps the row.
    standin().setReply(kSend, QVariantMap{{"success", false}});
    standin().setReply(kDelete, QVariantMap{{"success", false}, {"message", "x"}});
    clearToast();
    // Sends the text left in the bar by the failed attempts, without typing it again.
    page->bottomView()->btnSendMsgAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == VoteCommentViewController::RefusedToast; }, 5000));
    ASSERT_TRUE(waitIdle(page));
    EXPECT_TRUE(page->bIssueFinished());
    EXPECT_EQ(page->bottomView()->textView()->text(), "好");
    EXPECT_EQ(page->bottomView()->textView()->placeHolder(), "回复@张三:");
    choose(page, 2, 1);
    ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == VoteCommentViewController::DeleteRefusedToast; }, 5000));
    ASSERT_TRUE(waitIdle(page));
    // The header and both comments: a row goes away only after the server has agreed to the
    // deletion.
    EXPECT_EQ(rows(page), 3);
    clearCanned();
}

} // namespace stockpick_comments
