/*
 * Builds a quotation grid from nested scroll views and fills it from a data source. The outer view
 * moves names and values up and down together; an inner one moves the values sideways and shares
 * its offset with the title strip. New rows enter through rowsDidChange, which resizes the body,
 * ends a running page load and restarts the change tints; the columns then fetch their cells
 * through leftCell and rightCell while painting. Title taps, row taps and pulled edges go out to
 * the delegate, and a page load stays open until the owner calls back.
 */
#include "toolkit/QMXVHTableView.h"

#include "platform/Bundle.h"
#include "platform/Palette.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace {

// The order is part of the sort codes: the title at index c gets the codes 2c and 2c + 1, so
// moving an entry changes what the delegate is told.
const char *const kTitles[QMXVHTableView::kColumnCount] = {"最新", "涨幅%", "涨速%", "涨跌", "市盈率",
                                                           "换手率%", "成交量", "总市值", "振幅%"};
// Three columns of 80 and six of 113 make 240 + 678 = 918. A width whose rest does not divide by
// six stops the build here instead of leaving a strip at the right edge.
static_assert(QMXVHTableView::columnX(QMXVHTableView::kColumnCount) == QMXVHTableView::kValuesWidth);

void paintBackground(QWidget *w, const QColor &color)
{
    // A plain child widget does not fill itself with its Window colour unless this is on. The two
    // text roles are set as well so that labels and flat buttons inside inherit the title colour.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, color);
    pal.setColor(QPalette::WindowText, ui::colors::gridTitleText);
    pal.setColor(QPalette::ButtonText, ui::colors::gridTitleText);
    w->setPalette(pal);
}

// The sort arrow's picture, or a drawn triangle when the bundle lacks it.
QPixmap arrowPixmap(const QString &name, QSize size)
{
    if (platform::Bundle::hasImage(name))
        return platform::Bundle::image(name, size);
    QPixmap pixmap(size);
    // A new pixmap has undefined contents, so it is made transparent before the triangle is drawn.
    pixmap.fill(ui::colors::clear);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ui::colors::gridSortArrow);
    const qreal w = size.width();
    const qreal h = size.height();
    const bool up = name.endsWith(QLatin1String("_up"));
    QPolygonF triangle;
    if (up)
        triangle << QPointF(w / 2, h * 0.2) << QPointF(w, h * 0.8) << QPointF(0, h * 0.8);
    else
        triangle << QPointF(0, h * 0.2) << QPointF(w, h * 0.2) << QPointF(w / 2, h * 0.8);
    p.drawPolygon(triangle);
    return pixmap;
}

// Picks the up arrow only for an odd code reached from its even partner in the same column: 2 to 3
// points up, 3 to 2 points down. The halves are compared because 2 to 1 also differs by one, yet
// goes from column 1 to column 0.
QString arrowPicture(int sortNum, int pastSortNum)
{
    const bool up = std::abs(pastSortNum - sortNum) == 1 && pastSortNum / 2 == sortNum / 2 && sortNum % 2 == 1;
    return up ? QStringLiteral("quotation_ranklist_up") : QStringLiteral("quotation_ranklist_down");
}

} // namespace

QMXVHTableView::QMXVHTableView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    // tintNow reads this clock, and an elapsed time is defined only after start().
    m_clock.start();
    m_tintTimer = new QTimer(this);
    m_tintTimer->setInterval(40);
    connect(m_tintTimer, &QTimer::timeout, this, &QMXVHTableView::tintTick);

    const int w = frame.width();
    const int h = frame.height();
    m_allView = new QWidget(this);
    m_allView->setGeometry(0, 0, w, h);
    paintBackground(m_allView, ui::colors::gridBackground);

    buildTitleStrip();

    m_svLeft = new ui::ScrollView(m_allView);
    m_svLeft->setGeometry(0, kTitleLineHeight, w, h - kTitleLineHeight);
    m_svLeft->setShowsVerticalScrollIndicator(false);
    m_svLeft->setShowsHorizontalScrollIndicator(false);
    m_svLeft->setAlwaysBounceVertical(true);
    m_svLeft->setDelegate(this);
    // The body is as wide as both columns and lies inside the vertical scroller. The names sit
    // directly on it, while the values sit in a second scroller, so a vertical move carries both
    // and a sideways move leaves the names in place.
    m_svView = new QWidget(m_svLeft->contentView());
    m_svView->setGeometry(0, 0, kBodyWidth, m_svLeft->height());
    m_tvLeft = new QMXVHTableViewColumn(QMXVHTableViewColumn::Names, this, m_svView);
    m_tvLeft->setGeometry(0, 0, kNameWidth, m_svLeft->height());
    m_svRight = new ui::ScrollView(m_svView);
    m_svRight->setGeometry(kNameWidth, 0, w - kNameWidth, m_svLeft->height());
    m_svRight->setShowsVerticalScrollIndicator(false);
    m_svRight->setShowsHorizontalScrollIndicator(false);
    m_svRight->setBounces(false);
    m_svRight->setDelegate(this);
    m_svRight->setContentSize(QSizeF(kValuesWidth, 0));
    m_tvRight = new QMXVHTableViewColumn(QMXVHTableViewColumn::Values, this, m_svRight->contentView());
    m_tvRight->setGeometry(0, 0, kValuesWidth, m_svLeft->height());

    const int edgeHeight = m_svLeft->height();
    m_headerView = new QMXRefreshTableHeaderView(QRect(0, 0, w, edgeHeight));
    m_headerView->setDelegate(this);
    // The header lies one list height above the content, at a negative y, and comes into sight
    // when the list is pulled below its top. The footer gets its real place later, in placeFooter.
    m_svLeft->addSubview(m_headerView, QRectF(0, -edgeHeight, w, edgeHeight));
    m_footerView = new QMXRefreshTableFooterView(QRect(0, 0, w, edgeHeight));
    m_footerView->setDelegate(this);
    m_footerView->setShowArrowImage(true);
    m_svLeft->addSubview(m_footerView, QRectF(0, 0, w, edgeHeight));
    m_footerView->hide();

    // These calls work on the strip, arrows, header and footer, so they must follow their
    // creation.
    showTitleSecondLine(false);
    hideAllTitleArrow();
    setTableViewStyle(4);
}

QMXVHTableView::~QMXVHTableView()
{
    // QWidget deletes the children after this destructor has run, when the grid's own members are
    // already gone. Detaching first keeps a late scroll or refresh callback from reaching them.
    m_delegate = nullptr;
    m_svLeft->setDelegate(nullptr);
    m_svRight->setDelegate(nullptr);
    m_svTitle->setDelegate(nullptr);
    m_headerView->setDelegate(nullptr);
    m_footerView->setDelegate(nullptr);
}

void QMXVHTableView::buildTitleStrip()
{
    const int w = width();
    m_titleStrip = new QWidget(m_allView);
    m_titleStrip->setGeometry(0, 0, w, kTitleLineHeight * 2);
    paintBackground(m_titleStrip, ui::colors::gridTitleBackground);
    m_nameTitle = new QLabel(QStringLiteral("名称"), m_titleStrip);
    m_nameTitle->setGeometry(0, 0, kNameWidth, kTitleLineHeight);
    m_nameTitle->setAlignment(Qt::AlignCenter);

    m_svTitle = new ui::ScrollView(m_titleStrip);
    m_svTitle->setGeometry(kNameWidth, 0, w - kNameWidth, kTitleLineHeight * 2);
    m_svTitle->setShowsHorizontalScrollIndicator(false);
    m_svTitle->setShowsVerticalScrollIndicator(false);
    m_svTitle->setBounces(false);
    m_svTitle->setDelegate(this);
    m_svTitle->setContentSize(QSizeF(kValuesWidth, 0));
    m_firstLineView = new QWidget(m_svTitle->contentView());
    m_firstLineView->setGeometry(0, 0, kValuesWidth, kTitleLineHeight);
    for (int c = 0; c < kColumnCount; ++c) {
        auto *button = new QPushButton(QString::fromUtf8(kTitles[c]), m_firstLineView);
        button->setFlat(true);
        button->setGeometry(columnX(c), 0, columnWidth(c), kTitleLineHeight);
        // The tag is the column's descending code; titleChangeSort turns it into the ascending one
        // on a repeated tap.
        button->setProperty("tag", c * 2);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, button] { titleChangeSort(button->property("tag").toInt()); });
        m_titleButtons[size_t(c)] = button;
        auto *arrow = new QLabel(m_firstLineView);
        arrow->setGeometry(columnX(c) + columnWidth(c) - 12, 9, 8, 12);
        // The arrow lies over the button, so it lets clicks through; otherwise a tap on it would
        // not sort.
        arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
        arrow->setScaledContents(true);
        m_arrows[size_t(c)] = arrow;
    }

    // The pinned summary line: its name button on the left, its values under the titles.
    m_btnSecondName = new QPushButton(m_titleStrip);
    m_btnSecondName->setFlat(true);
    m_btnSecondName->setGeometry(0, kTitleLineHeight, kNameWidth, kTitleLineHeight);
    connect(m_btnSecondName, &QPushButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->VHTableViewSecondLineClick();
    });
    m_secondLineView = new QWidget(m_svTitle->contentView());
    m_secondLineView->setGeometry(0, kTitleLineHeight, kValuesWidth, kTitleLineHeight);
    for (int c = 0; c < kColumnCount; ++c) {
        auto *label = new QLabel(m_secondLineView);
        // The same 10-point right margin as QMXVHTableViewColumn::labelRect, so that the summary
        // figures line up with the rows below.
        label->setGeometry(columnX(c), 0, columnWidth(c) - 10, kTitleLineHeight);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setProperty("tag", 100 + c);
    }
}

void QMXVHTableView::setDataSource(QMXVHTableViewDataSource *source)
{
    m_source = source;
    layoutBody();
    VHTableViewReloadData();
}

void QMXVHTableView::rowsDidChange(qint64 count)
{
    // The new content size must be in place before the refresh edges finish, since they are handed
    // the scroll view. Reloading comes last and hides the footer, which the next drag brings back.
    layoutBody();
    if (m_isLoadTop)
        loadFirstPage();
    if (m_isLoadBottom)
        loadLastPage(count);
    VHTableViewReloadData();
}

void QMXVHTableView::layoutBody()
{
    const int n = rowCount();
    // The columns are at least as tall as the grid, so a short list still paints its whole
    // background, while the content size keeps the real height. Three rows in a 400-point grid
    // give a 400-point body and 150 points of content.
    const int body = qMax(n * kRowHeight, height());
    m_svLeft->setContentSize(QSizeF(0, n * kRowHeight));
    m_svView->setGeometry(0, 0, kBodyWidth, body);
    m_tvLeft->setGeometry(0, 0, kNameWidth, body);
    m_svRight->setContentSize(QSizeF(kValuesWidth, 0));
    m_svRight->setGeometry(m_svRight->x(), 0, m_svRight->width(), body);
    m_tvRight->setGeometry(0, 0, kValuesWidth, body);
}

void QMXVHTableView::VHTableViewReloadData()
{
    startTints();
    m_tvLeft->update();
    m_tvRight->update();
    m_footerView->hide();
}

void QMXVHTableView::startTints()
{
    const int n = rowCount();
    const qint64 now = tintNow();
    // All earlier tints are dropped, and each row the source reports as changed starts again at
    // full strength. With no source the count is 0 and the loop does not touch the null pointer.
    // If nothing changed, a timer still running stops itself on its next tick.
    m_tintStart.assign(size_t(n), -1);
    bool any = false;
    for (int i = 0; i < n; ++i) {
        if (m_source->valueIsChangeForIndex(i)) {
            m_tintStart[size_t(i)] = now;
            any = true;
        }
    }
    if (any)
        m_tintTimer->start();
}

void QMXVHTableView::tintTick()
{
    // Repaint only the fading rows; stop once every tint has gone.
    const qint64 now = tintNow();
    const qint64 span = qint64(kTintSeconds * 1000);
    bool running = false;
    for (size_t i = 0; i < m_tintStart.size(); ++i) {
        const qint64 start = m_tintStart[i];
        if (start < 0)
            continue;
        // The entry is kept one timer period past the two seconds, so that the row is repainted
        // once more at strength 0 and no faint colour stays behind. A tint started at 1000 ms is
        // cleared by the first tick at or after 3040 ms.
        if (now - start >= span + 40)
            m_tintStart[i] = -1;
        else
            running = true;
        m_tvRight->update(0, int(i) * kRowHeight, kValuesWidth, kRowHeight);
    }
    if (!running)
        m_tintTimer->stop();
}

qint64 QMXVHTableView::tintNow() const { return m_tintClock ? m_tintClock() : m_clock.elapsed(); }

bool QMXVHTableView::isRowTinted(int row) const { return rowTintStrength(row) > 0; }

qreal QMXVHTableView::rowTintStrength(int row) const
{
    // The list of starts may be shorter than the row count, because it is rebuilt in startTints
    // and emptied by cellNotChangeBackgroundColor; a row beyond it counts as untinted.
    if (row < 0 || size_t(row) >= m_tintStart.size() || m_tintStart[size_t(row)] < 0)
        return 0;
    const qreal elapsed = qreal(tintNow() - m_tintStart[size_t(row)]) / 1000.0;
    // Linear fade: 500 ms after the start the strength is 1 - 0.5 / 2 = 0.75. The bounds hold it
    // within 0 to 1 when a set clock jumps.
    return qBound<qreal>(0, 1.0 - elapsed / kTintSeconds, 1);
}

QMXVHTableViewLeftCell QMXVHTableView::leftCell(int row) const
{
    // This check also covers a missing source, whose row count is 0.
    if (row < 0 || row >= rowCount())
        return {};
    return m_source->leftCell(row);
}

QMXVHTableViewRightCell QMXVHTableView::rightCell(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return m_source->rightCell(row, m_keepDecimalPlaces);
}

void QMXVHTableView::cellNotChangeBackgroundColor()
{
    m_tintStart.clear();
    m_tintTimer->stop();
    layoutBody();
    m_tvLeft->update();
    m_tvRight->update();
}

// ---- sorting ----

void QMXVHTableView::titleChangeSort(int code)
{
    // Hidden arrows also switch sorting by title off.
    if (m_hideTitleArrow)
        return;
    m_pastSortNum = m_sortNum;
    // Buttons send the even code. With 2 current, a tap on the same title gives 3, and the next
    // tap gives 2 again because 3 differs from the tag. Another column starts with its even,
    // descending code.
    m_sortNum = (m_sortNum == code) ? code + 1 : code;
    if (m_delegate)
        m_delegate->VHTableViewFirstLineClick(m_sortNum, m_sortNum % 2 == 0);
    // Both codes are read again after the delegate returns, so a sort code it set meanwhile
    // decides the arrow.
    changeTitleArrowIconWithSortNum(m_sortNum, m_pastSortNum);
}

void QMXVHTableView::changeTitleArrowIconWithSortNum(int sortNum, int pastSortNum)
{
    hideAllTitleArrow();
    // While arrows are hidden, the codes passed in are not stored either.
    if (m_hideTitleArrow)
        return;
    m_sortNum = sortNum;
    m_pastSortNum = pastSortNum;
    // Nine columns with two codes each give 0 to 17. Other codes are remembered but show no arrow;
    // this also protects the array index below.
    if (sortNum < 0 || sortNum > 17)
        return;
    QLabel *arrow = m_arrows[size_t(sortNum / 2)];
    const QString picture = arrowPicture(sortNum, pastSortNum);
    arrow->setProperty("imageName", picture);
    arrow->setPixmap(arrowPixmap(picture, arrow->size()));
    arrow->show();
}

void QMXVHTableView::hideAllTitleArrow()
{
    for (QLabel *arrow : m_arrows)
        arrow->hide();
}

void QMXVHTableView::setHideTitleArrow(bool hide)
{
    // Turning this off does not bring an arrow back at once; the next
    // changeTitleArrowIconWithSortNum shows it.
    m_hideTitleArrow = hide;
    if (hide)
        hideAllTitleArrow();
}

void QMXVHTableView::setTitleViewCanOnClick(bool canClick)
{
    const QString picture = canClick ? QStringLiteral("QMXVHTableView_title_button_onclick@2x.png")
                                     : QStringLiteral("QMXVHTableView_title_button_no_onclick@2x.png");
    for (QPushButton *button : m_titleButtons)
        button->setProperty("backgroundImage", picture);
    hideAllTitleArrow();
}

void QMXVHTableView::setKeepDecimalPlaces(int decimals)
{
    // The number is handed to the source each time a value row is painted, so a repaint is enough
    // and running tints are not restarted.
    m_keepDecimalPlaces = decimals;
    m_tvRight->update();
}

void QMXVHTableView::setSeparatorStyle(int style) { m_separatorStyle = style; }
void QMXVHTableView::setSeparatorImageName(const QString &name) { m_separatorImageName = name; }

// ---- second title line ----

void QMXVHTableView::showTitleSecondLine(bool show)
{
    m_secondLineShown = show;
    m_btnSecondName->setVisible(show);
    m_secondLineView->setVisible(show);
    // With the second line shown in a 400-point grid, the strip takes 60 points and the list gets
    // the remaining 340.
    const int strip = show ? kTitleLineHeight * 2 : kTitleLineHeight;
    m_titleStrip->setGeometry(0, 0, width(), strip);
    m_svTitle->setGeometry(kNameWidth, 0, width() - kNameWidth, strip);
    if (show)
        m_svLeft->setGeometry(0, strip, width(), height() - strip);
    else
        m_svLeft->setGeometry(0, strip, width(), m_svLeft->height());
}

QLabel *QMXVHTableView::secondLineLabel(int tag) const
{
    // Looks the label up by the tag set in buildTitleStrip, 100 for the first column; an unknown
    // tag gives null.
    const auto labels = m_secondLineView->findChildren<QLabel *>();
    for (QLabel *label : labels)
        if (label->property("tag").toInt() == tag)
            return label;
    return nullptr;
}

void QMXVHTableView::secondLineShowData(const QString &name, const QMXVHTableViewRightCell &figures)
{
    // Names come from the server: plain text.
    m_btnSecondName->setText(name);
    for (int c = 0; c < QMXVHTableViewRightCell::kColumns; ++c) {
        // The result is used directly, so kFirstTag and kColumns must stay within the tags given
        // in buildTitleStrip.
        QLabel *label = secondLineLabel(QMXVHTableViewRightCell::kFirstTag + c);
        const QMXVHTableViewCellLabel &figure = figures.labels[size_t(c)];
        label->setTextFormat(Qt::PlainText);
        label->setText(figure.text);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, figure.color);
        label->setPalette(pal);
        // The strip's style sheet would grey the figures otherwise.
        label->setStyleSheet(QStringLiteral("color:%1;").arg(ui::colors::css(figure.color)));
    }
}

// ---- paging ----

void QMXVHTableView::hideHeaderAndFooterView(bool hide)
{
    hideHeaderView(hide);
    hideFooterView(hide);
    m_svLeft->setBounces(!hide);
}

void QMXVHTableView::hideHeaderView(bool hide)
{
    // The flag is kept beside the widget's visibility because the scroll callbacks ask it before
    // passing a drag to the header.
    m_isHideHeaderView = hide;
    m_headerView->setHidden(hide);
}

void QMXVHTableView::hideFooterView(bool hide)
{
    // A reload hides the footer without setting this flag, so placeFooter may show it again; with
    // the flag set, placeFooter leaves it hidden.
    m_isHideFooterView = hide;
    m_footerView->setHidden(hide);
}

void QMXVHTableView::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    // Set before the delay, so that the header is told at once that a load is running. It stays
    // set until loadFirstPage, which rowsDidChange calls, so a failed request must end there too.
    m_isLoadTop = true;
    // With the grid as context the call is dropped if the grid is destroyed first, and the
    // delegate is checked when the timer fires.
    QTimer::singleShot(100, this, [this] {
        if (m_delegate)
            m_delegate->VHTableViewScrollToTop();
    });
}

void QMXVHTableView::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    m_isLoadBottom = true;
    QTimer::singleShot(100, this, [this] {
        if (m_delegate)
            m_delegate->VHTableViewScrollToBottom();
    });
}

void QMXVHTableView::loadFirstPage()
{
    m_headerView->refreshScrollViewDataSourceDidFinishedLoading(m_svLeft);
    m_isLoadTop = false;
}

void QMXVHTableView::loadLastPage(qint64 count)
{
    // The count comes from rowsDidChange; zero or less puts the footer in its no-more-data state.
    if (count < 1)
        m_footerView->refreshScrollViewDataSourceDidFinishedLoadingWithNoData(m_svLeft);
    else
        m_footerView->refreshScrollViewDataSourceDidFinishedLoading(m_svLeft);
    m_isLoadBottom = false;
}

// ---- scrolling ----

void QMXVHTableView::resetPositionWithDefaultLength(int rows, bool isScrollToTop)
{
    // Works once per setResetPosition(true): the permission is used up below, so later page loads
    // do not move the list.
    if (rows < 1 || !m_resetPosition)
        return;
    // For 20 rows y is 1000, which puts row index 20 at the top. Without isScrollToTop a 400-point
    // list goes to 600, so that row 19 is the last one visible.
    qreal y = qreal(rows) * kRowHeight;
    if (!isScrollToTop)
        y -= m_svLeft->height();
    m_svLeft->setContentOffset(QPointF(0, y));
    m_resetPosition = false;
}

void QMXVHTableView::scrollToZero()
{
    // Resets the vertical position and leaves the sideways one as it is.
    portraitScrollToZero();
}

void QMXVHTableView::portraitScrollToZero() { m_svLeft->setContentOffset(QPointF(0, 0)); }

void QMXVHTableView::landscapeScrollToZero()
{
    m_svRight->setContentOffset(QPointF(0, 0));
    m_svTitle->setContentOffset(QPointF(0, 0));
}

void QMXVHTableView::scrollViewWillBeginDragging(ui::ScrollView *scrollView)
{
    m_beginOffset = scrollView->contentOffset();
}

void QMXVHTableView::placeFooter()
{
    if (m_isHideFooterView)
        return;
    // The footer goes below the last row, or to the lower edge of the list when the rows do not
    // fill it: 20 rows put it at 1000, 3 rows in a 370-point list at 370.
    const qreal top = std::floor(qMax(m_svLeft->contentSize().height(), qreal(m_svLeft->height())));
    m_svLeft->setSubviewFrame(m_footerView, QRectF(0, top, width(), height()));
    m_footerView->show();
}

void QMXVHTableView::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    // Setting an offset below can call this method again for the other view; the flag stops the
    // two from answering each other.
    if (m_syncing)
        return;
    // The values and their titles move sideways together; neither moves vertically.
    if (scrollView == m_svRight || scrollView == m_svTitle) {
        m_syncing = true;
        const qreal x = scrollView->contentOffset().x();
        if (scrollView == m_svRight) {
            if (scrollView->contentOffset().y() != 0)
                scrollView->setContentOffset(QPointF(x, 0));
            m_svTitle->setContentOffset(QPointF(x, 0));
        } else {
            if (scrollView->contentOffset().y() != 0)
                scrollView->setContentOffset(QPointF(x, 0));
            m_svRight->setContentOffset(QPointF(x, 0));
        }
        m_syncing = false;
        return;
    }
    // Movement the user does not cause, such as scrollToZero, must not pull an edge or bring up
    // the footer.
    if (scrollView != m_svLeft || (!scrollView->isDragging() && !scrollView->isTracking()))
        return;
    // A negative offset means the list is pulled below its top, which concerns the header;
    // everything else goes to the footer.
    if (scrollView->contentOffset().y() < 0) {
        if (!m_isHideHeaderView)
            m_headerView->refreshScrollViewDidScroll(m_svLeft);
    } else if (!m_isHideFooterView) {
        m_footerView->refreshScrollViewDidScroll(m_svLeft);
    }
    placeFooter();
}

void QMXVHTableView::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool)
{
    if (scrollView != m_svLeft)
        return;
    if (m_svLeft->contentOffset().y() < 0) {
        if (!m_isHideHeaderView)
            m_headerView->refreshScrollViewDidEndDragging(m_svLeft);
    } else if (!m_isHideFooterView) {
        m_footerView->refreshScrollViewDidEndDragging(m_svLeft);
    }
}

void QMXVHTableView::rowTapped(int row)
{
    // The cast to unsigned relies on the column having checked that the row is not negative.
    if (m_itemCanClick && m_delegate)
        m_delegate->VHTableViewRowDidSelect(quint64(row));
}

void QMXVHTableView::setTableViewStyle(int style)
{
    // Other style numbers are ignored and leave the current look.
    if (style == 1 || style == 2 || style == 4)
        QMXRefreshTableView::applyStyle(m_headerView, m_footerView, style);
}

QString QMXVHTableView::formatDateForLong(qint64 value)
{
    // The quotients come from the value in single precision, as the quote lists always showed.
    const double v = double(float(value));
    // The input counts units of 10,000, and the integer picks the branch before rounding: 9999
    // stays whole, 123456 becomes 12.35亿 and 250000000 becomes 2.50万亿. 99999999 still takes the
    // middle branch and reads 10000.00亿. Negative values take the first one.
    if (value < 10000)
        return QStringLiteral("%1万").arg(value);
    if (value < 100000000)
        return QString::asprintf("%.2f亿", v / 10000.0);
    return QString::asprintf("%.2f万亿", v / 100000000.0);
}
