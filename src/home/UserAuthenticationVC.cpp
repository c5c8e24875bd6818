/*
 * Shows a scrolling picture with text laid over it and, pinned below, a button that asks the
 * server for a chat. The constructor builds the fixed frame; viewDidLoad fills the scroll area,
 * since the text layout depends on the size of the loaded picture. A tap raises the progress
 * display and ends in applyFinished or applyFailed, which both take it down again before opening
 * the chat or showing the toast.
 */
#include "home/UserAuthenticationVC.h"

#include "account/ProfileTitleBar.h"
#include "core/CommonUtil.h"
#include "core/QMXUser.h"
#include "home/SecretaryChat.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/ScrollView.h"
#include "platform/Window.h"

#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {

constexpr QColor kApply(196, 80, 48);
constexpr QColor kApplyPressed(160, 62, 36);
constexpr QColor kExplainTitle(120, 72, 24);
constexpr QColor kExplainText(96, 86, 76);
// Height of the strip below the scroll view: 13 above the button, 44 for the button and 13 below
// it make 70.
constexpr int kButtonArea = 70;

// The explanation written over the picture's lower half.
struct Explanation {
    const char *title;
    const char *text;
};

const Explanation kExplanations[] = {
    {"什么是加V认证", "认证用户的名字旁会显示V标志，股友一眼就能认出你的身份。"},
    {"谁可以申请", "证券从业人员、财经作者、上市公司人员及活跃的资深股友。"},
    {"如何办理", "点击下方“申请认证”，小秘书会在聊天中与你确认资料，通常一个工作日内完成。"},
};

} // namespace

UserAuthenticationVC::UserAuthenticationVC(QWidget *parent) : QMXBaseViewController(parent)
{
    resize(ui::metrics::screenWidth, ui::Window::mainScreenBounds().height());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::groupedTableBackground);
    setPalette(pal);
    // The bar comes with a right-hand button that this screen has no use for, so it is hidden.
    const ProfileTitleBar bar = ProfileTitleBar::create(this, QStringLiteral("加V认证"), QString(), QStringLiteral("unused"));
    bar.right->hide();
    connect(bar.back, &QPushButton::clicked, this, [this] { backAction(); });

    const int w = ui::metrics::screenWidth;
    const int top = ui::metrics::titleBarHeight;
    m_scrollView = new ui::ScrollView(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    // Takes what lies between the title bar and the button strip; height() is only right here
    // because resize() ran first.
    m_scrollView->setGeometry(0, top, w, height() - top - kButtonArea);
    m_pictureView = new QLabel(m_scrollView->contentView());
    m_pictureView->setObjectName(QStringLiteral("pictureView"));

    m_applyButton = new QPushButton(QStringLiteral("申请认证"), this);
    m_applyButton->setObjectName(QStringLiteral("applyButton"));
    m_applyButton->setFont(ui::systemFont(17, true));
    m_applyButton->setGeometry(20, height() - kButtonArea + 13, w - 40, 44);
    m_applyButton->setStyleSheet(QStringLiteral("QPushButton{color:white;background:%1;border:none;border-radius:5px;}"
                                                "QPushButton:pressed{background:%2;}")
                                     .arg(ui::colors::css(kApply), ui::colors::css(kApplyPressed)));
    CommonUtil::viewMasksToBounds(m_applyButton, QColor(), 5);
    connect(m_applyButton, &QPushButton::clicked, this, [this] { applyAction(); });
}

void UserAuthenticationVC::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(true);
    // The picture at its own size, centred across the view.
    const QPixmap picture = platform::Bundle::image(Picture, QSize(290, 440));
    // A pixmap's size counts device pixels, so it is divided by the ratio to get layout units: 580
    // x 880 at ratio 2 gives 290 x 440.
    const QSize size = (QSizeF(picture.size()) / picture.devicePixelRatio()).toSize();
    m_pictureView->setPixmap(picture);
    m_pictureView->setGeometry((width() - size.width()) / 2, kPictureTop, size.width(), size.height());
    // The explanation on the picture's lower part, below its mark.
    int y = 168;
    // A margin of 20 on both sides: a picture 290 wide leaves 250 for the text.
    const int textWidth = size.width() - 40;
    for (const Explanation &e : kExplanations) {
        // The labels are children of the picture, so y counts from its top edge and they scroll
        // along with it.
        auto *title = new QLabel(QString::fromUtf8(e.title), m_pictureView);
        title->setFont(ui::systemFont(15, true));
        ui::setTextColor(title, kExplainTitle);
        title->setGeometry(20, y, textWidth, 22);
        y += 24;
        auto *text = new QLabel(QString::fromUtf8(e.text), m_pictureView);
        text->setWordWrap(true);
        text->setFont(ui::systemFont(13));
        ui::setTextColor(text, kExplainText);
        // Measured with the same font size and width the label uses; change them together or lines
        // get cut off. A measured height of 31.2 becomes 32 + 4 = 36, so with the first text at
        // 192 the next title starts at 192 + 36 + 10 = 238.
        const int h = int(std::ceil(CommonUtil::getPerfectSizeByText(text->text(), 13, textWidth).height())) + 4;
        text->setGeometry(20, y, textWidth, h);
        y += h + 10;
    }
    // The margin above the picture, the picture and 20 below it: a height of 440 gives 16 + 440 +
    // 20 = 476.
    m_scrollView->setContentSize(QSizeF(width(), kPictureTop + size.height() + 20));
}

void UserAuthenticationVC::applyAction()
{
    const QMXUser *u = user();
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->createAuthenticationChatTopic(
        this, u ? u->userId : QString(), &UserAuthenticationVC::applyFinished,
        [this](const QMXHttpError &) { applyFailed(); });
    // A null request is handled as a failure at once, otherwise the progress display would stay
    // up.
    if (!sent)
        applyFailed();
}

void UserAuthenticationVC::applyFinished(const QVariant &reply)
{
    dismissProgress();
    // The result is ignored: without a topic the user simply stays here, with the progress gone
    // and no toast.
    secretarychat::open(this, reply, true);
}

void UserAuthenticationVC::applyFailed()
{
    dismissProgress();
    showToastCenter(FailedText);
}

void UserAuthenticationVC::backAction() { goBack(); }
