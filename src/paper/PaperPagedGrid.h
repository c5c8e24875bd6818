#pragma once

// The base of the newspaper screens that lay a paged list out as a grid in a scroll view (a
// paper's subscribers, the second-level categories of a paper category): a grey spinner stands
// below the grid; a drag that ends with the spinner in view asks for the next page; an empty page
// says so, takes the page number back (the same page is asked again next time) and scrolls the
// spinner out of sight. One request at a time. A derived screen sends the page, appends what
// arrived and lays the new items out from curAllCount(), then calls placeIndicator.
#include "core/QMXBaseViewController.h"
#include "platform/ScrollView.h"

#include <QPointer>

class QMXActivityIndicator;
class QMXHttpRequest;
class QMXScrollView;

class PaperPagedGrid : public QMXBaseViewController, public ui::ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr int IndicatorSize = 20;

    ~PaperPagedGrid() override;

    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

    int pageCount() const { return m_pageCount; }
    qint64 curAllCount() const { return m_curAllCount; }
    bool bReqFinished() const { return m_bReqFinished; }
    QMXActivityIndicator *indicator() const { return m_actitityView; }

protected:
    // The scroll view under the title bar (white, bouncing) and the spinner in its middle.
    void createGrid();
    QMXScrollView *gridView() const { return m_scrollview; }
    // Asks for `page` when no request is out; sendPage answers the request (null: it failed).
    void requestPage(int page);
    virtual QPointer<QMXHttpRequest> sendPage(int /*page*/) { return {}; }
    // Sends the page; false when nothing went out. A grid that sends some other way answers this
    // instead of sendPage.
    virtual bool sendPageRequest(int page) { return !sendPage(page).isNull(); }
    // A page arrived with items (appended by the caller) or without.
    void pageArrived(bool hasItems, const QString &noMoreText);
    void pageFailed(const QString &failedText, bool keepSpinning);
    // The content height after the grid's last item ends at `gridBottom`, with room for the spinner
    // below it; the spinner goes there.
    void placeIndicator(qreal gridBottom);
    // Drops every item view (not the spinner) before the first page is laid out again.
    void clearGrid();
    // How many items have their views.
    void setCurAllCount(qint64 count) { m_curAllCount = count; }
    void setPageCount(int page) { m_pageCount = page; }
    void openGate() { m_bReqFinished = true; }
    void closeGate() { m_bReqFinished = false; }
    // Where the grid's toasts show (the navigation's view unless a screen says otherwise).
    virtual void gridToast(const QString &text) { showToast(text); }
    // Whether requests show the screen's progress display too.
    void setShowsProgress(bool shows) { m_showsProgress = shows; }

private:
    QMXScrollView *m_scrollview = nullptr;
    QMXActivityIndicator *m_actitityView = nullptr;
    int m_pageCount = 1;
    qint64 m_curAllCount = 0;
    bool m_bReqFinished = true;
    bool m_showsProgress = false;
};
