/*
 * Stacks a VIP badge over a remote picture view and keeps both in proportion to the widget's size.
 * The show methods first set the badge from the user level, then hand URL, user id and touch flags
 * to the picture view, which does the loading and handles the taps. layoutParts runs when the
 * parts are made and again on a resize.
 */
#include "toolkit/QMXHeadView.h"

#include "core/UserInfo.h"
#include "platform/Bundle.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QLabel>

QMXHeadView::QMXHeadView(QWidget *parent) : QWidget(parent)
{
    initilization();
}

QMXHeadView::QMXHeadView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    // The parts do not exist yet, but a widget that is still hidden gets its resize event later,
    // when shown, so layoutParts does not meet null pointers here.
    setGeometry(frame);
    initilization();
}

void QMXHeadView::initilization()
{
    setAttribute(Qt::WA_NoSystemBackground);
    m_imageView = new QMXImageAndDownFile(this);
    // Created after the picture view, so it is stacked above it.
    m_vipImageView = new QLabel(this);
    m_vipImageView->setScaledContents(true);
    // A tap on the badge reaches the picture below it.
    m_vipImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_vipImageView->hide();
    layoutParts();
}

void QMXHeadView::layoutParts()
{
    const int w = width();
    const int h = height();
    const int iw = qRound(w * 0.95);
    const int ih = qRound(h * 0.95);
    m_imageView->setGeometry((w - iw) / 2, (h - ih) / 2, iw, ih);
    // Measured from the right edge, so an odd width leaves no gap there: width 41 gives x 21 and a
    // badge 20 wide.
    m_vipImageView->setGeometry(w - w / 2, 0, w / 2, h / 2);
    if (w > 0 && h > 0)
        m_vipImageView->setPixmap(platform::Bundle::image(VipImage, QSize(w / 2, h / 2)));
}

void QMXHeadView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void QMXHeadView::setIsHiddenAccordingToUserLevel(qint64 level)
{
    if (level == 1)
        m_vipImageView->show();
    else if (level == 0)
        m_vipImageView->hide();
}

void QMXHeadView::showImageViewWithURL(const QString &url, bool canTouch, bool isCornerRadius, qint64 userLevel)
{
    setIsHiddenAccordingToUserLevel(userLevel);
    m_imageView->showHeadImageViewWithURL(url, canTouch, isCornerRadius);
}

void QMXHeadView::showImageViewWithURL(const QString &url, bool canTouch, const QString &userId,
                                       bool isCornerRadius, qint64 userLevel)
{
    setIsHiddenAccordingToUserLevel(userLevel);
    m_imageView->showImageViewWithURL(url, canTouch, userId, isCornerRadius);
}

void QMXHeadView::showImageViewWithURL(const QString &url, const QString &userId, qint64 userLevel, int showType)
{
    // A showType outside 0 to 4 still changes the badge, while the picture view ignores the call.
    setIsHiddenAccordingToUserLevel(userLevel);
    m_imageView->showImageViewWithURL(url, userId, showType);
}

void QMXHeadView::showImageViewWithUserInfo(const UserInfo *user, int showType)
{
    setIsHiddenAccordingToUserLevel(user ? user->userLevel : 0);
    m_imageView->showImageViewWithURL(user ? user->headurl : QString(), user ? user->userId : QString(), showType);
}

void QMXHeadView::showImageViewWithUserInfo(const UserInfo *user, bool canTouch)
{
    setIsHiddenAccordingToUserLevel(user ? user->userLevel : 0);
    // No user id goes along: the picture view clears the one it had and looks for one in the URL.
    // Its corners stay as last set.
    m_imageView->showHeadImageViewWithURL(user ? user->headurl : QString(), canTouch);
}

void QMXHeadView::showImageViewWithUserInfo(const UserInfo *user, bool canTouch, bool isCornerRadius)
{
    setIsHiddenAccordingToUserLevel(user ? user->userLevel : 0);
    m_imageView->showImageViewWithURL(user ? user->headurl : QString(), canTouch,
                                      user ? user->userId : QString(), isCornerRadius);
}
