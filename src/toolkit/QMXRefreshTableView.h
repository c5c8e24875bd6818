#pragma once

// The standard list: a plain table with a pull-down header that asks for a refresh and a pull-up
// footer that asks for the next page. It loads nothing itself. The owning screen is the table's
// data source and delegate and the delegate of both edges; it forwards its scroll callbacks here,
// answers the edges' loading questions from bRDLoading / bNDLoading, sends the request when an edge
// fires and ends each load with headerViewFinish, footerViewFinish or footerViewNoData.
#include "core/QMXBaseView.h"
#include "platform/ScrollView.h"
#include "toolkit/QMXRefreshTableFooterView.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

namespace ui {
class TableView;
class TapGestureRecognizer;
} // namespace ui

// The screen's optional part: close the keyboard when the list's background is touched, a drag
// starts or a swipe-back begins.
class QMXRefreshTableDelegate {
public:
    virtual ~QMXRefreshTableDelegate() = default;
    virtual void tableViewbackgroundEndTouch() {}
};

class QMXRefreshTableView : public QMXBaseView, public ui::ScrollViewDelegate {
    Q_OBJECT
public:
    enum Mode { HeaderOnly = 1, FooterOnly = 2, HeaderAndFooter = 3 };
    // Header and footer colours (setTableViewStyle); other values change nothing.
    enum Style { StyleWhite = 1, StyleLightGrey = 2, StyleBlack = 4, StyleDarkGrey = 8, StyleClear = 16 };

    explicit QMXRefreshTableView(const QRect &frame, int mode = HeaderAndFooter, QWidget *parent = nullptr);
    ~QMXRefreshTableView() override;

    // Makes the screen the delegate of the edges it implements, the table's data source and
    // delegate (where it is one) and tvDelegate. Nothing is owned. setTvDelegate is the same.
    void setRefreshTableViewDelegate(QMXRefreshTableDelegate *screen);
    void setTvDelegate(QMXRefreshTableDelegate *screen) { setRefreshTableViewDelegate(screen); }
    QMXRefreshTableDelegate *tvDelegate() const { return m_tvDelegate; }

    // Forwarding targets of the screen's own scroll callbacks.
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;
    void scrollViewWillBeginDragging(ui::ScrollView *scrollView) override;

    void headerViewFinish();  // a refresh ended
    void footerViewFinish();  // a load-more brought rows
    void footerViewNoData();  // a load-more brought nothing
    // Starts a refresh with the header's animation, without a finger.
    void didNoDragForLoading();
    // Starts a refresh with the header's spinner, without pulling the list down.
    void didNoDragForLoadingNoPull();
    void reloadData();

    void setTableViewStyle(int style);
    // The same colours on any header and footer (either may be null).
    static void applyStyle(QMXRefreshTableHeaderView *header, QMXRefreshTableFooterView *footer, int style);

    ui::TableView *tableView() const { return m_tableView; }
    QMXRefreshTableHeaderView *headerView() const { return m_headerView; }
    QMXRefreshTableFooterView *footerView() const { return m_footerView; }
    int mode() const { return m_mode; }

    bool bRDLoading = false; // a pull-down refresh is running
    bool bNDLoading = false; // a load-more is running
    bool bDragDir = false;   // the pending load: true refresh (replace rows), false load-more (append)

    bool bBGTouch() const { return m_bBGTouch; }
    // True: background taps and swipe-backs call tableViewbackgroundEndTouch. The observer and the
    // tap recogniser are installed once however often this is turned on; false only clears the flag.
    void setBBGTouch(bool on);

    bool isTemporaryHideHeaderView() const { return m_hideHeader; }
    void setIsTemporaryHideHeaderView(bool hide);
    bool isTemporaryHideFooterView() const { return m_hideFooter; }
    void setIsTemporaryHideFooterView(bool hide);

    // Plain storage for the screen; the list never reads it.
    virtual qint64 pageCount() const { return m_pageCount; }
    virtual void setPageCount(qint64 count) { m_pageCount = count; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void backgroundTouched();
    void placeFooter();

    ui::TableView *m_tableView = nullptr;
    QMXRefreshTableHeaderView *m_headerView = nullptr;
    QMXRefreshTableFooterView *m_footerView = nullptr;
    QMXRefreshTableDelegate *m_tvDelegate = nullptr;
    int m_mode = HeaderAndFooter;
    bool m_bBGTouch = false;
    bool m_bgTouchInstalled = false;
    ui::TapGestureRecognizer *m_backgroundTap = nullptr;
    bool m_hideHeader = false;
    bool m_hideFooter = false;
    qint64 m_pageCount = 0;
};
