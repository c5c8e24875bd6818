/*
 * Shows a player's picture in the team PK screens and opens his card on a tap. StockTeamPKHeadView
 * hides the base's picture, lays a StockTeamPKImage in its place and passes each picture on to it.
 * That image keeps the player's name and id, reading the id from the picture's path where the base
 * finds none, because the card needs both.
 */
#include "pk/StockTeamPKHeadView.h"

#include "pk/StockTeamPKHeadInfoView.h"

#include "core/CommonUtil.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXRootNavigationController.h"
#include "net/NetWorkManage.h"
#include "platform/ViewController.h"

#include <QLabel>

void StockTeamPKImage::showImageViewWithURL(const QString &url, bool canTouch, const QString &userId,
                                            const QString &name, bool isCornerRadius)
{
    m_name = name;
    // Clears the id of the player shown before, so a reused view cannot open his card.
    setUserId(QString());
    QMXImageAndDownFile::showImageViewWithURL(url, canTouch, userId, isCornerRadius);
    // The assistant's pictures name no digits: the team PK's own reading of the path still finds him.
    if (canTouch && (QMXImageAndDownFile::userId().isEmpty() || QMXImageAndDownFile::userId() == QLatin1String("0"))) {
        const QString fromPath = userIdFromPath(url, NetWorkManage::getApiBaseUrl());
        if (!fromPath.isEmpty()) {
            setUserId(fromPath);
            addHeadmImageTap();
        }
    }
}

QString StockTeamPKImage::userIdFromPath(const QString &path, const QString &apiBase)
{
    // After this prefix, "12_345.jpg" becomes "345.jpg" at the first underscore and "345" at the
    // first dot, which CommonUtil then converts. Paths outside the prefix and default pictures
    // give an empty id.
    const QString prefix = apiBase + QStringLiteral("images/user/");
    if (!path.startsWith(prefix) || path.contains(QLatin1String("default")))
        return {};
    QString rest = path.mid(prefix.size());
    if (rest.contains(QLatin1String("smallsecretary")))
        return QStringLiteral("1");
    const qsizetype underscore = rest.indexOf(QLatin1Char('_'));
    if (underscore >= 0)
        rest = rest.mid(underscore + 1);
    const qsizetype dot = rest.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        rest = rest.left(dot);
    return CommonUtil::getDMFromFullcode(rest);
}

void StockTeamPKImage::headImageOntouchesEnd()
{
    if (userId().isEmpty())
        setUserId(userIdFromPath(urlPath(), NetWorkManage::getApiBaseUrl()));
    if (userId().isEmpty()) {
        // With no id to be had there is no card to open, so the picture stops taking touches.
        setUserInteractionEnabled(false);
        return;
    }
    QMXAppDelegate *app = QMXAppDelegate::instance();
    QMXRootNavigationController *nav = app ? app->navigation() : nullptr;
    ui::ViewController *top = nav ? nav->topViewController() : nullptr;
    if (!top)
        return;
    // Sized to the whole navigation area but parented to the top screen, so it goes when that
    // screen is destroyed.
    auto *card = new StockTeamPKHeadInfoView(QRect(0, 0, nav->width(), nav->height()), top);
    card->show();
    card->raise();
    card->showTopView();
    card->setInfo(userId(), m_name, urlPath());
}

StockTeamPKHeadView::StockTeamPKHeadView(QWidget *parent) : QMXHeadView(parent)
{
    initilization();
}

StockTeamPKHeadView::StockTeamPKHeadView(const QRect &frame, QWidget *parent) : QMXHeadView(frame, parent)
{
    initilization();
}

void StockTeamPKHeadView::initilization()
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The team PK's picture takes the place of the base's; the base's VIP badge stays on top.
    imageView()->hide();
    setPkImageView(new StockTeamPKImage(this));
}

void StockTeamPKHeadView::setPkImageView(StockTeamPKImage *view)
{
    // The old picture is freed later, not at once, and setting the same one again must not free
    // it.
    if (m_pkImageView && m_pkImageView != view)
        m_pkImageView->deleteLater();
    m_pkImageView = view;
    if (!view)
        return;
    view->setParent(this);
    view->show();
    layoutPicture();
    // The new picture was added last and would cover the badge.
    vipImageView()->raise();
}

void StockTeamPKHeadView::layoutPicture()
{
    if (!m_pkImageView)
        return;
    // The picture takes 95% of each side and is centred: a 40 by 40 view gives 38 by 38 at (1, 1).
    const int iw = qRound(width() * 0.95);
    const int ih = qRound(height() * 0.95);
    m_pkImageView->setGeometry((width() - iw) / 2, (height() - ih) / 2, iw, ih);
}

void StockTeamPKHeadView::resizeEvent(QResizeEvent *event)
{
    // The base handles the new size first; then the picture is fitted and the badge raised above
    // it.
    QMXHeadView::resizeEvent(event);
    layoutPicture();
    vipImageView()->raise();
}

void StockTeamPKHeadView::showImageViewWithURL(const QString &url, bool canTouch, const QString &userId,
                                               const QString &name, bool isCornerRadius, qint64 userLevel)
{
    m_pkImageView->showImageViewWithURL(url, canTouch, userId, name, isCornerRadius);
    // The level goes to the base, not to the picture.
    setIsHiddenAccordingToUserLevel(userLevel);
}
