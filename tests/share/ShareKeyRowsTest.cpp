// The stock screen's key (type 5) with the sharing library installed: the WeChat chat row ends on
// the picture step with the screen's picture in the share dictionary, and the private-chat row
// hands the edited picture to the chat picker.
#include "ShareFixture.h"

#include "text/QMXPaintController.h"
#include "toolkit/ChatPickerService.h"

using namespace share_test;

namespace {

// A chat picker that takes pictures and keeps what it is given.
struct PictureChats : ChatPickerService {
    QList<QImage> *pictures;
    explicit PictureChats(QList<QImage> *out) : pictures(out) {}
    void chatWithHimByUserId(QMXBaseViewController *, ChatPickerDelegate *, const QString &, const QString &) override {}
    void openPicker(QMXBaseViewController *, ChatPickerDelegate *, const QString &, const QString &) override {}
    bool takesPictures() const override { return true; }
    void openPickerWithPicture(QMXBaseViewController *, const QImage &picture) override { *pictures << picture; }
};

class ShareKeyRowsTest : public ShareFixture {
protected:
    void TearDown() override
    {
        ChatPickerService::setShared(std::move(m_previousChats));
        ShareFixture::TearDown();
    }
    std::unique_ptr<ChatPickerService> m_previousChats;
};

TEST_F(ShareKeyRowsTest, TheWeChatRowEndsOnThePictureStepWithTheScreensPicture)
{
    KeyHost *host = pushHost(5);
    host->key->setDescText(QStringLiteral("来看看这支股票吧_浦发银行600000 "));
    const int row = int(host->key->menuRows().indexOf(QStringLiteral("转发给微信好友")));
    ASSERT_EQ(row, 4);
    host->key->menuClicked(nullptr, row);
    ASSERT_TRUE(qmxtest::waitFor([this] { return topName() == QStringLiteral("WBEditImageViewController"); }));
    const QVariantMap dict = shareDictionary();
    const QImage shot = dict.value(QStringLiteral("ScreenImage")).value<QImage>();
    EXPECT_FALSE(shot.isNull());
    EXPECT_EQ(shot.width(), host->width());
    EXPECT_TRUE(dict.value(QStringLiteral("isScreenShot")).toBool());
    EXPECT_TRUE(dict.value(QStringLiteral("isShareToSession")).toBool());
    EXPECT_EQ(dict.value(QStringLiteral("WeiXinNewsTitle")).toString(), QStringLiteral("快来玩【溪石港】"));
    EXPECT_EQ(dict.value(QStringLiteral("DescText")).toString(), QStringLiteral("来看看这支股票吧_浦发银行600000 "));
    EXPECT_EQ(host->events, QStringList{"touch 3"});

    // Without WeChat the row shows why and goes no further.
    nav()->popToRootViewController(false);
    host = pushHost(5);
    m_weChat->setInstalled(false);
    host->key->menuClicked(nullptr, row);
    EXPECT_NE(alert(QStringLiteral("shareWeChatAlert")), nullptr);
    EXPECT_TRUE(host->events.isEmpty());
}

TEST_F(ShareKeyRowsTest, ThePrivateChatRowHandsTheEditedPictureToTheChatPicker)
{
    KeyHost *host = pushHost(5);
    const int row = int(host->key->menuRows().indexOf(QStringLiteral("分享到私聊")));
    // Without a chat picker that takes pictures the row opens nothing.
    m_previousChats = ChatPickerService::setShared(nullptr);
    host->key->menuClicked(nullptr, row);
    EXPECT_EQ(host->presentedViewController(), nullptr);

    QList<QImage> pictures;
    ChatPickerService::setShared(std::make_unique<PictureChats>(&pictures));
    host->key->menuClicked(nullptr, row);
    EXPECT_EQ(host->events, QStringList({"hide", "hide"})) << "the progress goes before the editor";
    auto *editor = qobject_cast<QMXPaintController *>(host->presentedViewController());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([editor] { return editor->isReady(); }));
    editor->rightButtonClicked();
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures.first().size(), host->size());
    // Answered NO: the editor closes itself.
    EXPECT_TRUE(qmxtest::waitFor([host] { return host->presentedViewController() == nullptr; }));
}

} // namespace
