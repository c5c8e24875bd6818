#pragma once

// The row of an article screen that shows three of the friends who read it: avatars (tags 1-3),
// names (11-13) and their "私聊" keys (21-23). Rows share the reuse name "F10DetailsCell".
#include "platform/TableViewCell.h"

#include <QList>

#include <functional>

class QPushButton;
class QMXUser;

class ArticleReadersCell : public ui::TableViewCell {
public:
    static const QString ReuseId;
    static constexpr int kFriendsPerRow = 3;
    // The outlined white key of the article screens ("私聊" and the toolbar's keys).
    static QString keyStyle();
    // The heading over the readers' rows ("读过这篇文章的股友 (N)"), for the table to own.
    static constexpr int HeadingHeight = 32;
    static QWidget *heading(int readers);

    // `onChat` gets the key that was pressed; the screen reads its tag. With `avatarsTakeTaps` false
    // a tap on an avatar goes to the row.
    ArticleReadersCell(QObject *context, std::function<void(QPushButton *)> onChat, bool avatarsTakeTaps);

    // Shows the friends of `row`; empty slots are hidden, the chat keys only when chat can open.
    void fill(const QList<QMXUser> &friends, int row, bool canChat);
};
