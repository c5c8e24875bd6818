#include "share/WBEditImageViewController.h"

#include "core/UIImageSize.h"
#include "share/ShareToWeiboOrWeixin.h"
#include "text/QMXPaintView.h"

#include <QLabel>
#include <QPushButton>

WBEditImageViewController::WBEditImageViewController(QWidget *parent) : QMXPaintController(parent)
{
    setCanDragBack(false);
    titleLabel()->setText(QStringLiteral("编辑图片"));
    leftBtn()->setText(QStringLiteral("返回"));
    rightBtn()->setText(QStringLiteral("完成"));
    // The editor's own keys send to a delegate and close a presented editor; this step is pushed
    // and hands its picture on through the share dictionary instead.
    disconnect(leftBtn(), &QPushButton::clicked, this, nullptr);
    disconnect(rightBtn(), &QPushButton::clicked, this, nullptr);
    connect(leftBtn(), &QPushButton::clicked, this, &WBEditImageViewController::back);
    connect(rightBtn(), &QPushButton::clicked, this, &WBEditImageViewController::complete);
}

void WBEditImageViewController::viewWillAppear(bool animated)
{
    QMXPaintController::viewWillAppear(animated);
    setFinalImage(getValueFromModelDictionary(ShareToWeiboOrWeixin::SinaShareDict, QStringLiteral("ScreenImage"))
                      .value<QImage>());
}

void WBEditImageViewController::complete()
{
    // Through JPEG at full quality, as the composer uploads it.
    const QImage drawn = QImage::fromData(UIImageSize::jpegData(paintView()->getPaintViewImage(), 100), "JPEG");
    putValueToParamDictionary(ShareToWeiboOrWeixin::SinaShareDict, drawn, QStringLiteral("ScreenImage"));
    pageToOrBackWithName(ShareToWeiboOrWeixin::ComposerScreen);
}

void WBEditImageViewController::back()
{
    paintView()->cleanPaint();
    goBack();
}
