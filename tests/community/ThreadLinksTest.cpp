// The thread's links, copy menu and reply input: each link kind against a thread opened on the
// stand-in, the stocks of a six-digit number from a scripted look-up, the "$" and "#" insertions,
// the reply checks, the picture browser and a voice follow's player.
#include "PlazaThreadTestSupport.h"

#include "community/ThreadLinks.h"
#include "community/ZizidoZiduraInsertTopicVC.h"
#include "community/ZizidoZiduraNewTabViewController.h"
#include "market/StockKeyboard.h"
#include "platform/AlertView.h"
#include "platform/EditMenu.h"
#include "platform/TableViewCell.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "platform/View.h"
#include "text/HPGrowingTextView.h"
#include "text/HPTextViewInternal.h"
#include "text/MLEmojiLabel.h"
#include "text/SendMsgAndFaceView.h"
#include "toolkit/QMXPhotoBrowser.h"
#include "toolkit/ZizidoZiduraShowAllPicture.h"
#include "voice/QMXVoicePlayView.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace plazatest;

namespace {

// Builds a look-up result from the full code; dm is the same code without its market prefix, so
// "sz000002" gives "000002".
StockInformation stock(const QString &fdm, const QString &jc)
{
    StockInformation s;
    s.fdm = fdm;
    s.dm = fdm.mid(2);
    s.jc = jc;
    return s;
}

// Makes the details a label passes along with a tap. The value goes in as both the detail and the
// link, so these tests do not tell which of the two a handler reads.
QVariantMap link(int kind, const QString &value)
{
    return {{"ClickLinkType", kind}, {"ClickDetail", value}, {"ClickLink", value}};
}

// Swaps the URL opener and the stock look-up for scripted ones. Tests put the next answer into
// stocks, tap a link through ThreadLinks, and then read lookedUp, urls or the top screen. Both
// replacements are set globally, so TearDown has to undo them.
class ThreadLinksTest : public PlazaThreadFixture {
protected:
    void SetUp() override
    {
        PlazaThreadFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        auto opener = std::make_unique<platform::TestUrlOpener>();
        // Taken before the move below, which hands the opener to Services and leaves the local
        // pointer empty. It must not be used once TearDown has replaced the opener.
        urls = opener.get();
        platform::Services::setUrlOpener(std::move(opener));
        // The answer is read when the look-up runs, so assigning stocks just before a tap is
        // enough. The function captures the fixture and must not outlive it.
        ThreadLinks::setStockLookup([this](const QString &number) {
            lookedUp << number;
            return stocks;
        });
        // Registers a bare controller under the profile's name, so that a mention has a screen to
        // open.
        ui::ScreenRegistry::instance().add<QMXBaseViewController>(ThreadLinks::ProfileScreen);
    }
    void TearDown() override
    {
        ui::EditMenu::hide();
        // Drops the function that points at this fixture before the fixture goes away.
        ThreadLinks::setStockLookup({});
        platform::Services::setUrlOpener(nullptr);
        // The setting lives in the standard defaults, outside the fixture, and would otherwise
        // carry over into later tests.
        platform::UserDefaults::standard().remove(ZizidoZiduraNewTabViewController::AdminHandOffSetting);
        PlazaThreadFixture::TearDown();
    }
    // Opens the first post that has no top title and 3 to 19 follows, then waits for its first
    // load. The result is null if there is no such post, or if the screen does not open or settle,
    // so callers assert on it.
    ZizidoZiduraPlazaDetailViewController *openThread()
    {
        for (const CommunityStore::Post &p : board->posts())
            if (p.topTitle.isEmpty() && p.follows.size() >= 3 && p.follows.size() < 20) {
                post = &p;
                break;
            }
        if (!post)
            return nullptr;
        ZizidoZiduraPlazaDetailViewController *thread = open(post->squareId);
        return thread && settled(thread, 1) ? thread : nullptr;
    }
    // Compares screens by their runtime class name, which spares the test their headers.
    QString top() const { return QString::fromLatin1(nav()->topViewController()->metaObject()->className()); }
    // The push that led away may still be running, so it is finished before the pop, and the pop
    // is finished before the next step looks at the stack.
    void backTo(QWidget *screen)
    {
        nav()->finishTransition();
        nav()->popToViewController(qobject_cast<ui::ViewController *>(screen), false);
        nav()->finishTransition();
    }
    // Alerts from earlier taps may still be children of the screen, so the last one found is taken
    // as the newest.
    ui::AlertView *alertOn(QWidget *screen) const
    {
        const QList<ui::AlertView *> alerts = screen->findChildren<ui::AlertView *>();
        return alerts.isEmpty() ? nullptr : alerts.last();
    }

    platform::TestUrlOpener *urls = nullptr;
    QList<StockInformation> stocks;
    QStringList lookedUp;
    const CommunityStore::Post *post = nullptr;
};

} // namespace

TEST_F(ThreadLinksTest, WebLinksOpenOnlyAsWebPages)
{
    struct Case {
        const char *link;
        const char *opened; // "" for nothing
    };
    const QList<Case> cases = {
        {"www.qmx.cn/a", "http://www.qmx.cn/a"},
        {"http://news.qmx.cn/x?id=1", "http://news.qmx.cn/x?id=1"},
        {"HTTPS://qmx.cn", "https://qmx.cn"},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"ftp://files.qmx.cn/a", ""},
        {"mailto:a@qmx.cn", ""},
        {"  ", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ThreadLinks::webUrl(c.link).toString(), c.opened) << c.link;

    ZizidoZiduraPlazaDetailViewController *thread = openThread();
    ASSERT_TRUE(thread);
    thread->links()->didSelectLink(nullptr, "www.qmx.cn", link(MLEmojiLabel::Url, "www.qmx.cn"), {}, 0);
    thread->links()->didSelectLink(nullptr, "x", link(MLEmojiLabel::Url, "javascript:alert(1)"), {}, 0);
    // Comparing the whole list shows two things at once: the first tap opened its page and the
    // javascript link opened nothing.
    EXPECT_EQ(urls->opened(), QList<QUrl>{QUrl("http://www.qmx.cn")});
    // E-mail, plain @names, unknown kinds and a tap without details do nothing.
    for (const QVariantMap &detail : {link(MLEmojiLabel::Email, "a@qmx.cn"), link(MLEmojiLabel::At, "@某人"), link(42, "x"),
                                      QVariantMap()})
        thread->links()->didSelectLink(nullptr, "x", detail, {}, 0);
    EXPECT_EQ(urls->opened().size(), 1);
    EXPECT_EQ(nav()->topViewController(), thread);
}

TEST_F(ThreadLinksTest, ANumberRoutesItsStockOffersTwoOrOffersTheCall)
{
    ZizidoZiduraPlazaDetailViewController *thread = openThread();
    ASSERT_TRUE(thread);
    ThreadLinks *links = thread->links();
    // One stock: its screen; the four main indexes: the index screen.
    stocks = {stock("sz000002", "万科A")};
    links->didSelectLink(nullptr, "000002", link(MLEmojiLabel::PhoneNumber, "000002"), {}, 0);
    // The look-up is asked with the bare number; the market is known only from the result's full
    // code.
    EXPECT_EQ(lookedUp, QStringList{"000002"});
    EXPECT_EQ(top(), "StockViewController");
    backTo(thread);
    // The result's full code decides between the two screens, and its position in IndexCodes is
    // handed on as text, so the second code arrives as "1".
    for (const QString &code : ThreadLinks::IndexCodes) {
        stocks = {stock(code, "指数")};
        links->didSelectLink(nullptr, code.mid(2), link(MLEmojiLabel::PhoneNumber, code.mid(2)), {}, 0);
        EXPECT_EQ(top(), "IndexViewController") << code.toStdString();
        EXPECT_EQ(thread->getValueFromModelDictionary(IndexStockModel, "quotationStockIndex").toString(),
                  QString::number(ThreadLinks::IndexCodes.indexOf(code)));
        backTo(thread);
    }
    // Two stocks: the choice, first and last result; the second button routes the last one.
    stocks = {stock("sh600000", "浦发银行"), stock("sz600000", "浦发测试")};
    links->didSelectLink(nullptr, "600000", link(MLEmojiLabel::PhoneNumber, "600000"), {}, 0);
    ui::AlertView *choose = alertOn(thread);
    ASSERT_TRUE(choose);
    EXPECT_EQ(choose->tag(), ThreadLinks::ChooseStockTag);
    EXPECT_EQ(choose->title(), "选择股票");
    EXPECT_EQ(choose->message(), "代码 600000 有两条结果,请选择");
    // Results start at button 1 and show the full code in upper case, "sh600000" as "SH600000".
    EXPECT_EQ(choose->buttonTitleAtIndex(1), "SH600000 浦发银行");
    EXPECT_EQ(choose->buttonTitleAtIndex(2), "SZ600000 浦发测试");
    qmxtest::wait(300);
    qmxtest::screenshot(thread->window(), "community_thread_choose_stock");
    choose->buttonAtIndex(2)->click();
    // The route follows the click with a delay, so the new screen is waited for.
    ASSERT_TRUE(qmxtest::waitFor([&] { return top() == "StockViewController"; }));
    // The stored code is in lower case again and belongs to the last result, not the first.
    EXPECT_EQ(thread->getValueFromModelDictionary(QuotationStock, "fullcode").toString(), "sz600000");
    // The results held for the choice are dropped once one is routed, so they cannot mix with
    // those of a later number.
    EXPECT_TRUE(links->queryStockArray().isEmpty());
    backTo(thread);
    // Three stocks, or none: the call, with the digits only; "取消" dials nothing.
    for (int n : {3, 0}) {
        stocks.clear();
        // For 3 this makes sz300000 to sz300002, and for 0 it leaves the list empty. Together with
        // the cases above, exactly one or two results lead to stocks, and other counts fall back
        // to the call.
        for (int i = 0; i < n; ++i)
            stocks << stock(QStringLiteral("sz30000%1").arg(i), "股");
        links->didSelectLink(nullptr, "300001", link(MLEmojiLabel::PhoneNumber, "300001"), {}, 0);
        ui::AlertView *call = alertOn(thread);
        ASSERT_TRUE(call);
        EXPECT_EQ(call->tag(), ThreadLinks::CallTag);
        EXPECT_EQ(call->message(), "是否呼叫 300001 ");
        call->buttonAtIndex(0)->click();
        // The list of opened addresses is empty beforehand, so checking at once would prove
        // nothing; the pause gives an unwanted call time to show up.
        qmxtest::wait(300);
        EXPECT_TRUE(urls->opened().isEmpty());
    }
    lookedUp.clear();
    // This text is not six digits long, so it goes straight to the call without a look-up. The
    // hyphens are gone by the time the address is opened.
    links->didSelectLink(nullptr, "138-0013-8000", link(MLEmojiLabel::PhoneNumber, "138-0013-8000"), {}, 0);
    EXPECT_TRUE(lookedUp.isEmpty());
    ui::AlertView *call = alertOn(thread);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->title(), "呼叫");
    call->buttonAtIndex(1)->click();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !urls->opened().isEmpty(); }));
    EXPECT_EQ(urls->opened().first(), QUrl("tel:13800138000"));

    // The comment thread calls only six-character numbers.
    ThreadLinks comments(thread, ThreadLinks::Kind::CommentThread);
    // Alerts of the earlier taps may still hang on the thread, so the check is that their number
    // does not grow, not that there are none.
    const qsizetype alerts = thread->findChildren<ui::AlertView *>().size();
    comments.didSelectLink(nullptr, "13800138000", link(MLEmojiLabel::PhoneNumber, "13800138000"), {}, 0);
    EXPECT_EQ(thread->findChildren<ui::AlertView *>().size(), alerts);
    stocks = {stock("sh600000", "浦发银行"), stock("sz600000", "浦发测试")};
    comments.didSelectLink(nullptr, "600000", link(MLEmojiLabel::PhoneNumber, "600000"), {}, 0);
    ASSERT_TRUE(alertOn(thread));
    // The comment thread words the same choice without the leading "代码".
    EXPECT_EQ(alertOn(thread)->message(), "600000 有两条结果,请选择");
}

TEST_F(ThreadLinksTest, StockTopicAndMentionLinksOpenTheirScreens)
{
    ZizidoZiduraPlazaDetailViewController *thread = openThread();
    ASSERT_TRUE(thread);
    ThreadLinks *links = thread->links();
    // The link carries the code in upper case, and it is stored for the stock screen in lower
    // case.
    links->didSelectLink(nullptr, "$平安银行(SZ000001)$", link(MLEmojiLabel::Fullcode, "SZ000001"), {}, 0);
    EXPECT_EQ(top(), "StockViewController");
    EXPECT_EQ(thread->getValueFromModelDictionary(QuotationStock, "fullcode").toString(), "sz000001");
    backTo(thread);
    // The digits are the same as in the stock link above; only the market prefix makes this one an
    // index, so the prefix must survive the routing.
    links->didSelectLink(nullptr, "$上证指数(SH000001)$", link(MLEmojiLabel::Fullcode, "SH000001"), {}, 0);
    EXPECT_EQ(top(), "IndexViewController");
    backTo(thread);
    // An empty code must not push a screen.
    links->fullcodOnClick(QString());
    EXPECT_EQ(nav()->topViewController(), thread);

    links->didSelectLink(nullptr, "#新能源#", link(MLEmojiLabel::PoundSign, "#新能源#"), {}, 0);
    nav()->finishTransition();
    EXPECT_EQ(top(), "ZizidoZiduraSearchTopicVC");
    backTo(thread);
    // A mention opens the user's profile in the thread, the user's posts in the comment thread.
    links->didSelectLink(nullptr, "江南价投", link(MLEmojiLabel::QmxAt, "10002"), {}, 0);
    nav()->finishTransition();
    // The tapped user's id is stored under PlazaUserId before the new screen is used.
    EXPECT_EQ(zizidozidura::value(zizidozidura::PlazaUserId).toString(), "10002");
    // The profile is only the bare controller registered in SetUp, so it is enough that some
    // screen was pushed.
    EXPECT_NE(nav()->topViewController(), thread);
    backTo(thread);
    // Cleared so that the id left by the first tap plays no part in the second.
    zizidozidura::remove(zizidozidura::PlazaUserId);
    ThreadLinks comments(thread, ThreadLinks::Kind::CommentThread);
    comments.didSelectLink(nullptr, "江南价投", link(MLEmojiLabel::QmxAt, "10002"), {}, 0);
    nav()->finishTransition();
    EXPECT_EQ(top(), "ZizidoZiduraPlazaAllCreateViewController");
}

TEST_F(ThreadLinksTest, TheCopyMenuCopiesTheRawSay)
{
    ZizidoZiduraPlazaDetailViewController *thread = openThread();
    ASSERT_TRUE(thread);
    thread->window()->show();
    qmxtest::wait(200);
    // A long press on a follow's row: "复制内容" only, unless the hand-off is switched on.
    thread->showMenuForRow(1);
    QMenu *menu = ui::EditMenu::current();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), "复制内容");
    menu->actions().first()->trigger();
    // Rows and records share their index: row 1 is the record at 1, and the clipboard must hold
    // that record's say, not the text as the row displays it.
    EXPECT_EQ(QApplication::clipboard()->text(), thread->plazaArray().at(1)->say);
    ui::EditMenu::hide();
    // Kind 7 from a text: the record's say with its markup, as written.
    const QString raw = "看好 $平安银行(SZ000001)$ <b>#银行#</b>";
    // The tap only remembers the text, which copyText() returns; copySelectedMessage() is what
    // puts it on the clipboard. The "$", "#" and tags must come through both steps untouched.
    thread->links()->didSelectLink(nullptr, raw, link(MLEmojiLabel::LongPress, raw), raw, 7);
    EXPECT_EQ(thread->links()->copyText(), raw);
    thread->links()->copySelectedMessage();
    EXPECT_EQ(QApplication::clipboard()->text(), raw);

    // The hand-off to the administration application needs the setting and a platform that can
    // open its address: the address "QMXManager://UserId=<id>" is no valid URL, so no opener takes
    // it and the item stays away.
    platform::UserDefaults::standard().setBoolean(ZizidoZiduraNewTabViewController::AdminHandOffSetting, true);
    // False although the setting was just switched on, so the setting alone does not bring up the
    // item.
    EXPECT_FALSE(ThreadLinks::adminHandOff());
    thread->showMenuForRow(0);
    menu = ui::EditMenu::current();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->actions().size(), 1);
    // Asking whether the address can be opened must not open it.
    EXPECT_TRUE(urls->opened().isEmpty());
}

TEST_F(ThreadLinksTest, DollarAndHashInsertAStockAndATopic)
{
    ZizidoZiduraPlazaDetailViewController *thread = openThread();
    ASSERT_TRUE(thread);
    thread->window()->show();
    HPGrowingTextView *text = thread->msgView()->textView();
    ASSERT_TRUE(text);
    text->becomeFirstResponder();
    // Typed as the keyboard would: each change proposed to the bar first.
    text->setText("看好");
    // Position 2 is the end of "看好" and the length 0 replaces nothing, so this is a plain "$"
    // typed after the text.
    text->internalTextView()->proposeChange(2, 0, "$");
    ASSERT_TRUE(qmxtest::waitFor([&] { return thread->links()->keyboard() != nullptr; }));
    StockKeyboard *keyboard = thread->links()->keyboard();
    EXPECT_TRUE(keyboard->isClickOkDimiss());
    EXPECT_TRUE(keyboard->isSaveQueryToHistory());
    EXPECT_TRUE(keyboard->isShowQueryHistory());
    // Hands over the choice as the keyboard would, without tapping through its list.
    thread->links()->keyboardSelectStock(stock("sz000001", "平安银行"), 0);
    // The inserted link brings its own "$" at both ends, so the typed one must not stay as well:
    // there is a single "$" before the name.
    EXPECT_EQ(text->text(), "看好$平安银行(SZ000001)$");
    // The choice did not come from the keyboard's own list, so the test closes the keyboard itself
    // before it goes on typing.
    keyboard->dismissViewController(false);
    nav()->finishTransition();
    qmxtest::wait(200);

    // The text is 18 characters long here, so the space goes in at 18 and the "#" at 19. The space
    // has to be accepted first for the second position to exist.
    const int end = int(text->text().size());
    text->internalTextView()->proposeChange(end, 0, " ");
    text->internalTextView()->proposeChange(end + 1, 0, "#");
    // The topic screen may sit under the thread or elsewhere in the window, and finding it in
    // either place will do.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !thread->findChildren<ZizidoZiduraInsertTopicVC *>().isEmpty()
                                              || qmxtest::findByClassName(thread->window(), "ZizidoZiduraInsertTopicVC"); }));
    thread->links()->insertTopicForString("#新能源#");
    // As with "$", the typed "#" is not doubled, and the space typed between the two links is
    // kept.
    EXPECT_EQ(text->text(), "看好$平安银行(SZ000001)$ #新能源#");
}

TEST_F(ThreadLinksTest, TheReplyChecksCountAsTheBarDoes)
{
    ZizidoZiduraPlazaDetailViewController *thread = openThread();
    ASSERT_TRUE(thread);
    // A second ThreadLinks on the same screen, differing only in its kind, so any difference in
    // the results below comes from the kind.
    ThreadLinks comments(thread, ThreadLinks::Kind::CommentThread);
    struct Case {
        QString text;
        bool voice;
        const char *thread;
        const char *comment;
    };
    // A Chinese character counts as one and a Latin letter as half, so 140 of the first and 280 of
    // the second just fit and one more of either is too long. Spaces and line breaks alone count
    // as empty, and a recording makes empty text acceptable. The two kinds differ only in the
    // wording for an empty reply.
    const QList<Case> cases = {
        {"", false, "请输入内容或语音...", "请输入内容或发表语音..."},
        {" \n ", false, "请输入内容或语音...", "请输入内容或发表语音..."},
        {QString(140, QChar(0x6da8)), false, "", ""},
        {QString(141, QChar(0x6da8)), false, "您输入的内容超过140个中文汉字...", "您输入的内容超过140个中文汉字..."},
        {QString(280, QChar('a')), false, "", ""},
        {QString(281, QChar('a')), false, "您输入的内容超过140个中文汉字...", "您输入的内容超过140个中文汉字..."},
        {"", true, "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(thread->links()->replyProblem(c.text, c.voice, 3), c.thread) << c.text.size();
        EXPECT_EQ(comments.replyProblem(c.text, c.voice, 3), c.comment) << c.text.size();
    }
}

TEST_F(ThreadLinksTest, TheListEndsWhereTheBarBegins)
{
    ZizidoZiduraPlazaDetailViewController *thread = openThread();
    ASSERT_TRUE(thread);
    QWidget *list = thread->tvPlaza();
    thread->links()->barFrameChanged(QRect(0, 300, 320, 48));
    // The list keeps its top and changes its height: the bottom edge, y plus height, must meet the
    // bar's top at 300.
    EXPECT_EQ(list->y() + list->height(), 300);
    // A frame above the list changes nothing.
    thread->links()->barFrameChanged(QRect(0, 10, 320, 48));
    // Ending at 10 would leave a list that starts lower with a negative height, so the earlier end
    // at 300 has to stand.
    EXPECT_EQ(list->y() + list->height(), 300);
}

TEST_F(ThreadLinksTest, PictureTilesOpenTheBrowserAtTheirIndex)
{
    // Two pictures are the least that give a second tile to tap. The loop has no break, so the
    // last matching post is used.
    const CommunityStore::Post *pictures = nullptr;
    for (const CommunityStore::Post &p : board->posts())
        if (p.type == "img" && p.pictures.size() >= 2 && p.topTitle.isEmpty())
            pictures = &p;
    ASSERT_TRUE(pictures);
    ZizidoZiduraPlazaDetailViewController *thread = open(pictures->squareId);
    ASSERT_TRUE(thread && settled(thread, 1));
    thread->window()->show();
    // The second tile's tap target: the picture zooms from that tile into the browser at it.
    ui::TableViewCell *post = thread->tvPlaza()->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0));
    ASSERT_TRUE(post);
    auto *tile = qobject_cast<QPushButton *>(ui::viewWithTag(post->contentView(), 8181));
    ASSERT_TRUE(tile && tile->isVisible());
    tile->click();
    ASSERT_TRUE(thread->photoBrowser());
    // Pages count from 0, so the second tile is page 1.
    EXPECT_EQ(thread->photoBrowser()->currentPageIndex(), 1);
    // The frame is kept in window coordinates, so the tile's corner is mapped to the window before
    // comparing.
    EXPECT_EQ(thread->showAllPicture()->dismissFrame(), QRect(tile->mapTo(thread->window(), QPoint()), tile->size()));
    ASSERT_TRUE(qmxtest::waitFor([&] { return thread->photoBrowser()->isVisible(); }, 3000));
    qmxtest::wait(2000); // the pictures come from the stand-in
    qmxtest::screenshot(thread->window(), "community_thread_pictures");
    // Out of range: nothing new.
    QMXPhotoBrowser *shown = thread->photoBrowser();
    thread->showImageMore(7);
    // The same pointer means that the browser already open was neither replaced nor closed.
    EXPECT_EQ(thread->photoBrowser(), shown);
    // Left by a tap elsewhere or a new tile: a later tap opens it again.
    shown->dismiss();
    // The next picture is opened only after the dismissal has run to its end.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !thread->showAllPicture()->isShowPicture(); }, 3000));
    thread->showImageMore(0);
    ASSERT_TRUE(thread->photoBrowser());
    // The new browsing starts at the tile asked for, not at page 1 where the last one was.
    EXPECT_EQ(thread->photoBrowser()->currentPageIndex(), 0);
    // The screen taken away while browsing takes the browser along.
    ASSERT_TRUE(qmxtest::waitFor([&] { return thread->photoBrowser()->isVisible(); }, 3000));
    // A QPointer turns null when its object is deleted, so the wait at the end proves that the
    // browser is destroyed and not merely hidden.
    const QPointer<QMXPhotoBrowser> open = thread->photoBrowser();
    thread->backAction();
    nav()->finishTransition();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !open; }, 3000));
}
