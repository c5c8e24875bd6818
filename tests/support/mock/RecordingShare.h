#pragma once

// Doubles of the chat picker and the share service that record what a screen asks of them.
#include "toolkit/ChatPickerService.h"
#include "toolkit/ShareService.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace qmxtest {

// Records the chats asked for ((user, content list)) and the pickers opened ((params, content list)).
class TestChats : public ChatPickerService {
public:
    void chatWithHimByUserId(QMXBaseViewController *, ChatPickerDelegate *, const QString &userId,
                             const QString &clist) override
    {
        chats.append({userId, clist});
    }
    void openPicker(QMXBaseViewController *, ChatPickerDelegate *, const QString &params, const QString &clist) override
    {
        pickers.append({params, clist});
    }
    QList<QPair<QString, QString>> chats, pickers;
};

// Records the posts ((text, back alert and board)), WeChat ((title, text)) and Weibo shares.
class TestShare : public ShareService {
public:
    bool canShareToWeChat() const override { return true; }
    void shareTextAndImage(QMXBaseViewController *, const QList<QImage> &, const QString &text, bool backAlert,
                           bool toStockBar) override
    {
        posts.append({text, backAlert && toStockBar});
    }
    QList<QPair<QString, bool>> posts;
    void shareScreenshotToChat(QMXBaseViewController *, const QImage &) override {}
    void shareToWeChat(QMXBaseViewController *, const QString &title, const QString &text, const QImage &, bool) override
    {
        weChat.append({title, text});
    }
    void shareToWeibo(QMXBaseViewController *, const QString &text, const QImage &) override { weibo.append(text); }
    QList<QPair<QString, QString>> weChat;
    QStringList weibo;
};

} // namespace qmxtest
