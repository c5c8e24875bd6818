#pragma once

// The banner carousel of the talk-show home: one 320-point page per recommended column, paged
// sideways, with a page control over a strip along the bottom. While the home is on screen it turns
// to the next page every 3 seconds (back to the first after the last); a finger dragging it stops
// the turning until the drag ends. A tap on a page tells the delegate which column it shows.
#include "platform/ScrollView.h"
#include "talk/StockTalkRecords.h"

#include <QList>
#include <QWidget>

class QTimer;
class QLabel;
class QMXImageAndDownFile;
namespace ui {
class PageControl;
}

class StockTalkAlbumRecommendViewDelegate {
public:
    virtual ~StockTalkAlbumRecommendViewDelegate() = default;
    virtual void StockTalkAlbumRecommendViewDidSelected(const StockTalkAlbumItem &) {}
};

class StockTalkAlbumRecommendView : public QWidget, public ui::ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr int PageWidth = 320;
    static constexpr int Height = 121;
    static constexpr int StripHeight = 19;
    static constexpr int TurnMs = 3000;
    static inline const QString StripPicture = QStringLiteral("stock_talk_bg_pageCountrol");

    explicit StockTalkAlbumRecommendView(QWidget *parent = nullptr);
    ~StockTalkAlbumRecommendView() override;

    void setDelegate(StockTalkAlbumRecommendViewDelegate *delegate) { m_delegate = delegate; }
    void setAlbumList(const QList<StockTalkAlbumItem> &list) { m_albumList = list; }
    const QList<StockTalkAlbumItem> &albumList() const { return m_albumList; }
    void reloadData();
    void beginAutoScroll();
    void stopAutoScroll();
    void scrollToNext();
    void tapTheAlbum();

    qint64 curPage() const { return m_curPage; }
    bool isAutoScrolling() const { return m_timer != nullptr; }
    QTimer *timer() const { return m_timer; }
    ui::ScrollView *myScrollView() const { return m_scrollView; }
    ui::PageControl *myPageControl() const { return m_pageControl; }
    QList<QMXImageAndDownFile *> pages() const { return m_pages; }

    void scrollViewDidEndDecelerating(ui::ScrollView *scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

private:
    ui::ScrollView *m_scrollView = nullptr;
    QLabel *m_strip = nullptr;
    ui::PageControl *m_pageControl = nullptr;
    QTimer *m_timer = nullptr;
    qint64 m_curPage = 0;
    QList<StockTalkAlbumItem> m_albumList;
    QList<QMXImageAndDownFile *> m_pages;
    StockTalkAlbumRecommendViewDelegate *m_delegate = nullptr;
};
