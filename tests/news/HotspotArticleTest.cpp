// The hot-spot article screen against the stand-in: the page, its readers and comments, older
// pages, sending, replying, voice, deleting, the favourite star, sharing, and bad replies.
#include "NewsFixture.h"

#include "news/HotspotArticleCells.h"
#include "news/HotspotArticleTexts.h"
#include "news/HotspotArticleVC.h"

#include "core/CommonUtil.h"
#include "core/QMXUser.h"
#include "platform/ActionSheet.h"
#include "platform/View.h"
#include "support/mock/RecordingShare.h"
#include "text/HPGrowingTextView.h"
#include "text/MLEmojiLabel.h"
#include "text/RCLabel.h"
#include "text/SendMsgAndFaceView.h"
#include "toolkit/QMXRefreshTableView.h"
#include "voice/QMXVoicePlayView.h"

#include "FavoritesStandin.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QUrl>

#include <gtest/gtest.h>

using namespace newstest;

namespace {

const QString kGet = QStringLiteral("getArticle");
const QString kHis = QStringLiteral("getCommentHis");
const QString kAdd = QStringLiteral("addComment");
const QString kDel = QStringLiteral("delComment");

class ArticleFixture : public NewsFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        // The base goes first; the favourites are then added to the same server and share its
        // accounts, so one sign-in serves both.
        NewsFixture::prepareStandin(server);
        installFavoritesStandin(server, accounts);
    }

    void SetUp() override
    {
        NewsFixture::SetUp();
        // A failed ASSERT in the base SetUp leaves just that function, so without this check the
        // set-up would go on with a half-built fixture.
        ASSERT_FALSE(HasFatalFailure());
        // setShared hands back the service it replaces. Keeping it here lets TearDown put it back;
        // until a test installs its own, the shared service is null.
        m_previousShare = ShareService::setShared(nullptr);
        m_previousChats = ChatPickerService::setShared(nullptr);
    }

    void TearDown() override
    {
        // Putting the old service back also ends the life of a test's recording one, so raw
        // pointers to those are good up to this point and no further.
        ShareService::setShared(std::move(m_previousShare));
        ChatPickerService::setShared(std::move(m_previousChats));
        NewsFixture::TearDown();
    }

    // Opens an article by the list's parameter and waits until it is laid out or failed.
    HotspotArticleVC *openArticle(const QString &articleId, bool settle = true)
    {
        // The parameter has to be in the cache before the screen is made and pushed, as the screen
        // takes its article id from there.
        QMXCache::shareQMXCache().putValueToParamDictionary(QStringLiteral("Hotspot"), articleId, QStringLiteral("articleId"));
        return pushArticle(settle);
    }

    // Pushes the screen without setting a parameter, for tests that put their own in the cache or
    // want none. With settle it returns once loading has ended, well or badly, and gives null
    // after 20 seconds; without it the caller gets the screen while it may still be loading.
    HotspotArticleVC *pushArticle(bool settle = true)
    {
        auto *screen = static_cast<HotspotArticleVC *>(ui::ScreenRegistry::instance().create(ArticleScreen));
        nav()->pushViewController(screen, false);
        // Completes the push at once, so the checks don't run in the middle of a transition.
        nav()->finishTransition();
        if (settle && !qmxtest::waitFor([screen] { return screen->loadState() != HotspotArticleVC::Loading; }, 20000))
            return nullptr;
        return screen;
    }

    static bool idle(HotspotArticleVC *screen)
    {
        // True once the screen has no request open, whether it succeeded or failed, so the caller
        // still has to check the outcome.
        return qmxtest::waitFor([screen] { return screen->bReqFinished(); }, 20000);
    }

    // Waits until `operation` was answered `count` times in all.
    bool answeredTimes(const QString &operation, int count)
    {
        // The count runs from the start of the test, so a second send waits for 2, not 1. It tells
        // that the server saw the request, not that the screen has dealt with the reply, which is
        // why callers also wait for the list to grow.
        return qmxtest::waitFor([&] { return standin().requestCount(operation) >= count; }, 20000);
    }

    std::unique_ptr<ShareService> m_previousShare;
    std::unique_ptr<ChatPickerService> m_previousChats;
};

} // namespace

TEST_F(ArticleFixture, OpensTheHeadlineWithStocksBodyReadersAndComments)
{
    HotspotArticleVC *screen = openArticle("9000");
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->loadState(), HotspotArticleVC::Loaded);
    EXPECT_TRUE(screen->refreshTableView()->isVisible());
    EXPECT_FALSE(screen->indicatorView()->isVisible());
    const StandinRequest request = standin().lastRequest(kGet);
    EXPECT_EQ(request.field("articleId"), "9000");
    EXPECT_EQ(request.field("userId"), userId);

    const QVariantMap page = news->articlePage("9000", QString());
    EXPECT_EQ(screen->article()->title, page.value("article").toMap().value("title").toString());
    EXPECT_EQ(screen->stockList().size(), page.value("stockList").toList().size());
    // Checked before first() is used below, which needs a list that isn't empty.
    ASSERT_FALSE(screen->stockList().isEmpty());
    EXPECT_TRUE(screen->stockLabel()->isVisible());
    EXPECT_TRUE(screen->stockLabel()->plainText().startsWith("相关股票: " + screen->stockList().first().jc));
    // bottom() is the last row inside the label, so 1 is added to step past it and 7 is the gap: a
    // label at 60 with height 20 ends at 79 and the body starts at 87.
    EXPECT_EQ(screen->bodyTop(), screen->stockLabel()->geometry().bottom() + 1 + 7);
    EXPECT_EQ(screen->readerList().size(), 7);
    // Seven readers make three rows of 120 plus 20 on top, so 380, although the grid draws six of
    // them.
    EXPECT_EQ(screen->readerCellHeight(), 380);
    EXPECT_EQ(screen->commemtTableData().size(), 20);
    EXPECT_EQ(screen->refreshTableView()->pageCount(), 20);
    EXPECT_EQ(screen->headerCellHeight(), screen->bodyTop() + screen->textView()->height() + 20);
    EXPECT_GT(screen->textView()->height(), 40);
    // The favourite check came with the article's key.
    ASSERT_TRUE(qmxtest::waitFor([screen] { return screen->favorButton()->isEnabled(); }, 20000));
    // The key is the article id behind a 3, the same number the star sends as ftype when it adds a
    // favourite.
    EXPECT_EQ(standin().lastRequest("isFavor").field("fkey"), "39000");
    EXPECT_FALSE(screen->favorButton()->isChecked());
    EXPECT_TRUE(screen->bottomView()->isEnabled());
}

TEST_F(ArticleFixture, AnArticleWithoutStocksPutsTheBodySevenBelowTheTime)
{
    // The list's articles: pick one the stand-in gives no related stocks.
    QString id;
    for (const QVariantMap &a : news->articles(QString())) {
        const QString candidate = a.value("articleId").toString();
        if (news->articlePage(candidate, QString()).value("stockList").toList().isEmpty() && a.value("type").toInt() != 2) {
            id = candidate;
            break;
        }
    }
    // Guards against a seed with no such article; otherwise the screen would be opened with an
    // empty id and fail for another reason.
    ASSERT_FALSE(id.isEmpty());
    HotspotArticleVC *screen = openArticle(id);
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->loadState(), HotspotArticleVC::Loaded);
    EXPECT_FALSE(screen->stockLabel()->isVisible());
    // With the stock line hidden the body hangs from the time view instead, with the same gap of
    // 7.
    EXPECT_EQ(screen->bodyTop(), screen->timeView()->geometry().bottom() + 1 + 7);
    // The time view sits at least 32 under the title's top.
    EXPECT_GE(screen->timeView()->y() - screen->titleTextView()->y(), 32);
}

TEST_F(ArticleFixture, ReaderGridsOfNoneThreeAndSeven)
{
    auto *screen = new HotspotArticleVC;
    // This screen is never pushed, so no navigation stack owns it and the test has to delete it.
    std::unique_ptr<HotspotArticleVC> owner(screen);
    struct Case {
        int readers;
        // Height is 0 without readers, else the number of rows times 120 plus 20: 4 readers need 2
        // rows, so 260, just as 6 do.
        int height;
        int views;
    } cases[] = {{0, 0, 0}, {3, 140, 3}, {7, 380, 6}, {6, 260, 6}, {4, 260, 4}};
    // One screen is refilled for all cases, and the last ones shrink from 7 to 6 to 4. Views left
    // over from a fuller grid would still be found by their tags and spoil the count.
    for (const Case &c : cases) {
        QList<QMXUser> readers;
        for (int i = 0; i < c.readers; ++i) {
            QMXUser u;
            u.userId = QString::number(20000 + i);
            // The second reader's name is written as markup, to go with the check below that names
            // are shown as plain text.
            u.name = i == 1 ? QStringLiteral("<b>粗</b>") : QStringLiteral("读者%1").arg(i);
            readers.append(u);
        }
        screen->setReaderCellData(readers);
        EXPECT_EQ(screen->readerCellHeight(), c.height) << c.readers;
        int views = 0;
        for (int j = 0; j < 6; ++j) {
            // The six places carry the tags 200 to 205 from left to right and top to bottom; a
            // place with no reader has no view.
            auto *view = qobject_cast<HotspotArticleReaderView *>(ui::viewWithTag(screen->readerContent(), 200 + j));
            if (!view)
                continue;
            ++views;
            // Three columns 102 apart, starting at 15, and rows 120 apart, starting at 20: j = 4
            // is column 1 of row 1, so (117, 140).
            EXPECT_EQ(view->pos(), QPoint((j % 3) * 102 + 15, (j / 3) * 120 + 20));
            EXPECT_EQ(view->nameLabel()->textFormat(), Qt::PlainText);
        }
        EXPECT_EQ(views, c.views) << c.readers;
    }
}

// The comment count's badge shows its whole text and stays clear of "☆ 收藏", however long it grows.
TEST_F(ArticleFixture, TheCommentBadgeStaysClearOfTheStar)
{
    auto *screen = new HotspotArticleVC;
    std::unique_ptr<HotspotArticleVC> owner(screen);
    // The width is fixed at 320, as the room between the badge and the star depends on it.
    screen->resize(320, 568);
    screen->show();
    for (const QString &count : {QStringLiteral("5"), QStringLiteral("99"), QStringLiteral("9999"), QStringLiteral("12345"),
                                 QStringLiteral("100000000")}) {
        SCOPED_TRACE(count.toStdString());
        screen->setCommentNumData(count);
        const QLabel *badge = screen->commentLabel();
        ASSERT_FALSE(badge->isHidden());
        EXPECT_GE(badge->width(), badge->fontMetrics().horizontalAdvance(badge->text()));
        EXPECT_FALSE(badge->geometry().intersects(screen->favorButton()->geometry())) << badge->text().toStdString();
        // Stricter than the check above: a badge lying wholly to the right of the star would not
        // intersect it, but fails here. Touching without overlap is allowed.
        EXPECT_LE(badge->geometry().right(), screen->favorButton()->geometry().left() - 1);
    }
}

TEST_F(ArticleFixture, OlderCommentsPageToTheEnd)
{
    HotspotArticleVC *screen = openArticle("9000");
    ASSERT_TRUE(screen);
    const QList<QVariantMap> all = news->comments("9000", QString());
    ASSERT_EQ(all.size(), 47);
    // Calls the footer's handler directly, in place of a pull by finger.
    screen->refreshTableFooterDidTriggerRefresh(screen->refreshTableView()->footerView());
    ASSERT_TRUE(idle(screen));
    // Older pages are asked for by the time of the last comment on the screen, index 19 after one
    // page, rather than by a page number.
    EXPECT_EQ(standin().lastRequest(kHis).field("updateTime"), all.at(19).value("updateTime").toString());
    EXPECT_EQ(screen->commemtTableData().size(), 40);
    screen->refreshTableFooterDidTriggerRefresh(screen->refreshTableView()->footerView());
    ASSERT_TRUE(idle(screen));
    EXPECT_EQ(screen->commemtTableData().size(), 47);
    // One more pull after the short page: nothing may be added twice, and the footer must leave
    // its loading state.
    screen->refreshTableFooterDidTriggerRefresh(screen->refreshTableView()->footerView());
    ASSERT_TRUE(idle(screen));
    EXPECT_EQ(screen->commemtTableData().size(), 47);
    EXPECT_FALSE(screen->refreshTableView()->bNDLoading);
    // The seeded list shows voice comments as voice rows and the one without seconds as text.
    int voices = 0;
    bool plainWithVoiceUrl = false;
    for (const HotspotComment &c : screen->commemtTableData()) {
        // A bool adds 0 or 1, so this counts the voice rows.
        voices += c.isVoice();
        // Remembers whether a comment has a voice address and is still not treated as voice, so
        // the mark in the address alone doesn't decide it.
        plainWithVoiceUrl = plainWithVoiceUrl || (!c.isVoice() && c.fUrl.startsWith("[qmx_voice]"));
    }
    EXPECT_GT(voices, 0);
    EXPECT_TRUE(plainWithVoiceUrl);
}

TEST_F(ArticleFixture, TextCommentReplyAndCounting)
{
    HotspotArticleVC *screen = openArticle("9000");
    ASSERT_TRUE(screen);
    // Read before any send, as the screen changes this number itself when a comment goes through.
    const qint64 before = screen->article()->commentNum.toLongLong();

    // 141 counted characters are refused, 140 go.
    const QString long141 = QString(141, QChar(0x4E2D));
    screen->btnSendMsgOnClick(long141, false, HPGrowingTextView::getTextLenthByString(long141));
    EXPECT_EQ(toastText(), "您输入的内容超过140个中文汉字");
    screen->btnSendMsgOnClick(QString(), false, 0);
    EXPECT_EQ(toastText(), "请输入内容或语音");
    // Both refusals happen on the screen, before a request is made.
    EXPECT_EQ(standin().requestCount(kAdd), 0);

    const QString text140 = QString(140, QChar(0x4E2D));
    // The text is put in the bar as well as passed on, so that the check for an emptied bar after
    // the send means something.
    screen->msgView()->textView()->setText(text140);
    screen->btnSendMsgOnClick(text140, false, HPGrowingTextView::getTextLenthByString(text140));
    ASSERT_TRUE(answeredTimes(kAdd, 1));
    // The reply puts the new comment on top of the 20 loaded ones; the list reaching 21 shows that
    // the screen has handled it.
    ASSERT_TRUE(qmxtest::waitFor([screen] { return screen->commemtTableData().size() == 21; }, 20000));
    EXPECT_EQ(screen->commemtTableData().first().content, text140);
    EXPECT_EQ(screen->commemtTableData().first().userId, userId);
    EXPECT_EQ(screen->article()->commentNum, QString::number(before + 1));
    EXPECT_TRUE(screen->msgView()->textView()->text().isEmpty());
    EXPECT_EQ(standin().lastRequest(kAdd).field("type"), "text");
    EXPECT_EQ(standin().lastRequest(kAdd).field("replyUserId"), "");

    // A reply: the answered user goes in the reply field, only the typed text in the content.
    const int row = 3;
    // A copy, taken before sending: the new comment goes on top, so afterwards row 3 is a
    // different comment.
    const HotspotComment answered = screen->commemtTableData().at(row);
    screen->showCommentSheet(row);
    ASSERT_TRUE(screen->commentSheet());
    EXPECT_EQ(screen->commentSheet()->title(), "操作提示");
    EXPECT_EQ(screen->commentSheet()->buttonTitleAtIndex(0), "回复@" + answered.userName);
    // The sheet's buttons by number: 0 replies, 1 copies, 2 deletes one's own comment, and -1
    // closes it with no choice.
    screen->commentSheetClicked(0);
    // The choice changes nothing on the server yet; it sets the user to answer and the bar's
    // prompt, and the next send carries the reply.
    EXPECT_EQ(screen->replyUserId(), answered.userId);
    EXPECT_EQ(screen->msgView()->textView()->placeHolder(), "回复@" + answered.userName + ":");
    screen->msgView()->textView()->setText("同意");
    screen->btnSendMsgOnClick("同意", false, 2);
    ASSERT_TRUE(answeredTimes(kAdd, 2));
    ASSERT_TRUE(qmxtest::waitFor([screen] { return screen->commemtTableData().size() == 22; }, 20000));
    EXPECT_EQ(standin().lastRequest(kAdd).field("replyUserId"), answered.userId);
    EXPECT_EQ(standin().lastRequest(kAdd).field("content"), "同意");
    EXPECT_EQ(screen->commemtTableData().first().replyName, answered.userName);

    // Hiding the bar while replying cancels the reply.
    screen->commentSheetClicked(-1);
    // Starts a second reply, on another row, as the first one ended when it was sent.
    screen->showCommentSheet(5);
    screen->commentSheetClicked(0);
    ASSERT_FALSE(screen->replyUserId().isEmpty());
    screen->keyboardWillHide();
    EXPECT_EQ(toastText(), "取消回复状态");
    EXPECT_TRUE(screen->replyUserId().isEmpty());
    // The prompt has to go together with the user id, or the bar would still promise a reply while
    // the next text went out as a plain comment.
    EXPECT_TRUE(screen->msgView()->textView()->placeHolder().isEmpty());
}

// Hands a made-up reply straight to the handler. Its comments are put on top one after the other,
// so a list of first, second ends up as second, first.
TEST_F(ArticleFixture, AReplyOfTwoCommentsPutsTheSecondOnTop)
{
    HotspotArticleVC *screen = openArticle("9000");
    ASSERT_TRUE(screen);
    const QVariantMap a{{"commentId", "1"}, {"content", "first"}, {"userName", "A"}, {"userId", "1"}};
    const QVariantMap b{{"commentId", "2"}, {"content", "second"}, {"userName", "B"}, {"userId", "2"}};
    screen->addCommentHttpFinish(QVariantMap{{"success", true}, {"commentList", QVariantList{a, b}}});
    EXPECT_EQ(screen->commemtTableData().at(0).content, "second");
    EXPECT_EQ(screen->commemtTableData().at(1).content, "first");
    EXPECT_EQ(toastText(), "您发表评论成功");
}

TEST_F(ArticleFixture, VoiceCommentIsUploadedAndPlayable)
{
    HotspotArticleVC *screen = openArticle("9000");
    ASSERT_TRUE(screen);
    // The bar hands over the recording's name in the program's folder.
    const QString name = QStringLiteral("hotspot_test.mp3");
    QFile file(CommonUtil::programPath() + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(VoiceFileStore::makeMp3(2));
    // Closed before sending, so the bytes are on disk when the recording is read back for the
    // upload.
    file.close();

    // A voice reply carries the reply prompt as its content.
    const HotspotComment answered = screen->commemtTableData().at(2);
    screen->showCommentSheet(2);
    screen->commentSheetClicked(0);
    // For a voice message the text is the file's name, and the last argument is its seconds, which
    // arrive in the field "second"; for a text it is the counted length.
    screen->btnSendMsgOnClick(name, true, 2);
    ASSERT_TRUE(answeredTimes(kAdd, 1));
    ASSERT_TRUE(qmxtest::waitFor([screen] { return screen->commemtTableData().size() == 21; }, 20000));
    const StandinRequest sent = standin().lastRequest(kAdd);
    EXPECT_EQ(sent.field("type"), "voice");
    EXPECT_EQ(sent.field("second"), "2");
    EXPECT_EQ(sent.field("content"), "回复@" + answered.userName + ":");
    // Makes sure there is a part before first() is called on the list below.
    ASSERT_FALSE(sent.parts.isEmpty());
    EXPECT_TRUE(sent.parts.first().fileName == name + ".bm" || sent.parts.first().name == name + ".bm");
    const HotspotComment mine = screen->commemtTableData().first();
    ASSERT_TRUE(mine.isVoice());
    EXPECT_EQ(mine.voiceLength, "2");
    EXPECT_TRUE(mine.fUrl.contains("getVoice="));
    EXPECT_TRUE(files->contains(name));
    // Compares the stored bytes with a freshly made recording of the same length, which shows that
    // the upload arrived whole.
    EXPECT_EQ(files->file(name), VoiceFileStore::makeMp3(2));

    // The row is a voice row with the player.
    screen->tableView()->scrollToRowAtIndexPath(ui::IndexPath(2, 0), ui::TableView::ScrollPosition::Top, false);
    // Section 2 of the table holds the comments, and the new one is its row 0.
    auto *cell = qobject_cast<HotspotArticleCommentCell *>(screen->tableView()->cellForRowAtIndexPath(ui::IndexPath(2, 0)));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(cell->isVoice());
    EXPECT_EQ(cell->voiceView()->voiceUrl(), mine.fUrl);
    EXPECT_EQ(cell->voiceView()->viewMaxWidth(), 180);
    EXPECT_EQ(cell->voiceView()->viewMinWidth(), 60);
}

TEST_F(ArticleFixture, DeletesOwnCommentsOnlyAndKeepsTheCount)
{
    HotspotArticleVC *screen = openArticle("9000");
    ASSERT_TRUE(screen);
    const QString count = screen->article()->commentNum;
    // -1 means not found yet; the loop keeps the first comment of the signed-in user and the first
    // of somebody else.
    int own = -1, other = -1;
    for (int i = 0; i < screen->commemtTableData().size(); ++i) {
        const bool mine = screen->commemtTableData().at(i).userId == userId;
        if (mine && own < 0)
            own = i;
        if (!mine && other < 0)
            other = i;
    }
    ASSERT_GE(own, 0);
    ASSERT_GE(other, 0);
    // Another's comment: no delete button; a delete asked for anyway is not sent.
    screen->showCommentSheet(other);
    // Another user's comment gets no delete entry, and choosing index 2, where one's own comment
    // has it, must not send a delete.
    EXPECT_EQ(screen->commentSheet()->numberOfButtons(), 3);
    screen->commentSheetClicked(2);
    EXPECT_EQ(standin().requestCount(kDel), 0);
    screen->commentSheetClicked(-1);

    // The stand-in refuses another's comment too.
    StandinRequest forged;
    forged.sessionUserId = userId;
    forged.formFields = {{"commentId", screen->commemtTableData().at(other).commentId}};
    EXPECT_FALSE(news->delComment(forged).value("success").toBool());

    // A send moves the own comment down; the delete still takes that one.
    const QString ownId = screen->commemtTableData().at(own).commentId;
    // The sheet stays open while the next call adds a comment on top. With own = 4 the comment
    // moves to row 5, and row 4 now holds the one from row 3, so a delete by row number would take
    // the wrong comment.
    screen->showCommentSheet(own);
    EXPECT_EQ(screen->commentSheet()->buttonTitleAtIndex(2), "删除评论");
    screen->addCommentHttpFinish(QVariantMap{
        {"success", true}, {"commentList", QVariantList{QVariantMap{{"commentId", "x1"}, {"content", "new"}, {"userId", userId}}}}});
    screen->commentSheetClicked(2);
    ASSERT_TRUE(answeredTimes(kDel, 1));
    ASSERT_TRUE(idle(screen));
    EXPECT_EQ(toastText(), "删除评论成功");
    for (const HotspotComment &c : screen->commemtTableData())
        EXPECT_NE(c.commentId, ownId);
    // The added comment belongs to the same user, so the server would have no reason to refuse its
    // delete; finding it still on top shows that the right one went.
    EXPECT_EQ(screen->commemtTableData().first().commentId, "x1");
    // The count rose by 1 for the added comment and isn't lowered by the delete, hence + 1 and not
    // the old number.
    EXPECT_EQ(screen->article()->commentNum, QString::number(count.toLongLong() + 1));

    // Copy.
    screen->showCommentSheet(1);
    screen->commentSheetClicked(1);
    EXPECT_EQ(QApplication::clipboard()->text(), screen->commemtTableData().at(1).content);
    EXPECT_EQ(toastText(), "复制内容成功");
}

TEST_F(ArticleFixture, TheStarGoesOnAndOff)
{
    HotspotArticleVC *screen = openArticle("9000");
    ASSERT_TRUE(screen);
    // The star can be tapped once the favourite check has been answered; before that it is
    // disabled.
    ASSERT_TRUE(qmxtest::waitFor([screen] { return screen->favorButton()->isEnabled(); }, 20000));
    qmxtest::tap(screen->favorButton());
    // Switching on waits for the server, as the record id needed to switch it off again comes with
    // the answer.
    ASSERT_TRUE(qmxtest::waitFor([screen] { return screen->favorButton()->isChecked(); }, 20000));
    EXPECT_FALSE(screen->favRecordId().isEmpty());
    const StandinRequest add = standin().lastRequest("addMyFavoritesRecord");
    // The params field is JSON text: it names the screen and the article.
    const QVariantMap params = CommonUtil::jsonValue(add.field("params")).toMap();
    EXPECT_EQ(params.value("pview").toString(), "HotspotArticleVC");
    EXPECT_EQ(params.value("articleId").toLongLong(), 9000);
    EXPECT_EQ(add.field("ftype"), "3");

    qmxtest::tap(screen->favorButton());
    // Switching off shows at once, without waiting, while the delete request is still on its way.
    EXPECT_FALSE(screen->favorButton()->isChecked());
    ASSERT_TRUE(qmxtest::waitFor([this] { return standin().requestCount("deleteRecords") == 1; }, 20000));
    // The screen keeps the record id after the star goes off, so it can still be compared with the
    // one that was sent.
    EXPECT_EQ(standin().lastRequest("deleteRecords").field("recordIds"), screen->favRecordId());

    // Opened again: the server says it is no favourite now.
    nav()->popViewController(false);
    nav()->finishTransition();
    // A new screen is made, so the star's state can't be left over from the old one but has to
    // come from a fresh check. The old pointer is given up with the pop.
    screen = openArticle("9000");
    ASSERT_TRUE(screen);
    ASSERT_TRUE(qmxtest::waitFor([screen] { return screen->favorButton()->isEnabled(); }, 20000));
    EXPECT_FALSE(screen->favorButton()->isChecked());
}

TEST_F(ArticleFixture, ShareKindsHandOnTheTexts)
{
    auto share = std::make_unique<qmxtest::TestShare>();
    // The service takes ownership of the recorder below; this raw pointer keeps it readable for
    // the checks.
    qmxtest::TestShare *shares = share.get();
    ShareService::setShared(std::move(share));
    auto chat = std::make_unique<qmxtest::TestChats>();
    qmxtest::TestChats *chats = chat.get();
    ChatPickerService::setShared(std::move(chat));
    HotspotArticleVC *screen = openArticle("9000");
    ASSERT_TRUE(screen);
    // A copy, so the expected texts are built from the article as it was loaded.
    const HotspotArticle a = *screen->article();
    EXPECT_TRUE(screen->shareBtn()->isVisibleTo(screen));
    // The starting text of the share button; the kinds tapped below replace it with texts made
    // from the article.
    EXPECT_EQ(screen->shareBtn()->descText(), "看看这篇文章吧~");

    screen->WBShareTouchType(0);
    screen->WBShareTouchType(1);
    ASSERT_EQ(shares->posts.size(), 2);
    // A recorded post is a pair of text and flag. Kinds 0 and 1 both post directly, and the flag
    // is what tells them apart: true for 0, false for 1.
    EXPECT_EQ(shares->posts.at(0), qMakePair("《" + a.title + "》\n" + HotspotArticleTexts::cardContent(a.lead), true));
    EXPECT_FALSE(shares->posts.at(1).second);

    screen->WBShareTouchType(2);
    ASSERT_EQ(chats->pickers.size(), 1);
    // The picker is given a piece of JSON without braces, while the full text for the chat also
    // goes into the cache, where the next check reads it.
    EXPECT_EQ(chats->pickers.first().first, "\"articleId\":9000");
    EXPECT_EQ(chats->pickers.first().second, HotspotArticleTexts::getClist(a));
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary("Newspaper", "paperChatClist").toString(),
              HotspotArticleTexts::getClist(a));

    screen->WBShareTouchType(3);
    EXPECT_EQ(screen->shareBtn()->descText(), "《" + a.title + "》");
    // The keys stand without quotes, so this is not strict JSON and is compared as an exact text.
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary("SinaShareDict", "cType3").toString(),
              "{cType:3,content:{relType:news,relId:9000},isFile:0}");
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary("SinaShareDict", "isReference").toString(), "1");
    // Kinds 4 and 5 have to give the same title and text.
    for (int kind : {4, 5}) {
        screen->WBShareTouchType(kind);
        EXPECT_EQ(screen->shareBtn()->shareTitle(), "《" + a.title + "》");
        EXPECT_EQ(screen->shareBtn()->descText(), HotspotArticleTexts::weChatText(a.lead));
    }

    // The readers' chat key asks for a chat with that reader and the news messages.
    auto *reader = qobject_cast<HotspotArticleReaderView *>(ui::viewWithTag(screen->readerContent(), 201));
    // Tag 201 is the second place in the grid, so the chat must be opened with readerList().at(1).
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->chatButton()->isVisibleTo(reader));
    // The handler gets just the button that was tapped and has to find the reader from it.
    screen->chatFriendButtonClicked(reader->chatButton());
    ASSERT_EQ(chats->chats.size(), 1);
    EXPECT_EQ(chats->chats.first().first, screen->readerList().at(1).userId);

    // The menu, as the user sees it.
    screen->shareBtn()->showMenu();
    qmxtest::screenshot(nav()->window(), QStringLiteral("news_hotspot_article_share"));
    EXPECT_TRUE(screen->shareBtn()->isMenuShown());
    screen->shareBtn()->dismiss();
}

TEST_F(ArticleFixture, StockLinksOpenOnlyForMarketCodes)
{
    int opened = 0;
    // Puts a probe in place of the stock screen. Counting how often it is made tells whether a
    // link led anywhere, without needing the real quotation screen.
    ui::ScreenRegistry::instance().add(QStringLiteral("StockViewController"), [&opened] {
        ++opened;
        auto *probe = new ArticleProbeScreen;
        return static_cast<ui::ViewController *>(probe);
    });
    HotspotArticleVC *screen = openArticle("9000");
    ASSERT_TRUE(screen);
    // The refused links: a code with five digits, a path, an entry without the name "jc", text
    // that isn't JSON, and a list instead of an object.
    for (const char *bad : {R"({"fdm":"sh60000","jc":"x"})", R"({"fdm":"../../etc","jc":"x"})", R"({"fdm":"sh600000"})",
                            "not json", R"(["sh600000"])"})
        screen->didSelectLinkWithFullcode(QString::fromLatin1(bad));
    EXPECT_EQ(opened, 0);
    // A link as the page itself provides it; one opening in all shows that none of the bad ones
    // got through earlier.
    screen->didSelectLinkWithFullcode(screen->stockList().first().json);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary("QuotationStock", "fullcode").toString(),
              screen->stockList().first().fdm);
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary("QuotationStock", "noGetParamerAgain").toString(), "0");
    ui::ScreenRegistry::instance().remove(QStringLiteral("StockViewController"));
}

TEST_F(ArticleFixture, MessageParametersNameTheArticle)
{
    // Both sources are filled with different ids, 9003 from the message and 9001 from the list, so
    // the result shows which one wins.
    QMXCache::shareQMXCache().putValueToParamDictionary("msg_params", R"({"articleId":9003,"title":"x"})", "msg_params");
    QMXCache::shareQMXCache().putValueToParamDictionary("Hotspot", "9001", "articleId");
    HotspotArticleVC *screen = pushArticle();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->articleId(), "9003");
    EXPECT_EQ(standin().lastRequest(kGet).field("articleId"), "9003");
    // The message's parameters are used up by the opening; if they stayed, the next article opened
    // from the list would show 9003 again.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary("msg_params", "msg_params").isValid());
}

TEST_F(ArticleFixture, WithoutAnIdNothingIsAskedAndTheErrorShows)
{
    // No waiting here: without an id there is no request to wait for, and the screen has to be in
    // its error state as soon as it is pushed.
    HotspotArticleVC *screen = pushArticle(false);
    EXPECT_EQ(screen->loadState(), HotspotArticleVC::Failed);
    EXPECT_EQ(standin().requestCount(kGet), 0);
    EXPECT_EQ(standin().requestCount("isFavor"), 0);
    EXPECT_TRUE(ui::viewWithTag(screen->indicatorView(), HotspotArticleVC::ErrorTag)->isVisible());
    EXPECT_EQ(static_cast<QLabel *>(ui::viewWithTag(screen->indicatorView(), HotspotArticleVC::LabelTag))->text(), "加载失败.");
    // The star waits for a favourite check, and none is sent without an article.
    EXPECT_FALSE(screen->favorButton()->isEnabled());
    qmxtest::screenshot(nav()->window(), QStringLiteral("news_hotspot_article_error"));
    // A send without an article sends nothing.
    screen->btnSendMsgOnClick("hello", false, 5);
    EXPECT_EQ(standin().requestCount(kAdd), 0);
}

TEST_F(ArticleFixture, BadRepliesNeverCrashOrSpin)
{
    struct Case {
        const char *name;
        QVariant reply;
        // Whether the screen should end in Loaded or in Failed for this reply.
        bool loads;
    };
    // A sound article for the cases where something around it is wrong; its title holds markup.
    const QVariantMap article{{"articleId", "77"}, {"title", "<b>标题</b>"}, {"content", "<p>正文</p>"}, {"type", 1},
                              {"commentNum", "3"}};
    // The first four have no usable article or no success, so loading fails. In the others the
    // article is an object and the flaw lies around or inside it: those load, even with an unknown
    // type and no content.
    const QList<Case> cases = {
        {"article null", QVariantMap{{"success", true}, {"article", QVariant()}}, false},
        {"article a list", QVariantMap{{"success", true}, {"article", QVariantList{1, 2}}}, false},
        {"success false", QVariantMap{{"success", false}, {"article", article}}, false},
        {"not an object", QVariantList{1, 2, 3}, false},
        {"readers of non-objects",
         QVariantMap{{"success", true}, {"article", article}, {"readList", QVariantList{1, "x", QVariant(), QVariantList{}}}}, true},
        {"numbers as texts",
         QVariantMap{{"success", true},
                     {"article", article},
                     {"commentList", QVariantList{QVariantMap{{"commentId", 5}, {"content", 123}, {"userName", 7}, {"isVip", "1"},
                                                              {"updateTime", 20260313101010.0}}}},
                     {"pageSize", "20"}},
         true},
        {"a body of another type", QVariantMap{{"success", true}, {"article", QVariantMap{{"articleId", "77"}, {"type", 9}}}}, true},
        {"hostile names and a long comment",
         QVariantMap{{"success", true},
                     {"article", article},
                     {"stockList", QVariantList{QVariantMap{{"fdm", "javascript:x"}, {"jc", "<i>x</i>"}}}},
                     {"commentList", QVariantList{QVariantMap{{"commentId", "1"}, {"content", QString(10000, QChar('a'))},
                                                              {"userName", "<img src=x>"}, {"replyName", "<b>r</b>"}}}}},
         true},
    };
    for (const Case &c : cases) {
        standin().setReply(kGet, c.reply);
        QMXCache::shareQMXCache().putValueToParamDictionary("Hotspot", "77", "articleId");
        HotspotArticleVC *screen = pushArticle();
        // A screen still loading after 20 seconds comes back as null, so an endless spinner fails
        // here.
        ASSERT_TRUE(screen) << c.name;
        EXPECT_EQ(screen->loadState(), c.loads ? HotspotArticleVC::Loaded : HotspotArticleVC::Failed) << c.name;
        EXPECT_TRUE(screen->bReqFinished()) << c.name;
        if (c.loads) {
            for (int row = 0; row < screen->commemtTableData().size(); ++row) {
                // Goes to every comment row in turn, so that a cell is built and laid out for it,
                // the one with 10000 characters included.
                screen->tableView()->scrollToRowAtIndexPath(ui::IndexPath(2, row), ui::TableView::ScrollPosition::Top, false);
                auto *cell = qobject_cast<HotspotArticleCommentCell *>(
                    screen->tableView()->cellForRowAtIndexPath(ui::IndexPath(2, row)));
                ASSERT_TRUE(cell) << c.name;
                // Names come from other users, so they must be shown as typed: "<img src=x>" has
                // to appear as these characters.
                EXPECT_EQ(cell->nameLabel()->textFormat(), Qt::PlainText);
                EXPECT_EQ(cell->replyLabel()->textFormat(), Qt::PlainText);
            }
        }
        nav()->popViewController(false);
        nav()->finishTransition();
    }
    standin().clearReply(kGet);
}

TEST_F(ArticleFixture, FailuresLeaveNothingSpinningAndKeepTheText)
{
    HotspotArticleVC *screen = openArticle("9000");
    ASSERT_TRUE(screen);
    // The server goes away.
    QTcpServer dead;
    ASSERT_TRUE(dead.listen(QHostAddress::LocalHost));
    // Read before closing, as a closed server no longer knows its port. The system picked a free
    // one, so once it is closed connections there are refused.
    const quint16 port = dead.serverPort();
    dead.close();
    pointBaseUrlsAt(port);
    // Called after the addresses change, here and again when the real port comes back, so the
    // requests that follow go to the new address.
    NetWorkManage::netWorkRelease();

    screen->refreshTableFooterDidTriggerRefresh(screen->refreshTableView()->footerView());
    ASSERT_TRUE(idle(screen));
    EXPECT_EQ(toastText(), "请求数据失败");
    EXPECT_FALSE(screen->refreshTableView()->bNDLoading);
    // A failed page leaves the 20 comments already shown in place.
    EXPECT_EQ(screen->commemtTableData().size(), 20);

    screen->msgView()->textView()->setText("不要丢");
    screen->btnSendMsgOnClick("不要丢", false, 3);
    ASSERT_TRUE(qmxtest::waitFor([this] { return toastText() == "您发表评论失败"; }, 20000));
    // A send that succeeds empties the bar; a failed one must keep the text so the user can try
    // again.
    EXPECT_EQ(screen->msgView()->textView()->text(), "不要丢");

    // A time-out of the article request ends in the error state.
    pointBaseUrlsAt(standin().httpPort());
    NetWorkManage::netWorkRelease();
    HttpQueue::shared().setTimeout(300);
    // The reply is held back for 3000 against a time-out of 300, so the client gives up long
    // before it arrives.
    standin().setReply(kGet, QVariantMap{{"success", true}}, 200, 3000);
    screen = openArticle("9000");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->loadState(), HotspotArticleVC::Failed);
    EXPECT_TRUE(screen->bReqFinished());
    standin().clearReply(kGet);
}

TEST_F(ArticleFixture, ScreenshotsOfTheArticleAndLoading)
{
    // Loading: the reply waits.
    standin().setReply(kGet, news->articlePage("9000", QStringLiteral("http://127.0.0.1:%1").arg(standin().httpPort())), 200, 2000);
    QMXCache::shareQMXCache().putValueToParamDictionary("Hotspot", "9000", "articleId");
    // Returns without settling, as the point is to see the screen before the delayed reply
    // arrives.
    HotspotArticleVC *screen = pushArticle(false);
    EXPECT_EQ(screen->loadState(), HotspotArticleVC::Loading);
    // There is nothing to share until the article is there.
    EXPECT_FALSE(screen->shareBtn()->isEnabled());
    EXPECT_EQ(static_cast<QLabel *>(ui::viewWithTag(screen->indicatorView(), HotspotArticleVC::LabelTag))->text(), "加载中...");
    qmxtest::screenshot(nav()->window(), QStringLiteral("news_hotspot_article_loading"));
    ASSERT_TRUE(qmxtest::waitFor([screen] { return screen->loadState() == HotspotArticleVC::Loaded; }, 20000));
    standin().clearReply(kGet);
    // The condition never holds, so this is a plain pause of 1200 and its result is of no
    // interest.
    qmxtest::waitFor([] { return false; }, 1200); // the pictures arrive
    qmxtest::screenshot(nav()->window(), QStringLiteral("news_hotspot_article_top"));
    // Down to the readers and the comments.
    screen->tableView()->scrollToRowAtIndexPath(ui::IndexPath(1, 0), ui::TableView::ScrollPosition::Top, false);
    qmxtest::waitFor([] { return false; }, 300);
    // Section 1 holds the readers and section 2 the comments.
    qmxtest::screenshot(nav()->window(), QStringLiteral("news_hotspot_article_readers"));
    screen->tableView()->scrollToRowAtIndexPath(ui::IndexPath(2, 2), ui::TableView::ScrollPosition::Top, false);
    qmxtest::waitFor([] { return false; }, 300);
    qmxtest::screenshot(nav()->window(), QStringLiteral("news_hotspot_article_comments"));
}
