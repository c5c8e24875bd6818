// The share key: which rows its menus offer with and without a sharing library, and what each row
// asks of the screen or of the sharing library.
#include "toolkit/WBShareButton.h"

#include "core/QMXBaseViewController.h"
#include "toolkit/QMXDropdownMenu.h"
#include "toolkit/ShareService.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Q_OBJECT in a .cpp file needs the generated code included at the end of that same file; without
// the last line of this file the build fails at the link.
class HostScreen : public QMXBaseViewController {
    Q_OBJECT
};

// Keeps the reported types in the order in which they come, so one comparison checks the value,
// the number and the order of the reports.
struct Touches : WBShareButtonDelegate {
    std::vector<int> types; // (two empty integer lists of Qt compare through a null pointer)
    void WBShareTouchType(int type) override { types.push_back(type); }
};

// Writes one line of text for each call, with the arguments worth checking. An unexpected call
// then shows up as an extra line when the lists are compared.
struct Share : ShareService {
    bool weChat = true;
    // Not owned. It points at the fixture's list, which is still alive when TearDown takes the
    // service away.
    QStringList *calls;
    explicit Share(QStringList *out) : calls(out) {}
    bool canShareToWeChat() const override { return weChat; }
    void shareTextAndImage(QMXBaseViewController *, const QList<QImage> &, const QString &, bool, bool) override
    {
        *calls << "post";
    }
    // Folds both preconditions into the text: a null screen or a null picture gives a line that no
    // expectation contains.
    void shareScreenshotToChat(QMXBaseViewController *from, const QImage &shot) override
    {
        *calls << (from && !shot.isNull() ? "chat" : "chat without screen");
    }
    // The three-argument form of arg() fills all places in one pass, so a percent sign in a title
    // or text is not taken for a place. Title T and text D give "wechat session T D".
    void shareToWeChat(QMXBaseViewController *, const QString &title, const QString &text, const QImage &,
                       bool session) override
    {
        *calls << QStringLiteral("wechat %1 %2 %3").arg(session ? "session" : "moments", title, text);
    }
    void shareToWeibo(QMXBaseViewController *, const QString &text, const QImage &) override
    {
        *calls << QStringLiteral("weibo %1").arg(text);
    }
};

class WBShareButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.resize(320, 568);
        button = new WBShareButton(&host);
        button->setWbsbDelegate(&touches);
        // Two short, different texts show in the logged line which one went where, and whether a
        // type put its own title in place of this one.
        button->setShareTitle("T");
        button->setDescText("D");
    }
    // The shared service is static and would outlive the test. The first test counts on none being
    // set.
    void TearDown() override { ShareService::setShared(nullptr); }

    HostScreen host;
    WBShareButton *button = nullptr;
    Touches touches;
    QStringList calls;
};

} // namespace

TEST_F(WBShareButtonTest, WithoutASharingLibraryOnlyTheWatchListRowIsOffered)
{
    const struct {
        int type;
        bool held;
        QStringList rows;
    } cases[] = {{5, false, {"加为自选股"}}, {5, true, {"删除自选股"}}, {6, false, {}}};
    // The same key goes through all cases, so each setType() also has to drop the rows of the type
    // before it.
    for (const auto &c : cases) {
        button->setType(c.type);
        button->setStockWithAddOrDel(c.held);
        EXPECT_EQ(button->menuRows(), c.rows) << c.type;
    }
    button->setType(5);
    button->menuClicked(nullptr, 0);
    button->menuClicked(nullptr, 1); // not offered: nothing
    // A single 6 for the two clicks: row 0 is the watch-list row, and row 1 lies past the end of a
    // one-row menu.
    EXPECT_EQ(touches.types, std::vector<int>{6});
    button->setType(6);
    button->showMenu();
    EXPECT_EQ(button->menu(), nullptr) << "an empty menu does not open";
}

TEST_F(WBShareButtonTest, EachRowOfTheStockMenuDoesItsPart)
{
    // Ownership goes to setShared(); the plain pointer is kept only to switch weChat between
    // cases, and it is good as long as this service stays set.
    auto *share = new Share(&calls);
    ShareService::setShared(std::unique_ptr<ShareService>(share));
    button->setType(5);
    ASSERT_EQ(button->menuRows().size(), 7);
    // Both lists are compared for each row, so a row that should only tell the screen must leave
    // the library alone. Row 3 is the reverse: it calls the library and reports no type. Row 4
    // comes twice: with WeChat it reports 3 and shares under the type's own title instead of T,
    // without WeChat it does neither. Row 6 shows that Weibo does not depend on WeChat.
    const struct {
        int row;
        bool weChat;
        std::vector<int> touches;
        QStringList calls;
    } cases[] = {
        {0, true, {6}, {}},
        {1, true, {0}, {}},
        {2, true, {1}, {}},
        {3, true, {}, {"chat"}},
        {4, true, {3}, {"wechat session 快来玩【溪石港】 D"}},
        {5, true, {3}, {"wechat moments 快来玩【溪石港】 D"}},
        {4, false, {}, {}},
        {6, false, {3}, {"weibo D"}},
    };
    for (const auto &c : cases) {
        touches.types.clear();
        calls.clear();
        share->weChat = c.weChat;
        // The handler gets no menu: the row number and the key's current type are enough to choose
        // the action.
        button->menuClicked(nullptr, c.row);
        EXPECT_EQ(touches.types, c.touches) << c.row;
        EXPECT_EQ(calls, c.calls) << c.row;
    }
}

TEST_F(WBShareButtonTest, TheArticleMenuHasNoWatchListRow)
{
    ShareService::setShared(std::make_unique<Share>(&calls));
    button->setType(6);
    EXPECT_EQ(button->menuRows(), QStringList({"分享到股友吧", "分享到好友圈", "分享到私聊", "转发给微信好友",
                                               "转发到微信朋友圈", "转发到新浪微博"}));
    for (int row = 0; row < 6; ++row)
        button->menuClicked(nullptr, row);
    // The same six targets as in type 5, but without the row in front each index is one lower.
    // Here the private chat reports 2 instead of calling the library, the WeChat rows report 4 and
    // 5 instead of 3, and the title T is used as it was set.
    EXPECT_EQ(touches.types, std::vector<int>({0, 1, 2, 4, 5, 3}));
    EXPECT_EQ(calls, QStringList({"wechat session T D", "wechat moments T D", "weibo D"}));
}

TEST_F(WBShareButtonTest, EveryTypeHasItsRowsIconsAndBackground)
{
    ShareService::setShared(std::make_unique<Share>(&calls));
    // The common rows without the private chat. Which of the two lists a type uses shifts the
    // index of every row after the second.
    const QStringList shortRows = {"分享到股友吧", "分享到好友圈", "转发给微信好友", "转发到微信朋友圈", "转发到新浪微博"};
    const QStringList common = {"分享到股友吧", "分享到好友圈", "分享到私聊", "转发给微信好友", "转发到微信朋友圈", "转发到新浪微博"};
    const struct {
        int type;
        QStringList rows;
        // Asked from a static function, so the value depends on the type alone and not on a key or
        // its rows. Types without rows, among them 0 and 22 at either side of the table, give 0.
        int style;
    } cases[] = {
        {1, common, 32},
        {2, shortRows, 2},
        {3, shortRows, 2},
        {4, shortRows, 2},
        {5, QStringList{"加为自选股"} + common, 2},
        {6, common, 2},
        {7, common, 2},
        {8, common, 2},
        {9, QStringList{"评  论"} + shortRows, 32},
        {10, shortRows + QStringList{"查看被邀请者"}, 32},
        {11, shortRows, 32},
        {12, shortRows, 8},
        {13, QStringList{"邀请好友投票", "查看历史记录", "查看排行榜", "查看多头情绪线"} + shortRows, 8},
        {14, QStringList{"转发给好友", "转发到小道市场"} + shortRows + QStringList{"删除"}, 1},
        {15, QStringList{"转发给好友", "转发到小道市场"} + shortRows, 1},
        {16, QStringList{"好友排行", "我的基金评论", "投资家交流区"} + shortRows, 1},
        {17, QStringList{"好友基金评论"} + shortRows, 1},
        {18, shortRows, 1},
        {19, {}, 0},
        {20, shortRows, 1},
        {21, {}, 0},
        {0, {}, 0},
        {22, {}, 0},
    };
    // Looked up by the row's text, and different rows may share a picture. A text missing here
    // would yield the bare prefix in the expected list.
    const QHash<QString, QString> icons = {
        {"分享到股友吧", "zizidozidura"}, {"分享到好友圈", "friendGround"}, {"分享到私聊", "quillmarsh"},
        {"转发给微信好友", "weixin"}, {"转发到微信朋友圈", "pengyouquan"}, {"转发到新浪微博", "sina"},
        {"加为自选股", "add"}, {"评  论", "comment"}, {"查看被邀请者", "yaoqingtoupiao"},
        {"邀请好友投票", "yaoqingtoupiao"}, {"查看历史记录", "history"}, {"查看排行榜", "top"},
        {"查看多头情绪线", "doutouqingxuxian"}, {"转发给好友", "quillmarsh"}, {"转发到小道市场", "xiaodaoxiaoxi"},
        {"删除", "delete"}, {"好友排行", "top"}, {"我的基金评论", "comment"}, {"投资家交流区", "bbs"},
        {"好友基金评论", "comment"}};
    for (const auto &c : cases) {
        WBShareButton key(&host);
        key.setType(c.type);
        EXPECT_EQ(key.menuRows(), c.rows) << c.type;
        EXPECT_EQ(WBShareButton::menuStyleForType(c.type), c.style) << c.type;
        QStringList expected;
        // Built in row order, because icons and rows are matched by index; a type without rows
        // must have no icons either.
        for (const QString &row : c.rows)
            expected << "menu_left_icon_" + icons.value(row);
        EXPECT_EQ(key.menuIcons(), expected) << c.type;
    }
}

TEST_F(WBShareButtonTest, EachRowReportsOrSharesAsItsTypeSays)
{
    auto *share = new Share(&calls);
    ShareService::setShared(std::unique_ptr<ShareService>(share));
    const struct {
        int type;
        // Can be shorter than the menu: type 7 has six rows but five reports, since its chat row
        // only calls the library. In type 20 it is the other way round for WeChat: those rows
        // report 4 and 5 and the library is not called.
        std::vector<int> touches; // the rows in order, WeChat usable
        QStringList calls;
    } cases[] = {
        {1, {0, 1, 2, 4, 5, 3}, {"wechat session T D", "wechat moments T D", "weibo D"}},
        {2, {0, 1, 3, 3, 3}, {"wechat session 快来玩【ruve】 D", "wechat moments 快来玩【ruve】 D", "weibo D"}},
        {7, {0, 1, 3, 3, 3}, {"chat", "wechat session 快来玩【溪石港】 D", "wechat moments 快来玩【溪石港】 D", "weibo D"}},
        {9, {11, 0, 1, 3, 3, 3}, {"wechat session 快来玩【raro】 D", "wechat moments 快来玩【raro】 D", "weibo D"}},
        {10, {0, 1, 3, 3, 3, 10}, {"wechat session 快来玩【vure】 D", "wechat moments 快来玩【vure】 D", "weibo D"}},
        {12, {0, 1, 3, 3, 3}, {"wechat session 快来玩【zir】 D", "wechat moments 快来玩【zir】 D", "weibo D"}},
        {13, {7, 8, 9, 12, 0, 1, 3, 3, 3}, {"wechat session 快来玩【zir】 D", "wechat moments 快来玩【zir】 D", "weibo D"}},
        {14, {2, 13, 0, 1, 3, 3, 3, 14}, {"wechat session 快来看【小道消息】 D", "wechat moments 快来看【小道消息】 D", "weibo D"}},
        {15, {2, 13, 0, 1, 3, 3, 3}, {"wechat session 快来看【小道消息】 D", "wechat moments 快来看【小道消息】 D", "weibo D"}},
        {20, {0, 1, 4, 5, 3}, {"weibo D"}},
    };
    for (const auto &c : cases) {
        WBShareButton key(&host);
        key.setWbsbDelegate(&touches);
        key.setShareTitle("T");
        key.setDescText("D");
        key.setType(c.type);
        touches.types.clear();
        calls.clear();
        // The bound comes from the key itself, so a missing row shortens the recorded lists and
        // fails the comparison.
        for (int row = 0; row < key.menuRows().size(); ++row)
            key.menuClicked(nullptr, row);
        EXPECT_EQ(touches.types, c.touches) << c.type;
        EXPECT_EQ(calls, c.calls) << c.type;
    }
    // Type 20 without WeChat: its WeChat rows tell the screen nothing.
    share->weChat = false;
    WBShareButton key(&host);
    key.setWbsbDelegate(&touches);
    key.setType(20);
    touches.types.clear();
    // Rows 2 and 3 are the WeChat rows of the short list, after the two rows for the bar and the
    // friends' circle.
    key.menuClicked(nullptr, 2);
    key.menuClicked(nullptr, 3);
    EXPECT_TRUE(touches.types.empty());
}

// Also takes the plain row numbers, which Touches does not record; the types still go to the
// inherited list.
struct MenuHost : Touches {
    std::vector<int> menuRows;
    void WBShareBtnMenuOnClick(int row) override { menuRows.push_back(row); }
};

TEST_F(WBShareButtonTest, TheScreensOwnMenusAndASecondTypeRebuildTheRows)
{
    ShareService::setShared(std::make_unique<Share>(&calls));
    MenuHost menuHost;
    button->setWbsbDelegate(&menuHost);
    button->setType(16);
    for (int row = 0; row < 8; ++row)
        button->menuClicked(nullptr, row);
    // Type 16 has three rows of its own and the five short ones. All eight are passed on as row
    // numbers, even those that share in other types, so neither a type nor a library call may
    // appear.
    EXPECT_EQ(menuHost.menuRows, std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(menuHost.types.empty());
    EXPECT_TRUE(calls.isEmpty());

    // Rows and actions always belong to the same type.
    button->setType(5);
    // value(0) gives an empty text if there is no row, so an empty menu fails the check instead of
    // reading out of range.
    EXPECT_EQ(button->menuRows().value(0), QStringLiteral("加为自选股"));
    button->menuClicked(nullptr, 0);
    EXPECT_EQ(menuHost.types, std::vector<int>{6});
}

TEST_F(WBShareButtonTest, TheHotspotSheetHasTheScreensItemsAndActions)
{
    ShareService::setShared(std::make_unique<Share>(&calls));
    button->setShareActionSheet(21, QString(), {"股友吧", "好友圈", "私聊港友", "微信好友", "微信朋友圈", "新浪微博"},
                                {"a", "b", "c", "d", "e", "f"});
    ASSERT_NE(button->actionSheet(), nullptr);
    EXPECT_EQ(button->actionSheet()->actionTitle(), QStringLiteral("分享到社交平台"));
    // Runs one past the six items: index 6 must add neither a type nor a call, which the two lists
    // below confirm.
    for (int i = 0; i <= 6; ++i)
        button->didClickOnImageIndex(i);
    EXPECT_EQ(touches.types, std::vector<int>({0, 1, 2, 4, 5, 3}));
    EXPECT_EQ(calls, QStringList({"wechat session T D", "wechat moments T D", "weibo D"}));
}

#include "WBShareButtonTest.moc"
