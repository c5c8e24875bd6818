/*
 * Builds a plain table with a header above its content, a footer below it, or both, and passes
 * scroll events on to them. The screen becomes the table's delegate, so a drag reaches the edges
 * only when the screen calls the scroll methods here. The sign of the content offset picks the
 * edge: below zero the header, otherwise the footer. The finish methods clear both loading flags
 * before the edge settles.
 */
#include "toolkit/QMXRefreshTableView.h"

#include "platform/Fonts.h"
#include "platform/Gestures.h"
#include "platform/NotificationCenter.h"
#include "platform/Palette.h"
#include "platform/TableView.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>

#include <cmath>

namespace {

const QString kDragBackChange = QStringLiteral("dragBackChange");

// A fully transparent colour switches the automatic fill off, so whatever lies behind the view
// shows through.
void fillBackground(QWidget *view, const QColor &color)
{
    view->setAutoFillBackground(color.alpha() > 0);
    QPalette pal = view->palette();
    pal.setColor(QPalette::Window, color);
    view->setPalette(pal);
}

// Blur 0 with offset (0, 1) gives a sharp copy of the text one pixel lower. Setting an effect
// deletes the label's previous one, so repeated style changes do not pile up shadows.
void setLightShadow(QLabel *label)
{
    auto *shadow = new QGraphicsDropShadowEffect(label);
    shadow->setBlurRadius(0);
    shadow->setOffset(0, 1);
    shadow->setColor(ui::colors::refreshTextShadow);
    label->setGraphicsEffect(shadow);
}

} // namespace

// A mode outside the three enum values creates neither edge. The edge pointers may therefore be
// null, and each use has to check them.
QMXRefreshTableView::QMXRefreshTableView(const QRect &frame, int mode, QWidget *parent)
    : QMXBaseView(frame, parent), m_mode(mode)
{
    setGeometry(frame);
    m_tableView = new ui::TableView(ui::TableView::Style::Plain, this);
    m_tableView->setGeometry(0, 0, frame.width(), frame.height());
    m_tableView->setContentInset(ui::EdgeInsets());
    m_tableView->setBounces(true);
    m_tableView->setAlwaysBounceVertical(true);
    m_tableView->setSeparatorInset(ui::EdgeInsets());

    const int w = frame.width();
    const int h = frame.height();
    if (mode == HeaderOnly || mode == HeaderAndFooter) {
        m_headerView = new QMXRefreshTableHeaderView(QRect(0, 0, w, h));
        // In a 320 x 480 frame the header spans y -480 to 0, out of sight until the content is
        // pulled down.
        m_tableView->addSubview(m_headerView, QRectF(0, -h, w, h));
    }
    if (mode == FooterOnly || mode == HeaderAndFooter) {
        m_footerView = new QMXRefreshTableFooterView(QRect(0, 0, w, h));
        m_tableView->addSubview(m_footerView, QRectF(0, 0, w, h));
        // Hidden at the top for now, because the content height is not known yet; placeFooter
        // moves it and shows it.
        m_footerView->hide();
    }
    setTableViewStyle(StyleWhite);
}

QMXRefreshTableView::~QMXRefreshTableView()
{
    // The observer's callback captures this, so it must be gone before the object is.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The screen may already be half destroyed: nothing may call it from here on.
    m_tableView->setDataSource(nullptr);
    m_tableView->setDelegate(nullptr);
    m_tvDelegate = nullptr;
}

// Each cast yields null when the screen does not implement that interface, which leaves that role
// empty. Passing null detaches the screen from everything.
void QMXRefreshTableView::setRefreshTableViewDelegate(QMXRefreshTableDelegate *screen)
{
    if (m_headerView)
        m_headerView->setDelegate(dynamic_cast<QMXRefreshTableHeaderDelegate *>(screen));
    if (m_footerView)
        m_footerView->setDelegate(dynamic_cast<QMXRefreshTableFooterDelegate *>(screen));
    m_tvDelegate = screen;
    m_tableView->setDelegate(dynamic_cast<ui::TableViewDelegate *>(screen));
    m_tableView->setDataSource(dynamic_cast<ui::TableViewDataSource *>(screen));
}

// Puts the footer under the last row, or at the table's lower edge when the rows do not fill it.
// With a table 480 high, content of 300 gives 480 and content of 1000.6 gives 1000; the floor
// keeps it on a whole pixel.
void QMXRefreshTableView::placeFooter()
{
    if (!m_footerView)
        return;
    const qreal bottom = std::floor(qMax(m_tableView->contentSize().height(), qreal(m_tableView->height())));
    m_tableView->setSubviewFrame(m_footerView, QRectF(0, bottom, m_tableView->width(), m_tableView->height()));
    m_footerView->show();
}

void QMXRefreshTableView::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    // Offset changes without a finger, such as those of an inset animation, must not arm an edge.
    if (!scrollView->isDragging() && !scrollView->isTracking())
        return;
    if (scrollView->contentOffset().y() < 0) {
        if (m_hideHeader)
            return;
        if (m_headerView)
            m_headerView->refreshScrollViewDidScroll(scrollView);
    } else {
        if (m_hideFooter)
            return;
        if (m_footerView)
            m_footerView->refreshScrollViewDidScroll(scrollView);
    }
    placeFooter();
}

// Offset 0 belongs to the footer's side, as in scrollViewDidScroll. The distance pulled is not
// checked here.
void QMXRefreshTableView::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool)
{
    if (scrollView->contentOffset().y() < 0) {
        if (!m_hideHeader && m_headerView)
            m_headerView->refreshScrollViewDidEndDragging(scrollView);
    } else if (!m_hideFooter && m_footerView) {
        m_footerView->refreshScrollViewDidEndDragging(scrollView);
    }
}

// Does not depend on bBGTouch: a drag calls the screen's hook even when background touches are
// off.
void QMXRefreshTableView::scrollViewWillBeginDragging(ui::ScrollView *)
{
    if (m_tvDelegate)
        m_tvDelegate->tableViewbackgroundEndTouch();
}

void QMXRefreshTableView::headerViewFinish()
{
    // Cleared before the null check, so a list without a header is reset too, and before the
    // header settles, so a screen that answers from the flags already reports that nothing is
    // loading.
    bRDLoading = false;
    bNDLoading = false;
    if (!m_headerView)
        return;
    // Puts back the temporary hiding that didNoDragForLoading overrides by showing the header.
    m_headerView->setHidden(m_hideHeader);
    m_headerView->refreshScrollViewDataSourceDidFinishedLoading(m_tableView);
}

void QMXRefreshTableView::footerViewFinish()
{
    bRDLoading = false;
    bNDLoading = false;
    if (m_footerView)
        m_footerView->refreshScrollViewDataSourceDidFinishedLoading(m_tableView);
}

void QMXRefreshTableView::footerViewNoData()
{
    bRDLoading = false;
    bNDLoading = false;
    if (m_footerView)
        m_footerView->refreshScrollViewDataSourceDidFinishedLoadingWithNoData(m_tableView);
}

// Shows the header even if it is temporarily hidden, since the pull would otherwise reveal an
// empty gap; headerViewFinish hides it again.
void QMXRefreshTableView::didNoDragForLoading()
{
    if (!m_headerView)
        return;
    m_headerView->show();
    m_headerView->refreshScrollViewDidEndDraggingForLoading(m_tableView);
}

void QMXRefreshTableView::didNoDragForLoadingNoPull()
{
    if (m_headerView)
        m_headerView->refreshScrollViewDidEndDraggingForLoadingNoPull(m_tableView);
}

void QMXRefreshTableView::reloadData() { m_tableView->reloadData(); }

void QMXRefreshTableView::setTableViewStyle(int style)
{
    applyStyle(m_headerView, m_footerView, style);
}

// The switch only collects values, so an unknown style returns before anything is touched. Styles
// do not combine: StyleWhite | StyleBlack is 5, matches no case and changes nothing.
void QMXRefreshTableView::applyStyle(QMXRefreshTableHeaderView *header, QMXRefreshTableFooterView *footer,
                                     int style)
{
    QColor background;
    QColor spinner = ui::colors::activityIndicator;
    QString headerArrow = QStringLiteral("blueArrow");
    bool whiteText = false;
    switch (style) {
    case StyleWhite: background = ui::colors::white; break;
    case StyleLightGrey: background = ui::colors::panelBackground; break;
    case StyleBlack:
        background = ui::colors::black;
        spinner = ui::colors::activityIndicatorOnDark;
        headerArrow = QStringLiteral("whiteArrow");
        whiteText = true;
        break;
    case StyleDarkGrey:
        background = ui::colors::refreshDarkBackground;
        spinner = ui::colors::activityIndicatorOnDark;
        headerArrow = QStringLiteral("whiteArrow");
        whiteText = true;
        break;
    case StyleClear: background = ui::colors::clear; break;
    default: return;
    }
    QList<QLabel *> labels;
    if (header) {
        fillBackground(header, background);
        header->getActivityView()->setColor(spinner);
        header->getArrowImage()->setImageName(headerArrow);
        labels << header->getStatusLabel() << header->getLastUpdatedLabel();
    }
    if (footer) {
        fillBackground(footer, background);
        footer->getActivityView()->setColor(spinner);
        footer->getArrowImage()->setImageName(QStringLiteral("blueArrowDown"));
        labels << footer->getStatusLabel();
    }
    for (QLabel *label : labels) {
        if (whiteText) {
            ui::setTextColor(label, ui::colors::textOnDark);
            // Deletes the shadow that a light style may have installed earlier.
            label->setGraphicsEffect(nullptr);
        } else {
            setLightShadow(label);
        }
    }
}

void QMXRefreshTableView::setBBGTouch(bool on)
{
    m_bBGTouch = on;
    if (!on || m_bgTouchInstalled)
        return;
    // Installed once: turning the flag on again must not double the keyboard-closing calls.
    m_bgTouchInstalled = true;
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kDragBackChange, [this](const platform::Notification &) { backgroundTouched(); });
    m_backgroundTap = new ui::TapGestureRecognizer(this);
    // Lets the touch go on to the row or button under the finger as well.
    m_backgroundTap->setCancelsTouchesInView(false);
    m_backgroundTap->setTarget([this](ui::GestureRecognizer &g) {
        if (g.state() == ui::GestureRecognizer::State::Recognized)
            backgroundTouched();
    });
    m_backgroundTap->addTo(this);
}

void QMXRefreshTableView::backgroundTouched()
{
    if (m_tvDelegate)
        m_tvDelegate->tableViewbackgroundEndTouch();
}

// The flag also stops drags and releases from reaching the header, so a hidden header cannot start
// a refresh by pulling.
void QMXRefreshTableView::setIsTemporaryHideHeaderView(bool hide)
{
    m_hideHeader = hide;
    if (m_headerView)
        m_headerView->setHidden(hide);
}

void QMXRefreshTableView::setIsTemporaryHideFooterView(bool hide)
{
    m_hideFooter = hide;
    if (m_footerView)
        m_footerView->setHidden(hide);
}

void QMXRefreshTableView::resizeEvent(QResizeEvent *event)
{
    QMXBaseView::resizeEvent(event);
    m_tableView->setGeometry(rect());
    // The header's origin depends on the height: growing from 480 to 600 moves it from -480 to
    // -600, which keeps its lower edge on the top of the content.
    if (m_headerView)
        m_tableView->setSubviewFrame(m_headerView, QRectF(0, -height(), width(), height()));
}
