#pragma once

// The quotation grid: a frozen column of names and codes, nine value columns that scroll sideways
// with their title strip, 50-point rows, a sort arrow in the sorted column's title, an optional
// pinned second title line, a fading tint on rows whose price changed since the previous refresh,
// and the refresh list's pull-down and pull-up edges for paging. The screen owns the data and the
// requests; the grid reports title taps, row taps and page requests to its delegate.
#include "platform/Palette.h"
#include "platform/ScrollView.h"
#include "toolkit/QMXRefreshTableFooterView.h"
#include "toolkit/QMXRefreshTableHeaderView.h"
#include "toolkit/QMXVHTableViewCells.h"
#include "toolkit/QMXVHTableViewDataSource.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointF>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QTimer;

// Every operation is optional.
class QMXVHTableViewDelegate {
public:
    virtual ~QMXVHTableViewDelegate() = default;
    virtual void VHTableViewRowDidSelect(quint64 /*row*/) {}
    virtual void VHTableViewScrollToTop() {}    // the header asks for the previous page
    virtual void VHTableViewScrollToBottom() {} // the footer asks for the next page
    virtual void VHTableViewFirstLineClick(int /*sortNum*/, bool /*isDesc*/) {}
    virtual void VHTableViewSecondLineClick() {}
};

class QMXVHTableView : public QWidget,
                       public ui::ScrollViewDelegate,
                       public QMXRefreshTableHeaderDelegate,
                       public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static constexpr int kNameWidth = 80;
    static constexpr int kValuesWidth = 918;
    static constexpr int kBodyWidth = kNameWidth + kValuesWidth;
    static constexpr int kRowHeight = 50;
    static constexpr int kTitleLineHeight = 30;
    static constexpr int kColumnCount = 9;
    // The first three value columns fill a phone's width beside the names (80 + 3 × 80 = 320), so
    // that no title is cut at the edge before the user scrolls; the other six share the rest.
    static constexpr int kNarrowColumns = 3;
    static constexpr int kNarrowWidth = 80;
    static constexpr int kWideWidth = (kValuesWidth - kNarrowColumns * kNarrowWidth) / (kColumnCount - kNarrowColumns);
    static constexpr int columnWidth(int column) { return column < kNarrowColumns ? kNarrowWidth : kWideWidth; }
    static constexpr int columnX(int column)
    {
        return column <= kNarrowColumns ? column * kNarrowWidth
                                        : kNarrowColumns * kNarrowWidth + (column - kNarrowColumns) * kWideWidth;
    }
    static constexpr double kTintSeconds = 2.0;
    static QColor tintColor() { return ui::colors::quoteChangeTint; }

    explicit QMXVHTableView(const QRect &frame, QWidget *parent = nullptr);
    ~QMXVHTableView() override;

    void setDelegate(QMXVHTableViewDelegate *delegate) { m_delegate = delegate; }
    QMXVHTableViewDelegate *delegate() const { return m_delegate; }
    // Where the rows come from (not owned; null shows no rows).
    void setDataSource(QMXVHTableViewDataSource *source);
    QMXVHTableViewDataSource *dataSource() const { return m_source; }

    // The data source has taken new rows (`count` of them): the grid sizes itself to them, ends a
    // running pull-down or pull-up and repaints, tinting the rows whose price moved.
    void rowsDidChange(qint64 count);
    // Repaints the rows as they are now (a new order), with the change tints of the source.
    void VHTableViewReloadData();
    // The data source forgot its rows and the remembered ones: no tint runs on.
    void cellNotChangeBackgroundColor();

    // Sort codes: 2c is column c descending, 2c + 1 ascending (price 0/1, change 2/3 ...).
    int sortNum() const { return m_sortNum; }
    void setSortNum(int sortNum) { m_sortNum = sortNum; }
    int pastSortNum() const { return m_pastSortNum; }
    void titleChangeSort(int code);
    void changeTitleArrowIconWithSortNum(int sortNum, int pastSortNum);
    void hideAllTitleArrow();
    bool hideTitleArrow() const { return m_hideTitleArrow; }
    void setHideTitleArrow(bool hide);
    // The arrow view of a column (0 price ... 8 amplitude) and the picture it shows.
    QLabel *titleArrow(int column) const { return m_arrows[size_t(column)]; }
    QPushButton *titleButton(int column) const { return m_titleButtons[size_t(column)]; }
    void setTitleViewCanOnClick(bool canClick);

    bool itemCanClick() const { return m_itemCanClick; }
    void setItemCanClick(bool can) { m_itemCanClick = can; }
    int keepDecimalPlaces() const { return m_keepDecimalPlaces; }
    void setKeepDecimalPlaces(int decimals); // -1: by the stock's code
    int separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(int style);
    QString separatorImageName() const { return m_separatorImageName; }
    void setSeparatorImageName(const QString &name);
    void setResetPosition(bool allow) { m_resetPosition = allow; }
    bool resetPosition() const { return m_resetPosition; }

    void showTitleSecondLine(bool show);
    // The pinned line's name and figures (the same columns as a row).
    void secondLineShowData(const QString &name, const QMXVHTableViewRightCell &figures);
    QLabel *secondLineLabel(int tag) const;
    QPushButton *secondLineNameButton() const { return m_btnSecondName; }

    void hideHeaderAndFooterView(bool hide);
    void hideHeaderView(bool hide);
    void hideFooterView(bool hide);
    void loadFirstPage();
    void loadLastPage(qint64 count);
    bool isLoadTop() const { return m_isLoadTop; }
    bool isLoadBottom() const { return m_isLoadBottom; }

    void resetPositionWithDefaultLength(int rows, bool isScrollToTop);
    void scrollToZero();
    void portraitScrollToZero();
    void landscapeScrollToZero();

    void setTableViewStyle(int style);
    // A market value in units of 10,000: "9999万", "12.35亿", "2.50万亿".
    static QString formatDateForLong(qint64 value);

    // What a row's cells show now, and whether its value cell carries the change tint.
    QMXVHTableViewLeftCell leftCell(int row) const;
    QMXVHTableViewRightCell rightCell(int row) const;
    bool isRowTinted(int row) const;
    // 1 when the tint starts, 0 once it has faded.
    qreal rowTintStrength(int row) const;
    // The clock the tint fades by, in milliseconds; the view's own running time unless set.
    void setTintClock(std::function<qint64()> clock) { m_tintClock = std::move(clock); }

    // Parts of the layout.
    ui::ScrollView *svTitle() const { return m_svTitle; }
    ui::ScrollView *svLeft() const { return m_svLeft; }
    QWidget *svView() const { return m_svView; }
    QMXVHTableViewColumn *tvLeft() const { return m_tvLeft; }
    ui::ScrollView *svRight() const { return m_svRight; }
    QMXVHTableViewColumn *tvRight() const { return m_tvRight; }
    QMXRefreshTableHeaderView *headerView() const { return m_headerView; }
    QMXRefreshTableFooterView *footerView() const { return m_footerView; }
    QWidget *titleStrip() const { return m_titleStrip; }

    // Scroll and edge callbacks.
    void scrollViewWillBeginDragging(ui::ScrollView *scrollView) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override { return m_isLoadTop; }
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override { return m_isLoadBottom; }

    // Called by the columns.
    void rowTapped(int row);
    int rowCount() const { return m_source ? m_source->count() : 0; }

private:
    void buildTitleStrip();
    void layoutBody();
    void placeFooter();
    void startTints();
    void tintTick();
    qint64 tintNow() const;

    QMXVHTableViewDelegate *m_delegate = nullptr;
    QMXVHTableViewDataSource *m_source = nullptr;
    QPointF m_beginOffset;
    bool m_hideTitleArrow = false;
    int m_sortNum = 2;
    int m_pastSortNum = 0;
    bool m_itemCanClick = true;
    bool m_isLoadTop = false;
    bool m_isLoadBottom = false;
    bool m_isHideHeaderView = false;
    bool m_isHideFooterView = false;
    int m_separatorStyle = 0;
    QString m_separatorImageName;
    bool m_resetPosition = false;
    int m_keepDecimalPlaces = 2;
    bool m_secondLineShown = false;
    bool m_syncing = false;

    QWidget *m_allView = nullptr;
    QWidget *m_titleStrip = nullptr;
    QLabel *m_nameTitle = nullptr;
    ui::ScrollView *m_svTitle = nullptr;
    QWidget *m_firstLineView = nullptr;
    QWidget *m_secondLineView = nullptr;
    QPushButton *m_btnSecondName = nullptr;
    ui::ScrollView *m_svLeft = nullptr;
    QWidget *m_svView = nullptr;
    QMXVHTableViewColumn *m_tvLeft = nullptr;
    ui::ScrollView *m_svRight = nullptr;
    QMXVHTableViewColumn *m_tvRight = nullptr;
    QMXRefreshTableHeaderView *m_headerView = nullptr;
    QMXRefreshTableFooterView *m_footerView = nullptr;
    std::array<QPushButton *, kColumnCount> m_titleButtons{};
    std::array<QLabel *, kColumnCount> m_arrows{};

    // When each row's tint started (ms on m_clock), -1 for none.
    std::vector<qint64> m_tintStart;
    QElapsedTimer m_clock;
    std::function<qint64()> m_tintClock;
    QTimer *m_tintTimer = nullptr;
};
