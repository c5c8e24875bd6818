// The share key: which rows its menus offer with and without a sharing library, and what each row
// asks of the screen or of the sharing library.
#include "toolkit/WBShareButton.h"

#include "core/QMXBaseViewController.h"
#include "toolkit/QMXDropdownMenu.h"
#include "toolkit/ShareService.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class HostScreen : public QMXBaseViewController {
    Q_OBJECT
};

struct Touches : WBShareButtonDelegate {
    std::vector<int> types; // (two empty integer lists of Qt compare through a null pointer)
    void WBShareTouchType(int type) override { types.push_back(type); }
};

struct Share : ShareService {
    bool weChat = true;
    QStringList *calls;
    explicit Share(QStringList *out) : calls(out) {}
    bool canShareToWeChat() const override { return weChat; }
    void shareTextAndImage(QMXBaseViewController *, const QList<QImage> &, const QString &, bool, bool) override
    {
        *calls << "post";
    }
    void shareScreenshotToChat(QMXBaseViewController *from, const QImage &shot) override
    {
        *calls << (from && !shot.isNull() ? "chat" : "chat without screen");
    }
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
        button->setShareTitle("T");
        button->setDescText("D");
    }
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
    for (const auto &c : cases) {
        button->setType(c.type);
        button->setStockWithAddOrDel(c.held);
        EXPECT_EQ(button->menuRows(), c.rows) << c.type;
    }
    button->setType(5);
    button->menuClicked(nullptr, 0);
    button->menuClicked(nullptr, 1); // not offered: nothing
    EXPECT_EQ(touches.types, std::vector<int>{6});
    button->setType(6);
    button->showMenu();
    EXPECT_EQ(button->menu(), nullptr) << "an empty menu does not open";
}

TEST_F(WBShareButtonTest, EachRowOfTheStockMenuDoesItsPart)
{
    auto *share = new Share(&calls);
    ShareService::setShared(std::unique_ptr<ShareService>(share));
    button->setType(5);
    ASSERT_EQ(button->menuRows().size(), 7);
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
        {4, true, {3}, {"wechat session T D"}},
        {5, true, {3}, {"wechat moments T D"}},
        {4, false, {}, {}},
        {6, false, {3}, {"weibo D"}},
    };
    for (const auto &c : cases) {
        touches.types.clear();
        calls.clear();
        share->weChat = c.weChat;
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
    EXPECT_EQ(touches.types, std::vector<int>({0, 1, 2, 4, 5, 3}));
    EXPECT_EQ(calls, QStringList({"wechat session T D", "wechat moments T D", "weibo D"}));
}

#include "WBShareButtonTest.moc"
