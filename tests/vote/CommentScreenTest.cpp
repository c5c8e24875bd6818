// One view with its comments against the in-process stand-in: how the page is entered, the two
// requests of a load in either order and failing, row heights, 顶/踩, replies, texts and voices,
// deletion by id, leaving, sharing, and replies of odd shapes.
#include "VoteFixture.h"

#include "VoiceFileStore.h"
#include "support/mock/RecordingShare.h"
#include "vote/DivarazuCommentPage.h"
#include "vote/DivarazuDict.h"

#include "platform/ActionSheet.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioRecorder.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "share/ShareToWeiboOrWeixin.h"
#include "text/HPGrowingTextView.h"
#include "text/SendMsgAndFaceView.h"
#include "toolkit/QMXDropdownMenu.h"
#include "voice/QMXRecordView.h"
#include "voice/QMXVoice.h"
#include "voice/QMXVoicePlayView.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <functional>

namespace votecomments {

using votetest::VoteFixture;

// The name under which the page is registered; the tests open it by this name and TearDown()
// removes it.
const QString kPage = QStringLiteral("DivarazuCommentPage");
// Serves both as the name of the cache dictionary and as the key inside it, so it appears twice in
// the calls that put or read a message.
const QString kMsg = QStringLiteral("msg_params");

// Gives an invalid QVariant when the entry is absent, which is how the tests see that the page has
// consumed a message or a key.
QVariant cached(const QString &model, const QString &key)
{
    return QMXCache::shareQMXCache().getValueFromModelDictionary(model, key);
}

class CommentScreenTest : public VoteFixture {
protected:
    void SetUp() override
    {
        VoteFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        files = std::make_shared<VoiceFileStore>();
        files->setDelay(QString(), 0);
        installVoiceFileStore(standin(), files);
        votes->setFiles(files);
        // install() hands back the factory that was in use, and TearDown() puts it back. A tick
        // counts as 0.2 seconds of recording, which the voice test relies on for its length.
        m_recorder = platform::TestAudioRecorder::install([](platform::TestAudioRecorder &r) { r.setTickSeconds(0.2); });
        m_player = platform::TestAudioPlayer::install();
        me = signIn();
        ASSERT_FALSE(me.isEmpty());
    }
    void TearDown() override
    {
        // The factories are process-wide, so the previous ones are restored before the fixture
        // goes; otherwise later tests would record and play through the test versions.
        platform::AudioRecorder::setFactory(std::move(m_recorder));
        platform::AudioPlayer::setFactory(std::move(m_player));
        ui::ScreenRegistry::instance().remove(kPage);
        VoteFixture::TearDown();
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(standin().httpPort()); }

    // A seeded view of a past day by someone else, with 3 to 5 comments, a voice among them, and
    // neither a mark nor a comment of the signed-in user.
    MarketVoteStandin::Vote seededView()
    {
        // Goes back day by day from yesterday and takes the first view that fits, so the same seed
        // gives the same view in each test.
        for (int back = 1; back < 10; ++back) {
            for (const MarketVoteStandin::Vote &v : votes->votesOf(QDate(2026, 3, 11).addDays(-back))) {
                // The bounds and the missing mark are preconditions of the callers: the page still
                // has to offer both keys, and the row counts are compared with view.count + 1.
                if (v.userId == me || v.count < 3 || v.count > 5 || !votes->markOf(me, v.viewId).isEmpty())
                    continue;
                const auto list = votes->commentsOf(v.viewId);
                const bool voice = std::any_of(list.begin(), list.end(), [](const auto &c) { return !c.voice.isEmpty(); });
                const bool mine = std::any_of(list.begin(), list.end(), [this](const auto &c) { return c.userId == me; });
                if (voice && !mine && votes->markOf(me, v.viewId).isEmpty())
                    return v;
            }
        }
        // Nothing found gives a default view. Callers check that viewId is above 0 before they go
        // on, so a change in the seed shows as a clear failure.
        return {};
    }

    DivarazuCommentPage *open(const QString &viewId)
    {
        // The id has to be in the cache before the page is built, since the page reads it when it
        // opens.
        divarazu::putDivarazuValue(divarazu::CommentPageViewId, viewId);
        return openLoaded();
    }
    // Gives null both when the page could not be opened and when it did not finish loading in ten
    // seconds, so callers need one check only.
    DivarazuCommentPage *openLoaded()
    {
        window()->show();
        auto *page = openFromCaller<DivarazuCommentPage>(kPage);
        if (page && !waitLoaded(page))
            return nullptr;
        return page;
    }
    // Loaded means that the list may be shown, neither request is running and the progress display
    // is gone. Used right after a reload is started, it depends on the page lowering these flags
    // at once; otherwise it would accept the state before the reload.
    static bool waitLoaded(DivarazuCommentPage *page)
    {
        return qmxtest::waitFor([page] {
            return page->bRefreshTableView() && page->bReqViewId() && page->bReqComment() && !page->isProgressLoging();
        }, 10000);
    }
    // Asks the data source for the number of rows: 0 until the first load has ended, then one for
    // the view and one for each comment. A row number is therefore the index in tableData() plus
    // one.
    int rows(DivarazuCommentPage *page) const
    {
        ui::TableView *table = page->tableView();
        return table->dataSource()->numberOfRowsInSection(table, 0);
    }
    ui::TableViewCell *cell(DivarazuCommentPage *page, int row) const
    {
        ui::TableView *table = page->tableView();
        QCoreApplication::processEvents();
        // A cell on display is preferred, because taps and label changes have to reach the one the
        // page is using. Pending events are handled first, so that a reload has taken effect.
        if (ui::TableViewCell *shown = table->cellForRowAtIndexPath(ui::IndexPath{0, row}))
            return shown;
        // For a row that is not on display the data source builds a cell, which is good for
        // reading its labels.
        return table->dataSource()->cellForRowAtIndexPath(table, ui::IndexPath{0, row});
    }
    int requestsOf(const QString &operation) const
    {
        int n = 0;
        for (const StandinRequest &r : standin().requestLog())
            n += r.operation == operation;
        return n;
    }
    // Taps comment row `row` and picks the sheet's button `index` (0 回复, 1 删除).
    void choose(DivarazuCommentPage *page, int row, int index)
    {
        ui::TableView *table = page->tableView();
        // Selects through the delegate, so the row does not have to be visible. The assertions
        // below return only from this helper; callers see a failed choice by its missing effect.
        table->delegate()->didSelectRowAtIndexPath(table, ui::IndexPath{0, row});
        ui::ActionSheet *sheet = page->replyAndDelActionSheet();
        ASSERT_TRUE(sheet);
        // Counted from the first button that is not the cancel key, so the index stays right
        // wherever the sheet places that key.
        ASSERT_TRUE(sheet->buttonAtIndex(sheet->firstOtherButtonIndex() + index));
        qmxtest::tap(sheet->buttonAtIndex(sheet->firstOtherButtonIndex() + index));
        QCoreApplication::processEvents();
    }
    void type(DivarazuCommentPage *page, const QString &text) { page->inputView()->textView()->setText(text); }
    QString shot(const QString &name)
    {
        window()->show();
        // The condition never holds: a pause of 500 ms before the picture.
        qmxtest::waitFor([] { return false; }, 500);
        QCoreApplication::processEvents();
        return qmxtest::screenshot(window(), name);
    }
    // The stand-in's own answer of `operation` for the first demo account, as JSON would carry it.
    QVariantMap live(const QString &operation, const QMap<QString, QString> &fields)
    {
        return votes->commentAnswer(operation, fields, me, base());
    }

    QString me;
    std::shared_ptr<VoiceFileStore> files;
    // The factories found at SetUp(), held only to be given back in TearDown().
    platform::AudioRecorder::Factory m_recorder;
    platform::AudioPlayer::Factory m_player;
};

// The message comes before the page key, and finding one makes this a message visit even if no id
// can be read from it. Numbers and texts are both accepted as the id. A text that is not a JSON
// object gives an empty id, and the page still loads.
TEST_F(CommentScreenTest, EntryFromAMessageOrTheResultPage)
{
    const struct {
        const char *name;
        QVariant message; // invalid: none
        QVariant pageKey; // invalid: none
        QString viewId;
        bool isMessage;
        // Whether the message is still in the cache afterwards: it is taken out once an id was
        // read from it, and stays when it could not be read.
        bool messageKept;
    } cases[] = {
        {"message number", QStringLiteral("{\"viewId\":1234}"), {}, QStringLiteral("1234"), true, false},
        {"message text", QStringLiteral("{\"viewId\":\"1234\"}"), {}, QStringLiteral("1234"), true, false},
        {"message no json", QStringLiteral("not json"), {}, QString(), true, true},
        {"message array", QStringLiteral("[1234]"), {}, QString(), true, true},
        {"message wins", QStringLiteral("{\"viewId\":77}"), QStringLiteral("1234"), QStringLiteral("77"), true, false},
        {"page key", {}, QStringLiteral("1234"), QStringLiteral("1234"), false, false},
        {"neither", {}, {}, QString(), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case states its whole input, so entries of the case before have to go first.
        QMXCache::shareQMXCache().setCache({});
        standin().clearRequestLog();
        if (c.message.isValid())
            QMXCache::shareQMXCache().putValueToParamDictionary(kMsg, c.message, kMsg);
        if (c.pageKey.isValid())
            divarazu::putDivarazuValue(divarazu::CommentPageViewId, c.pageKey);
        auto *page = openLoaded();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->viewId(), c.viewId);
        EXPECT_EQ(page->bIsMessage(), c.isMessage);
        EXPECT_EQ(cached(kMsg, kMsg).isValid(), c.messageKept);
        // Both requests go out, with the id as it was read (empty too).
        EXPECT_EQ(standin().lastRequest(QStringLiteral("findByViewId")).field(QStringLiteral("viewId")), c.viewId);
        EXPECT_EQ(standin().lastRequest(QStringLiteral("queryByViewId")).field(QStringLiteral("viewId")), c.viewId);
        EXPECT_EQ(standin().lastRequest(QStringLiteral("queryByViewId")).field(QStringLiteral("page")), "1");
        // Checked only where the key was the one used. With a message present the table makes no
        // statement about the key.
        if (c.pageKey.isValid() && !c.message.isValid()) {
            EXPECT_FALSE(cached(DivarazuDict, divarazu::CommentPageViewId).isValid());
        }
        // No such view: the list still shows, with the view's row alone.
        EXPECT_EQ(rows(page), 1);
        nav()->popViewController(false);
        nav()->finishTransition();
    }
}

// The page sends two requests and shows its list only after both have ended, whether with success
// or failure. Each case delays one of them by 600 ms, so that the state between the two answers
// can be looked at.
TEST_F(CommentScreenTest, TheListShowsOnceBothRequestsEndedInEitherOrder)
{
    const MarketVoteStandin::Vote view = seededView();
    ASSERT_GT(view.viewId, 0);
    const QString id = QString::number(view.viewId);
    const QVariantMap viewReply = live(QStringLiteral("findByViewId"), {{QStringLiteral("viewId"), id}});
    const QVariantMap commentReply =
        live(QStringLiteral("queryByViewId"), {{QStringLiteral("viewId"), id}, {QStringLiteral("page"), QStringLiteral("1")}});
    const struct {
        const char *name;
        const char *slow;    // answers 600 ms late
        const char *failing; // answers 500
        // Rows once both have ended. A failed view still leaves its row above the comments, so
        // that is count + 1; failed comments leave the view's row alone, so 1.
        int rows;
        QString toast;
    } cases[] = {
        {"view first", "queryByViewId", nullptr, view.count + 1, QString()},
        {"comments first", "findByViewId", nullptr, view.count + 1, QString()},
        {"view fails", "queryByViewId", "findByViewId", view.count + 1, DivarazuCommentPage::ViewFailedText},
        {"comments fail", "findByViewId", "queryByViewId", 1, DivarazuCommentPage::CommentFailedText},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString slow = QString::fromLatin1(c.slow);
        standin().setReply(slow, slow == QLatin1String("findByViewId") ? viewReply : commentReply, 200, 600);
        if (c.failing)
            standin().setReply(QString::fromLatin1(c.failing), QByteArray("server error"), 500);
        divarazu::putDivarazuValue(divarazu::CommentPageViewId, id);
        // Opened without waiting for the load, unlike open(), since the checks that follow need
        // the moment when only one answer is in.
        auto *page = openFromCaller<DivarazuCommentPage>(kPage);
        ASSERT_TRUE(page);
        // The fast one is in; the list has no rows yet.
        ASSERT_TRUE(qmxtest::waitFor([page] { return page->bViewIdFinish() || page->bCommentFinish(); }, 5000));
        EXPECT_FALSE(page->bRefreshTableView());
        EXPECT_EQ(rows(page), 0);
        // In both failing cases the request that fails is the fast one, so its toast is already
        // there while the other is still on its way.
        if (!c.toast.isEmpty()) {
            EXPECT_EQ(toastText(), c.toast);
        }
        ASSERT_TRUE(waitLoaded(page));
        EXPECT_EQ(rows(page), c.rows);
        // Both marks are lowered again once the list shows. If one stayed set, the next load would
        // show its list after a single answer.
        EXPECT_FALSE(page->bViewIdFinish());
        EXPECT_FALSE(page->bCommentFinish());
        // A view is held in every case but the one in which its own request failed.
        EXPECT_EQ(page->idComponent().has_value(), !(c.failing && QLatin1String(c.failing) == QLatin1String("findByViewId")));
        standin().clearReply(slow);
        if (c.failing)
            standin().clearReply(QString::fromLatin1(c.failing));
        nav()->popViewController(false);
        nav()->finishTransition();
    }

    // Pull-down asks both again; load-more asks only the comments, and an empty page keeps the number.
    auto *page = open(id);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->pageTitle()->text(), view.name + "的观点");
    standin().clearRequestLog();
    page->refreshTableHeaderDidTriggerRefresh(nullptr);
    ASSERT_TRUE(waitLoaded(page));
    EXPECT_EQ(requestsOf(QStringLiteral("findByViewId")), 1);
    EXPECT_EQ(requestsOf(QStringLiteral("queryByViewId")), 1);
    standin().clearRequestLog();
    // The footer loads the next page, so the request asks for page 2 and leaves the view alone.
    page->refreshTableFooterDidTriggerRefresh(nullptr);
    ASSERT_TRUE(waitLoaded(page));
    EXPECT_EQ(requestsOf(QStringLiteral("findByViewId")), 0);
    EXPECT_EQ(standin().lastRequest(QStringLiteral("queryByViewId")).field(QStringLiteral("page")), "2");
    // The view's few comments all came with page 1, so page 2 is empty. The number stays at 1, and
    // a later pull asks for page 2 again instead of skipping it.
    EXPECT_EQ(page->commentTableView()->footerView()->pageNum(), 1);
    EXPECT_EQ(rows(page), view.count + 1);
}

// First the pure height functions, then the rows of a real view. For a comment, an optimum of 14
// gives 14 + 5 = 19 and the row 61 + 19 = 80, the smallest height; an optimum of 60 gives 65 and
// 126.
TEST_F(CommentScreenTest, RowHeightsAndTheRows)
{
    // Comment rows: 61 + the larger of 19 and the optimum height + 5.
    for (const auto &[optimum, height] : {std::pair{8.0, 80}, std::pair{14.0, 80}, std::pair{60.0, 126}})
        EXPECT_EQ(DivarazuCommentPage::commentRowHeight(optimum), height) << optimum;
    // The view row: message height + 110, at least 138; the bubble and keys follow the label.
    EXPECT_EQ(DivarazuCommentPage::viewRowHeight(18), 138);
    // A message of 90 gives 90 + 110 = 200. One of 18 would give 128 and is lifted to 138.
    EXPECT_EQ(DivarazuCommentPage::viewRowHeight(5 * 18), 200);
    EXPECT_EQ(DivarazuCommentPage::viewLayout(18).bubbleHeight, 57);
    const auto tall = DivarazuCommentPage::viewLayout(90);
    EXPECT_EQ(tall.bubbleHeight, 119);
    EXPECT_EQ(tall.buttonsTop, 139);
    EXPECT_EQ(tall.countsTop, 149);

    const MarketVoteStandin::Vote view = seededView();
    ASSERT_GT(view.viewId, 0);
    auto *page = open(QString::number(view.viewId));
    ASSERT_TRUE(page);
    ui::TableView *table = page->tableView();
    // Measured with the same font size and width as the view's message, so it stands for a message
    // of one line.
    const double oneLine = page->getPerfectSizeByText(QStringLiteral("一"), 15, 233).height();
    EXPECT_EQ(int(table->delegate()->heightForRowAtIndexPath(table, ui::IndexPath{0, 0})),
              DivarazuCommentPage::viewRowHeight(page->getPerfectSizeByText(view.message, 15, 233).height()));
    // 28 is where the message height plus 110 reaches 138. A single line below it therefore gets
    // the smallest row.
    EXPECT_LT(oneLine, 28);
    // Each comment is measured once.
    for (int round = 0; round < 2; ++round)
        for (int row = 1; row < rows(page); ++row)
            EXPECT_GE(table->delegate()->heightForRowAtIndexPath(table, ui::IndexPath{0, row}), 80);
    // Two rounds asked for the height of each comment, yet the number measured equals the number
    // of comments: the second round was answered from heights already kept.
    EXPECT_EQ(page->measuredComments(), view.count);

    // Row 0: the view; a text and a voice row.
    ui::TableViewCell *first = cell(page, 0);
    EXPECT_EQ(first->reuseIdentifier(), "ViewIdTableViewCell");
    EXPECT_EQ(static_cast<QLabel *>(ui::viewWithTag(first, 1))->text(), view.name);
    EXPECT_EQ(static_cast<QLabel *>(ui::viewWithTag(first, 8))->text(), view.viewType == "0" ? "看跌" : "看涨");
    EXPECT_EQ(static_cast<QLabel *>(ui::viewWithTag(first, 3))->text(), QStringLiteral("(%1)").arg(view.upNumber));
    const auto comments = votes->commentsOf(view.viewId);
    // Holds a table row and not an index into the comments, so it starts at 1 for the first
    // comment; -1 means that no voice was met yet.
    int voiceRow = -1;
    for (int i = 0; i < comments.size(); ++i) {
        ui::TableViewCell *c = cell(page, i + 1);
        const bool voice = !comments.at(i).voice.isEmpty();
        EXPECT_EQ(c->reuseIdentifier(), voice ? "DivarazuVoiceCommentCellIdentifier" : "DivarazuCommentCell");
        const QString mark = static_cast<QLabel *>(ui::viewWithTag(c, 105))->text();
        // The label shows how the comment's author marked this view, not a mark on the comment:
        // "1" for, "0" against, and dashes when there is none.
        const QString vtype = votes->markOf(comments.at(i).userId, view.viewId);
        EXPECT_EQ(mark, vtype == "1" ? "顶一下" : vtype == "0" ? "踩一下" : "---");
        if (voice && voiceRow < 0)
            voiceRow = i + 1;
    }
    ASSERT_GT(voiceRow, 0);
    shot(QStringLiteral("vote_comment_page"));

    // The voice row shows its length and plays from the stand-in's file store.
    table->scrollToRowAtIndexPath(ui::IndexPath(0, voiceRow), ui::TableView::ScrollPosition::Bottom, false);
    // Gives the table time to put the scrolled row on display; the next line asks the table
    // itself, which only knows cells that are shown.
    qmxtest::wait(100);
    ui::TableViewCell *voiceCell = table->cellForRowAtIndexPath(ui::IndexPath(0, voiceRow));
    ASSERT_TRUE(voiceCell);
    auto *voice = static_cast<QMXVoicePlayView *>(ui::viewWithTag(voiceCell->contentView(), 107));
    ASSERT_TRUE(voice);
    EXPECT_TRUE(voice->direction());
    EXPECT_EQ(voice->showType(), 2);
    const int seconds = comments.at(voiceRow - 1).seconds;
    EXPECT_TRUE(voice->lbTimeLength()->text().contains(QString::number(seconds))) << voice->lbTimeLength()->text().toStdString();
    EXPECT_TRUE(page->tableData().at(voiceRow - 1).fUrl.contains("getVoice=" + comments.at(voiceRow - 1).voice));
    // Cleared just before playing, so that a "getVoice" request found afterwards was caused by
    // this playback and not by loading the list.
    standin().clearRequestLog();
    voice->playAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return voice->isPlaying(); }, 5000));
    bool fetched = false;
    for (const StandinRequest &r : standin().requestLog())
        fetched |= r.rawQuery.contains("getVoice");
    EXPECT_TRUE(fetched);
    // Stops the playback, so that no player is still running when the fixture is taken down.
    voice->stopVoice();
}

// Follows the reply state through a reply, a plain comment, refused lengths and a voice. After
// each successful send the page has to go back to addressing the view's author, or the next
// comment would reach the wrong person.
TEST_F(CommentScreenTest, RepliesTextsAndVoices)
{
    const MarketVoteStandin::Vote view = seededView();
    ASSERT_GT(view.viewId, 0);
    const QString id = QString::number(view.viewId);
    // A comment by the second demo account, named like him.
    const QString second = MarketVoteStandin::SecondDemoUser;
    const QString secondName = accounts->account(second)->name;
    // Added before the page opens, so it comes with the first load. New comments stand at the end
    // of the list, which makes it the last row.
    ASSERT_TRUE(votes->commentAnswer(QStringLiteral("reply"), {{QStringLiteral("viewId"), id}, {QStringLiteral("desc"), QStringLiteral("看好")}},
                                     second, base())
                    .value(QStringLiteral("success"))
                    .toBool());
    auto *page = open(id);
    ASSERT_TRUE(page);
    const int hisRow = rows(page) - 1;
    ASSERT_EQ(page->tableData().at(hisRow - 1).userId, second);
    // Without a reply chosen, the receiver is the author of the view.
    EXPECT_EQ(page->reUId(), view.userId);

    // Reply to him: the placeholder, then the prefixed text with his id.
    choose(page, hisRow, 0);
    EXPECT_EQ(page->reviewIndex(), hisRow);
    EXPECT_EQ(page->inputView()->textView()->placeHolder(), "回复@" + secondName + ":");
    EXPECT_EQ(page->isReply(), "1");
    shot(QStringLiteral("vote_comment_reply_placeholder"));
    // The blanks and the line break around the text are there to be cut off; the check on "desc"
    // below expects only the words.
    type(page, QStringLiteral("  说得对 \n"));
    standin().clearRequestLog();
    page->inputView()->btnSendMsgAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == DivarazuCommentPage::SentText; }, 5000));
    ASSERT_TRUE(waitLoaded(page));
    StandinRequest sent = standin().lastRequest(QStringLiteral("reply"));
    // The prefix is put before the trimmed text on sending; in the field it was only a
    // placeholder.
    EXPECT_EQ(sent.field(QStringLiteral("desc")), "回复@" + secondName + ":说得对");
    EXPECT_EQ(sent.field(QStringLiteral("isReply")), "1");
    EXPECT_EQ(sent.field(QStringLiteral("reuid")), second);
    EXPECT_EQ(sent.field(QStringLiteral("userId")), me);
    // The whole reply state is reset after the send: the mark, the receiver, the text and the
    // placeholder.
    EXPECT_EQ(page->isReply(), "0");
    EXPECT_EQ(page->reUId(), view.userId);
    EXPECT_TRUE(page->inputView()->textView()->text().isEmpty());
    EXPECT_TRUE(page->inputView()->textView()->placeHolder().isEmpty());
    EXPECT_EQ(page->tableData().last().desc, "回复@" + secondName + ":说得对");

    // The next comment is plain, to the view's author.
    type(page, QStringLiteral("再看一天"));
    page->inputView()->btnSendMsgAction();
    // Waits for the request and not for the toast, because the toast of the previous send has the
    // same text and could be taken for this one.
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().lastRequest(QStringLiteral("reply")).field(QStringLiteral("desc")) == "再看一天"; }, 5000));
    sent = standin().lastRequest(QStringLiteral("reply"));
    EXPECT_EQ(sent.field(QStringLiteral("isReply")), "0");
    EXPECT_EQ(sent.field(QStringLiteral("reuid")), view.userId);
    ASSERT_TRUE(waitLoaded(page));

    // Counted length: 141 refused, 140 sent; empty refused; two quick sends give one request.
    const struct {
        QString text;
        QString toast;
        // Requests expected after two quick presses: none for a refused text, one for an accepted
        // one.
        int requests;
    } lengths[] = {
        {QString(141, QChar(0x4e2d)), DivarazuCommentPage::TooLongText, 0},
        {QStringLiteral("   "), DivarazuCommentPage::EmptyText, 0},
        {QString(140, QChar(0x4e2d)), DivarazuCommentPage::SentText, 1},
        {QString(281, QLatin1Char('a')), DivarazuCommentPage::TooLongText, 0},
    };
    // Neighbouring cases expect different toasts, and the first differs from the one before the
    // loop. That order matters: the wait below compares the toast's text and would pass at once on
    // an equal one left over.
    for (const auto &l : lengths) {
        // The length in characters names the case. 140 CJK characters pass and 141 do not, while
        // the Latin text has 281, one more than twice 140.
        SCOPED_TRACE(l.text.size());
        ASSERT_TRUE(waitLoaded(page));
        standin().clearRequestLog();
        type(page, l.text);
        page->inputView()->btnSendMsgAction();
        page->inputView()->btnSendMsgAction();
        ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == l.toast; }, 5000));
        // The accepted text makes the page load again; the count is taken once that is over, so a
        // late second request would be seen.
        ASSERT_TRUE(waitLoaded(page));
        EXPECT_EQ(requestsOf(QStringLiteral("reply")), l.requests);
    }

    // A voice reply: the prefix alone as "desc", the seconds, the file in the store.
    choose(page, hisRow, 0);
    // The comments sent meanwhile were added at the end, so hisRow still points at the second
    // account's comment.
    SendMsgAndFaceView *bar = page->inputView();
    bar->btnRecordAction();
    QMXRecordView *panel = bar->recordView();
    // Ticks are given by hand, so the length does not depend on the clock: 58 ticks of 0.2 seconds
    // make 11.6, and the page sends "12".
    panel->setManualTicks(true);
    panel->recordDownAction();
    for (int i = 0; i < 58; ++i) // 11.6 s: 12 seconds
        panel->recordLengthCount();
    panel->longPressEnded();
    // The recording is ready to send only when its MP3 file has a name and the bar allows sending;
    // pressing earlier would have no voice to send.
    ASSERT_TRUE(qmxtest::waitFor([&] { return bar->isSendEnabled() && !panel->getMp3FileName().isEmpty(); }, 15000));
    standin().clearRequestLog();
    bar->btnSendMsgAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == DivarazuCommentPage::SentText; }, 8000))
        << toastText().toStdString() << " " << standin().lastRequest(QStringLiteral("reply")).field(QStringLiteral("type")).toStdString();
    ASSERT_TRUE(waitLoaded(page));
    sent = standin().lastRequest(QStringLiteral("reply"));
    EXPECT_EQ(sent.field(QStringLiteral("type")), "voice");
    // A voice has no text of its own, so the prefix alone tells whom it answers.
    EXPECT_EQ(sent.field(QStringLiteral("desc")), "回复@" + secondName + ":");
    EXPECT_EQ(sent.field(QStringLiteral("second")), "12");
    EXPECT_EQ(sent.field(QStringLiteral("reuid")), second);
    const CommentComponent mine = page->tableData().last();
    EXPECT_EQ(mine.type, QMXVoice);
    EXPECT_EQ(mine.voiceLength, "12");
    // What follows "getVoice=" in the address is the name under which the store keeps the file.
    // Finding it there shows that the upload arrived and that the list refers to it.
    const QString kept = mine.fUrl.section(QStringLiteral("getVoice="), 1);
    EXPECT_TRUE(files->contains(kept)) << kept.toStdString();
}

// Takes one view through a mark, a comment and its deletion, and ends with the way back, where the
// result page has to learn that its numbers are out of date.
TEST_F(CommentScreenTest, TheFirstDemoAccountMarksCommentsAndDeletes)
{
    // A view of today's result, opened from its row.
    const QList<MarketVoteStandin::Vote> today = votes->votesOf(QDate(2026, 3, 11));
    ASSERT_FALSE(today.isEmpty());
    MarketVoteStandin::Vote view;
    // The test on viewId 0 keeps the first match; later views of the day no longer replace it.
    for (const auto &v : today)
        if (v.count >= 2 && v.count <= 8 && view.viewId == 0)
            view = v;
    ASSERT_GT(view.viewId, 0);
    auto *page = open(QString::number(view.viewId));
    ASSERT_TRUE(page);
    // "2" leaves both keys usable. After the mark and a reload it is "1", and they are off.
    EXPECT_EQ(page->buttonType(), "2");
    ui::TableViewCell *row0 = cell(page, 0);
    auto *up = static_cast<QPushButton *>(ui::viewWithTag(row0, 5));
    auto *down = static_cast<QPushButton *>(ui::viewWithTag(row0, 6));
    ASSERT_TRUE(up && down && up->isEnabled() && down->isEnabled());

    // 顶: the count + 1, both keys off; a second press does nothing.
    standin().clearRequestLog();
    qmxtest::tap(up);
    ASSERT_TRUE(qmxtest::waitFor([&] { return page->bButtonFinish() && !page->isProgressLoging(); }, 5000));
    // Read from the same cell as before the tap and without a reload, so the page itself has
    // raised the number on display.
    EXPECT_EQ(static_cast<QLabel *>(ui::viewWithTag(row0, 3))->text(), QStringLiteral("(%1)").arg(view.upNumber + 1));
    EXPECT_FALSE(up->isEnabled());
    EXPECT_FALSE(down->isEnabled());
    // Remembered until the page is left; only then is it passed on to the result page, as the last
    // check of this test shows.
    EXPECT_TRUE(page->bRefreshVoteResult());
    EXPECT_EQ(standin().lastRequest(QStringLiteral("addSupport")).field(QStringLiteral("viewType")), "1");
    EXPECT_EQ(votes->markOf(me, view.viewId), "1");
    // After a reload the server's state keeps them off.
    page->refreshTableHeaderDidTriggerRefresh(nullptr);
    ASSERT_TRUE(waitLoaded(page));
    EXPECT_EQ(page->buttonType(), "1");
    // Fetched again, as the reload may have put another cell in this row and the old pointer would
    // show its old labels.
    row0 = cell(page, 0);
    EXPECT_FALSE(static_cast<QPushButton *>(ui::viewWithTag(row0, 5))->isEnabled());
    EXPECT_EQ(static_cast<QLabel *>(ui::viewWithTag(row0, 3))->text(), QStringLiteral("(%1)").arg(view.upNumber + 1));

    // Comment, then delete it; another's comment is not ours to delete.
    type(page, QStringLiteral("同意$浦发银行(SH600000)$的看法"));
    page->inputView()->btnSendMsgAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == DivarazuCommentPage::SentText; }, 5000));
    ASSERT_TRUE(waitLoaded(page));
    const int count = int(page->tableData().size());
    ASSERT_EQ(page->tableData().last().userId, me);
    if (count > 1) {
        ASSERT_NE(page->tableData().first().userId, me);
        // Row 1 with button 1 asks to delete another user's comment. The refusal is there at once,
        // with no wait for an answer, and the list stays as long as it was.
        choose(page, 1, 1);
        EXPECT_EQ(toastText(), DivarazuCommentPage::NotYoursText);
        EXPECT_EQ(page->tableData().size(), count);
    }
    ui::TableView *table = page->tableView();
    // The view takes row 0, so the last comment is in row `count` and not count - 1.
    table->delegate()->didSelectRowAtIndexPath(table, ui::IndexPath{0, count});
    ASSERT_TRUE(page->replyAndDelActionSheet());
    EXPECT_EQ(page->replyAndDelActionSheet()->title(), "提示");
    EXPECT_EQ(page->replyAndDelActionSheet()->buttonTitleAtIndex(page->replyAndDelActionSheet()->cancelButtonIndex()), "取消");
    shot(QStringLiteral("vote_comment_sheet"));
    // A reload meanwhile: the sheet still acts on the comment it was opened for.
    page->refreshTableHeaderDidTriggerRefresh(nullptr);
    ASSERT_TRUE(waitLoaded(page));
    // Taken from the page after the reload: the sheet has to survive it, still tied to the comment
    // and not to a row that may have changed.
    ui::ActionSheet *sheet = page->replyAndDelActionSheet();
    qmxtest::tap(sheet->buttonAtIndex(sheet->firstOtherButtonIndex() + 1));
    ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == DivarazuCommentPage::DeletedText; }, 5000));
    ASSERT_TRUE(waitLoaded(page));
    EXPECT_EQ(page->tableData().size(), count - 1);
    for (const auto &c : votes->commentsOf(view.viewId))
        EXPECT_NE(c.userId, me);

    // Back: the result page below is told to reload.
    qmxtest::tap(page->findChild<QPushButton *>(QStringLiteral("backBtn")));
    nav()->finishTransition();
    EXPECT_EQ(cached(DivarazuDict, divarazu::ResultPageReloadData).toString(), divarazu::ReloadDataValue);
}

// The right to delete comes from owning either the comment or the view. It also shows the other
// half of the way back: after a visit from a message no reload marker is left, even though
// something was changed.
TEST_F(CommentScreenTest, TheViewsAuthorMayDeleteAnyCommentAMessageNeverMarksTheResult)
{
    // The first demo account's own view of a past day, opened from a message.
    MarketVoteStandin::Vote mine;
    // Goes back through the days until one has a view by the signed-in user with at least one
    // comment; the outer loop ends as soon as a view is held.
    for (int back = 1; back < 20 && mine.viewId == 0; ++back)
        for (const auto &v : votes->votesOf(QDate(2026, 3, 11).addDays(-back)))
            if (v.userId == me && v.count > 0 && v.count <= 10)
                mine = v;
    ASSERT_GT(mine.viewId, 0);
    QMXCache::shareQMXCache().putValueToParamDictionary(kMsg, QStringLiteral("{\"viewId\":%1}").arg(mine.viewId), kMsg);
    auto *page = openLoaded();
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->bIsMessage());
    const int before = int(page->tableData().size());
    ASSERT_GT(before, 0);
    // The comment has to be someone else's, as deleting an own one would not show the author's
    // right over the view.
    ASSERT_NE(page->tableData().first().userId, me);
    choose(page, 1, 1);
    ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == DivarazuCommentPage::DeletedText; }, 5000));
    ASSERT_TRUE(waitLoaded(page));
    EXPECT_EQ(page->tableData().size(), before - 1);
    // The change is noted as usual; it is the entry by a message that keeps it from being passed
    // on when the page is left.
    EXPECT_TRUE(page->bRefreshVoteResult());
    page->backButtonPress();
    nav()->finishTransition();
    EXPECT_FALSE(cached(DivarazuDict, divarazu::ResultPageReloadData).isValid());
}

// Hands replies straight to the page's handlers. Whatever shape they have, the page has to end
// with a usable list: fields may be missing, numbers may stand for texts, and an entry may be
// null.
TEST_F(CommentScreenTest, RepliesOfOddShapesAndFailures)
{
    const MarketVoteStandin::Vote view = seededView();
    ASSERT_GT(view.viewId, 0);
    auto *page = open(QString::number(view.viewId));
    ASSERT_TRUE(page);

    // No "view": nothing filled, the row keeps its first height; counts as numbers and null.
    page->reqViewIdInfoFinished(QVariantMap{{QStringLiteral("success"), true}});
    // The view loaded on opening is dropped and not kept, so its row falls back to the smallest
    // height of 138.
    EXPECT_FALSE(page->idComponent().has_value());
    ui::TableView *table = page->tableView();
    EXPECT_EQ(int(table->delegate()->heightForRowAtIndexPath(table, ui::IndexPath{0, 0})), 138);
    page->reqViewIdInfoFinished(QVariantMap{{QStringLiteral("view"), QVariantMap{{QStringLiteral("upNumber"), 7},
                                                                                 {QStringLiteral("downNumber"), QVariant()},
                                                                                 {QStringLiteral("name"), QStringLiteral("<b>x</b>")},
                                                                                 {QStringLiteral("userId"), 42}}}});
    ASSERT_TRUE(page->idComponent().has_value());
    // A numeric user id is turned into text, as the receiver is sent in that form.
    EXPECT_EQ(page->reUId(), "42");
    // Raised before each list that stands for a fresh load; none of the comments loaded on opening
    // are counted in the rows afterwards.
    page->commentTableView()->bDragDir = true;
    // "reviewList" an object: no comments; long markup text; a voice address of three parts.
    page->reqCommentDataFinished(QVariantMap{{QStringLiteral("state"), QStringLiteral("2")},
                                             {QStringLiteral("reviewList"), QVariantMap{{QStringLiteral("a"), 1}}}});
    // Each comment reply here is paired with a view reply, since the list is shown only after both
    // have come in.
    page->reqViewIdInfoFinished(QVariantMap{});
    page->reqCommentDataFinished(QVariant());
    EXPECT_EQ(rows(page), 1);
    const QString longText = QStringLiteral("<font color=red>大</font>") + QString(5000, QChar(0x6da8));
    page->commentTableView()->bDragDir = true;
    page->reqCommentDataFinished(QVariantMap{
        {QStringLiteral("state"), 1},
        {QStringLiteral("reviewList"),
         QVariantList{QVariant(), QVariantMap{{QStringLiteral("desc"), longText}, {QStringLiteral("reviewId"), 1}},
                      QVariantMap{{QStringLiteral("desc"), QStringLiteral("[语音]")},
                                  {QStringLiteral("fUrl"), QStringLiteral("[qmx_voice]=http://x/a.mp3,3,9")}}}}});
    page->reqViewIdInfoFinished(QVariantMap{});
    EXPECT_EQ(page->buttonType(), "1");
    // Three entries came in and the null one was dropped, which leaves two comments and the row of
    // the view.
    ASSERT_EQ(rows(page), 3);
    EXPECT_GT(table->delegate()->heightForRowAtIndexPath(table, ui::IndexPath{0, 1}), 1000);
    EXPECT_EQ(cell(page, 1)->reuseIdentifier(), "DivarazuCommentCell");
    // An address with three parts after the voice mark is not taken for a voice, so the comment is
    // shown as plain text.
    EXPECT_EQ(cell(page, 2)->reuseIdentifier(), "DivarazuCommentCell");

    // A refused send keeps the text and lets the user send again.
    ASSERT_TRUE(waitLoaded(page));
    // The server answers normally but says no. That has its own toast, apart from the one for a
    // failed request.
    standin().setReply(QStringLiteral("reply"), QVariantMap{{QStringLiteral("success"), false}});
    type(page, QStringLiteral("再说一次"));
    page->inputView()->btnSendMsgAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == DivarazuCommentPage::RefusedText; }, 5000));
    // True again means that the next send is allowed; together with the kept text the user can try
    // once more without typing.
    EXPECT_TRUE(page->bIssueFinish());
    EXPECT_EQ(page->inputView()->textView()->text(), "再说一次");
    standin().clearReply(QStringLiteral("reply"));
}

// Each operation has a flag that blocks a second request while one runs. The test makes all five
// fail, first by a server error and then by a time-out, and waits each time for the flag to be
// released.
TEST_F(CommentScreenTest, FailuresAndTimeOutsReleaseTheirGuards)
{
    const MarketVoteStandin::Vote view = seededView();
    ASSERT_GT(view.viewId, 0);
    const QString id = QString::number(view.viewId);
    // Gives the signed-in user a comment of his own, without which there would be nothing he may
    // delete. As both deletions fail, it is still there in the second round.
    ASSERT_TRUE(live(QStringLiteral("reply"), {{QStringLiteral("viewId"), id}, {QStringLiteral("desc"), QStringLiteral("我的评论")}})
                    .value(QStringLiteral("success"))
                    .toBool());
    // Shorter than the 3000 ms that the delayed replies take, but enough for the normal loads
    // between them.
    HttpQueue::shared().setTimeout(600);
    for (const bool timeOut : {false, true}) {
        SCOPED_TRACE(timeOut ? "time-out" : "failure");
        auto *page = open(id);
        ASSERT_TRUE(page);
        // The own comment is the last, and with the view in row 0 its row equals the number of
        // comments.
        const int mineRow = int(page->tableData().size());
        ASSERT_EQ(page->tableData().last().userId, me);
        const struct {
            const char *operation;
            std::function<void()> act;
            // Tells when the operation may be started again. For a reply this also asks that the
            // typed text is still in the field.
            std::function<bool()> released;
            QString toast;
        } failures[] = {
            {"addSupport", [&] { qmxtest::tap(static_cast<QPushButton *>(ui::viewWithTag(cell(page, 0), 5))); },
             [&] { return page->bButtonFinish(); }, DivarazuCommentPage::SupportFailedText},
            {"reply",
             [&] {
                 type(page, QStringLiteral("好"));
                 page->inputView()->btnSendMsgAction();
             },
             [&] { return page->bIssueFinish() && page->inputView()->textView()->text() == QStringLiteral("好"); },
             DivarazuCommentPage::SendFailedText},
            {"deleteDapanReview", [&] { choose(page, mineRow, 1); }, [&] { return page->bDeleteFinish(); },
             DivarazuCommentPage::DeleteFailedText},
            {"queryByViewId", [&] { page->refreshTableFooterDidTriggerRefresh(nullptr); }, [&] { return page->bReqComment(); },
             DivarazuCommentPage::CommentFailedText},
            // The view alone (a pull-down would also ask the comments, whose toast could come last).
            {"findByViewId", [&] { page->reqViewIdInfo(); }, [&] { return page->bReqViewId(); },
             DivarazuCommentPage::ViewFailedText},
        };
        for (const auto &f : failures) {
            SCOPED_TRACE(f.operation);
            const QString op = QString::fromLatin1(f.operation);
            if (timeOut)
                standin().setReply(op, QVariantMap{{QStringLiteral("success"), true}}, 200, 3000);
            else
                standin().setReply(op, QByteArray("server error"), 500);
            f.act();
            ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == f.toast; }, 8000));
            ASSERT_TRUE(qmxtest::waitFor(f.released, 2000))
                << page->bIssueFinish() << " [" << page->inputView()->textView()->text().toStdString() << "]";
            standin().clearReply(op);
            // Waits until neither load is running, so that the next operation starts from a quiet
            // page and its toast is not covered by a late one.
            ASSERT_TRUE(qmxtest::waitFor([&] { return page->bReqViewId() && page->bReqComment(); }, 8000));
        }
        // The keys stay usable after a failed mark.
        EXPECT_TRUE(static_cast<QPushButton *>(ui::viewWithTag(cell(page, 0), 5))->isEnabled());
        nav()->popViewController(false);
        nav()->finishTransition();
    }
}

// Replaces the share service with one that only records, so the posts can be compared and nothing
// leaves the process.
TEST_F(CommentScreenTest, SharingTheView)
{
    auto share = std::make_unique<qmxtest::TestShare>();
    // The service takes over the ownership in the next line; this plain pointer stays valid only
    // until the previous service is put back at the end.
    qmxtest::TestShare *posts = share.get();
    std::unique_ptr<ShareService> previous = ShareService::setShared(std::move(share));
    const MarketVoteStandin::Vote view = seededView();
    ASSERT_GT(view.viewId, 0);
    auto *page = open(QString::number(view.viewId));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->shareBtn()->type(), 12);
    const QString text = QStringLiteral("我在“溪石港”投资app上的《zir》多空投票中看到这个 %1 的观点，分享给股友们看看。").arg(view.name);
    EXPECT_EQ(page->shareText(), text);
    // The board and the feed get the short text with the back alert; 3 sets the long text.
    page->WBShareTouchType(0);
    page->WBShareTouchType(1);
    page->WBShareTouchType(5);
    // Three touches have left two posts. They carry the same text and differ only in the flag,
    // which is true for the first.
    ASSERT_EQ(posts->posts.size(), 2);
    EXPECT_EQ(posts->posts.at(0), qMakePair(text, true));
    EXPECT_EQ(posts->posts.at(1), qMakePair(text, false));
    page->WBShareTouchType(3);
    EXPECT_EQ(page->shareBtn()->descText(),
              text + "我也会在“溪石港”app上预测大盘走势，有兴趣交流的快去下载一个“溪石港”app（全免费）加我好友一起玩吧！");
    qmxtest::tap(page->shareBtn());
    EXPECT_TRUE(page->shareBtn()->menu());
    shot(QStringLiteral("vote_comment_share_menu"));
    if (page->shareBtn()->menu())
        page->shareBtn()->menu()->dismissPopover();
    // Any entry will do: it is put there to see that leaving the page removes the share
    // dictionary.
    QMXCache::shareQMXCache().putValueToParamDictionary(ShareToWeiboOrWeixin::SinaShareDict, QStringLiteral("x"), QStringLiteral("y"));
    nav()->popViewController(false);
    nav()->finishTransition();
    // Carries out pending deleteLater() calls now, so the popped page is really gone before the
    // cache is looked at. The normal handling of events might leave them for later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(cached(ShareToWeiboOrWeixin::SinaShareDict, QStringLiteral("y")).isValid());
    // Destroys the recording service and gives later tests the one they had; `posts` must not be
    // used after this.
    ShareService::setShared(std::move(previous));
}

} // namespace votecomments
