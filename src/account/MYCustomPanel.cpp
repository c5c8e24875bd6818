/*
 * Lays out a greeting, a picture, two lines of text and a key at positions worked out once in the
 * constructor. The greeting takes its name from the user reached through the app delegate and its
 * root controller. A click on the key runs didPressEnable, which adds a fade to the navigation
 * controller and, if its checks pass, leaves a marker with the top screen and has that screen open
 * the friend screen by name.
 */
#include "account/MYCustomPanel.h"

#include "account/IntroductionView.h"
#include "account/WelcomeRouting.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXRootNavigationController.h"
#include "core/QMXUser.h"
#include "core/RootController.h"
#include "platform/Bundle.h"
#include "platform/Palette.h"
#include "platform/UserDefaults.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

QLabel *plainLabel(QWidget *parent, const QString &text, int pixelSize, const QColor &color, bool bold)
{
    auto *label = new QLabel(parent);
    // Names come from the user: shown as they are, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(ui::colors::css(color)));
    return label;
}

} // namespace

MYCustomPanel::MYCustomPanel(const QRect &frame, QWidget *parent) : IntroductionPanel(frame, parent)
{
    setObjectName(QStringLiteral("MYCustomPanel"));
    setAttribute(Qt::WA_TranslucentBackground);
    const int w = width();

    QString name;
    // The app, its root controller and its user may each be null; the name then stays empty and
    // the greeting uses the wording without a name.
    if (QMXAppDelegate *app = QMXAppDelegate::instance())
        if (RootController *root = app->rootController())
            if (const QMXUser *user = root->user())
                name = user->name;
    m_greeting = plainLabel(this, name.isEmpty() ? QStringLiteral("欢迎来到溪石港") : QStringLiteral("欢迎你，%1").arg(name),
                            20, ui::colors::white, true);
    m_greeting->setObjectName(QStringLiteral("greetingLabel"));
    m_greeting->setGeometry(20, 56, w - 40, 56);

    // Laid out from the top; the key must stay above the introduction's skip key, which hangs from
    // the bottom edge. A window too short for the picture at its own size (the smaller phone)
    // takes what it lacks from the picture, which keeps its proportions.
    const QPixmap picture = platform::Bundle::image(QStringLiteral("IntroductionView_custom"));
    // Size in layout units, with the pixmap's pixel ratio divided out: 600 pixels at ratio 2 count
    // as 300 here.
    const QSizeF natural = picture.deviceIndependentSize();
    constexpr int pictureTop = 124;
    constexpr int belowPicture = 20 + 84 + 44; // the two lines and the key under the picture
    const int keyLimit = height() - IntroductionView::SkipBand - KeyGapAboveSkip;
    // The picture gets what is left after the 124 above it and the 148 below it. With keyLimit 500
    // that is 228: a picture 300 high shrinks to 228 and the key ends at 500, while one 200 high
    // keeps its size.
    const int pictureHeight = std::clamp(keyLimit - pictureTop - belowPicture, 0, int(natural.height()));
    // A missing picture has height 0, so the test avoids dividing by zero and the label gets no
    // area. A picture of 280 by 300 cut to 228 high becomes 212 wide.
    const int pictureWidth = natural.height() > 0 ? int(natural.width() * pictureHeight / natural.height()) : 0;
    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("panelImage"));
    image->setPixmap(picture);
    image->setScaledContents(true);
    image->setGeometry((w - pictureWidth) / 2, pictureTop, pictureWidth, pictureHeight);

    const int textTop = pictureTop + pictureHeight + 20;
    auto *line = plainLabel(this, QStringLiteral("看看通讯录里谁也在溪石港"), 16, ui::colors::white, false);
    line->setGeometry(20, textTop, w - 40, 24);
    auto *detail = plainLabel(this, QStringLiteral("加为股友，看他们的自选股，一起交流买卖心得"), 13,
                              ui::colors::textSecondaryOnDark, false);
    detail->setGeometry(20, textTop + 28, w - 40, 40);

    m_enableButton = new QPushButton(QStringLiteral("查找通讯录好友"), this);
    m_enableButton->setObjectName(QStringLiteral("enableButton"));
    m_enableButton->setCursor(Qt::PointingHandCursor);
    m_enableButton->setGeometry(40, textTop + 84, w - 80, 44);
    m_enableButton->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 22px;"
                       " font-size: 16px; font-weight: bold; }"
                       "QPushButton:pressed { background: %3; }")
            .arg(ui::colors::css(ui::colors::white), ui::colors::css(ui::colors::actionBlue),
                 ui::colors::css(ui::colors::actionBluePressed)));
    connect(m_enableButton, &QPushButton::clicked, this, &MYCustomPanel::didPressEnable);
}

MYCustomPanel::~MYCustomPanel() = default;

void MYCustomPanel::didPressEnable()
{
    QMXAppDelegate *app = QMXAppDelegate::instance();
    QMXRootNavigationController *navigation = app ? app->navigation() : nullptr;
    if (!navigation)
        return;
    // Added before the checks below, so the fade is in place even when no friend screen is opened.
    navigation->addFadeTransition();
    if (!platform::UserDefaults::standard().string(FriendImpressionFlag).isEmpty())
        return;
    const QMXUser *user = app->rootController() ? app->rootController()->user() : nullptr;
    if (!user || user->userId.isEmpty())
        return;
    // The parameter store and the opening by name belong to QMXBaseViewController; the cast gives
    // null for another kind of screen or for none.
    auto *top = dynamic_cast<QMXBaseViewController *>(navigation->topViewController());
    if (!top)
        return;
    // The marker is stored before the screen is opened, so it is already there when the friend
    // screen starts.
    top->putValueToParamDictionary(FriendHomeDict, QStringLiteral("yes"), FriendImpressionFrom);
    top->pageToViewControllerForName(FriendScreenName, false);
}
