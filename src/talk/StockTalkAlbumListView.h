#pragma once

// The grid of column rings on the talk-show home and its edit screen: three rings to a row, 105
// points apart, each tagged with its column id. The home's grid pops its rings in one after the
// other and then lets the new columns' rings turn; the edit grid shows them at once, each with a
// delete badge. The grid keeps its own copy of the list it is given.
#include "talk/StockTalkAlbumView.h"

#include <QList>
#include <QWidget>

class StockTalkAlbumListViewDelegate {
public:
    virtual ~StockTalkAlbumListViewDelegate() = default;
    virtual void StockTalkAlbumListViewItemSelected(const StockTalkAlbumItem &) {}
    virtual void StockTalkAlbumListViewItemDeleted(const StockTalkAlbumItem &) {}
};

class StockTalkAlbumListView : public QWidget, public StockTalkAlbumViewDelegate {
    Q_OBJECT
public:
    static constexpr int RingSize = 93;
    static constexpr int Pitch = 105;
    static constexpr int Margin = 12;
    static constexpr int LeastHeight = 202;
    static constexpr double PopSeconds = 0.25;

    explicit StockTalkAlbumListView(const QRect &frame, QWidget *parent = nullptr);

    static int getHeightByItemCount(qint64 count);
    static QRect getRectByIndex(int index);

    void setDelegate(StockTalkAlbumListViewDelegate *delegate) { m_delegate = delegate; }
    void setAlbumListData(const QList<StockTalkAlbumItem> &list);
    const QList<StockTalkAlbumItem> &albumList() const { return m_albumList; }
    void addOrderAlbumBtn();
    void addCreateAlbumBtn();
    void reloadView();
    void addDelAlbumList();
    // The delay after which ring i of a rebuild appears.
    static double popDelay(int index) { return 0.5 + 0.25 * (index + 1); }

    // The rings shown, in grid order.
    QList<StockTalkAlbumView *> rings() const;

    void StockTalkAlbumViewItemSelected(const StockTalkAlbumItem &item) override;
    void StockTalkAlbumViewItemDeleteed(const StockTalkAlbumItem &item) override;

private:
    void removeShownRings();
    void poppingShowView(StockTalkAlbumView *view, double delay);
    StockTalkAlbumView *makeRing(int index, const StockTalkAlbumItem &item);

    QList<StockTalkAlbumItem> m_albumList;
    QList<StockTalkAlbumItem> m_preAlbumList;
    StockTalkAlbumListViewDelegate *m_delegate = nullptr;
};
