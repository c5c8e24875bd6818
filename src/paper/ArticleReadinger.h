#pragma once

// The strip of the signed-in user's friends who read an article: the count, then up to 20 reader
// cells ("ReaderCtrl": picture 100, name 101, chat key 102) in rows of three, 102 points apart
// from x 10 and 148 apart from y 40. With none it is 40 points tall. A failed request changes
// nothing. A chat key reports the reader's id to the delegate.
#include "core/QMXBaseView.h"
#include "toolkit/FriendBaseItem.h"

#include <QList>

class QLabel;
class QVariant;

class ArticleReadingerDelegate {
public:
    virtual ~ArticleReadingerDelegate() = default;
    virtual void articleReadingerNeedUpdate() {}
    virtual void createChat(const QString &userId) { Q_UNUSED(userId) }
};

class ArticleReadinger : public QMXBaseView {
    Q_OBJECT
public:
    static constexpr int MaxCells = 20;
    static constexpr int CellTagBase = 200;
    static constexpr int CellWidth = 92;
    static constexpr int CellHeight = 140;
    static constexpr int EmptyHeight = 40;

    explicit ArticleReadinger(QWidget *parent = nullptr);

    void setDelegate(ArticleReadingerDelegate *delegate) { m_delegate = delegate; }
    // Asks for the friends who read the placement.
    void requestData(const QString &paperRelArticleId);
    // Shows these readers (what a reply does).
    void showReaders(const QList<FriendBaseItem> &readers);
    void buttonPressed(int cellTag);

    static int heightFor(int readers);
    static QPoint cellOrigin(int index);

    const QList<FriendBaseItem> &dataList() const { return m_dataList; }
    QLabel *countLabel() const { return m_countLabel; }

private:
    void requestFinished(const QVariant &reply);

    ArticleReadingerDelegate *m_delegate = nullptr;
    QList<FriendBaseItem> m_dataList;
    QLabel *m_countLabel;
};
