/*
 * Shows the calendar as a time line grouped by month, with a strip of type filters on top and a
 * month picker that slides up from the bottom. Filter taps, pulls and the picker each end in a
 * request whose reply is merged into m_timeLine, and the table's data methods read rows and months
 * from there. One flag, m_reqScheduleFinished, holds back pulls while a request is running, and a
 * serial number lets a filter change or month jump overtake a running request. The drag direction
 * must be set before reqScheduleData(), which reads it to decide how the reply is merged.
 */
#include "news/ScheduleMainViewController.h"

#include "news/NewsPalette.h"
#include "news/NewsScreenChrome.h"
#include "news/ScheduleViews.h"

#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/ScrollView.h"
#include "platform/View.h"
#include "platform/StateKeys.h"
#include "stock/StockArticleTitleBar.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

const QString kTimelineMsgParams = QStringLiteral("msg_params");
constexpr int kTimelineStripTop = ui::metrics::titleBarHeight;
constexpr int kTimelineStripHeight = 74;
constexpr int kTimelineSignHeight = 24;
constexpr int kTimelinePickerHeight = 260;
const QColor kTimelineOptionGrey(90, 90, 90);
// A chosen option: a pale tint of the accent, under the option's grey title.
const QColor kTimelineOptionChosen(205, 235, 248);

} // namespace

// Runs parallel to typeArr(): the same index gives the title here and the request value there.
// Index 2, for example, is "板块" here and "plate" there, so an option has to be added to both lists
// at the same position.
const QStringList &ScheduleMainViewController::allOptionsArr()
{
    static const QStringList titles = {QStringLiteral("全部"), QStringLiteral("宏观"), QStringLiteral("板块"),
                                       QStringLiteral("个股"), QStringLiteral("年报")};
    return titles;
}

// The first entry is an empty string, the same value m_type has after viewDidLoad(), so the first
// option and the opening request ask for the same thing.
const QStringList &ScheduleMainViewController::typeArr()
{
    static const QStringList types = {QString(), QStringLiteral("macro"), QStringLiteral("plate"), QStringLiteral("stock"),
                                      QStringLiteral("report")};
    return types;
}

// Builds the views only; the delegate is set and the first request sent in viewDidLoad(). The
// picker is built last, after the table it has to cover.
ScheduleMainViewController::ScheduleMainViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    const StockArticleTitleBar bar = newschrome::setUp(this, QStringLiteral("财经日历"));
    connect(bar.back, &QPushButton::clicked, this, [this] { backButtonPressed(); });
    QPushButton *today = bar.addRightButton(QStringLiteral("今天"));
    today->setObjectName(QStringLiteral("todayButton"));
    connect(today, &QPushButton::clicked, this, [this] { todayButtonPressed(); });
    buildOptions();
    m_lbSignText = new QLabel(allOptionsArr().first(), this);
    m_lbSignText->setObjectName(QStringLiteral("lbSignText"));
    m_lbSignText->setFont(ui::systemFont(13));
    ui::setTextColor(m_lbSignText, news::colors::articleMeta);
    m_lbSignText->setGeometry(10, kTimelineStripTop + kTimelineStripHeight, 300, kTimelineSignHeight);
    // The table starts 74 + 24 = 98 below the title bar, under the strip and the sign line, and
    // takes the rest of the height.
    const int top = kTimelineStripTop + kTimelineStripHeight + kTimelineSignHeight;
    m_scheduleTableView = new QMXRefreshTableView(QRect(0, top, ui::metrics::screenWidth, height() - top),
                                                  QMXRefreshTableView::HeaderAndFooter, this);
    m_scheduleTableView->setObjectName(QStringLiteral("scheduleTableView"));
    ui::TableView *table = m_scheduleTableView->tableView();
    // cellForRowAtIndexPath() casts whatever is dequeued under this identifier without a check, so
    // the factory has to produce this cell class.
    table->registerCellFactory(ScheduleMainViewCell::Identifier, [] { return new ScheduleMainViewCell; });
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    buildPicker();
}

ScheduleMainViewController::~ScheduleMainViewController()
{
    // What this screen and the article screens left for each other goes with it.
    removeModelDictionaryFromParamDictionary(PageParam);
}

// Each option is a checkable button with its title as a separate label laid over it. Both are
// tagged by index, and optionButtonClicked() finds the buttons again through their tags.
void ScheduleMainViewController::buildOptions()
{
    auto *strip = new ui::ScrollView(this);
    strip->setObjectName(QStringLiteral("optionsScrollView"));
    strip->setGeometry(0, kTimelineStripTop, ui::metrics::screenWidth, kTimelineStripHeight);
    strip->setAutoFillBackground(true);
    QPalette pal = strip->palette();
    pal.setColor(QPalette::Window, news::colors::pageGrey);
    strip->setPalette(pal);
    // A lower bound for the content width; the loop raises it to the right edge of the last
    // option. With five options the last starts at 20 + 83 * 4 = 352 and ends at 415, so the
    // content becomes 435 wide with its margin of 20.
    int width = 241;
    for (int i = 0; i < allOptionsArr().size(); ++i) {
        const int x = 20 + 83 * i;
        auto *button = new QPushButton;
        button->setObjectName(QStringLiteral("option%1").arg(i));
        button->setCheckable(true);
        button->setChecked(i == 0);
        button->setAccessibleName(allOptionsArr().at(i));
        ui::markStateKey(button);
        button->setStyleSheet(QStringLiteral("QPushButton{background:%1;border:1px solid %2;border-radius:8px;}"
                                             "QPushButton:checked{background:%3;border-color:%4;}")
                                  .arg(ui::colors::css(ui::colors::white), ui::colors::css(news::colors::hairline),
                                       ui::colors::css(kTimelineOptionChosen), ui::colors::css(ui::colors::accent)));
        strip->addSubview(button, QRectF(x, 9, 63, 56));
        // Buttons count from 1000 and labels from 2000, so a tag lookup in the strip for a button
        // cannot return its label.
        ui::setTag(button, 1000 + i);
        connect(button, &QPushButton::clicked, this, [this, i] { optionButtonClicked(i); });
        auto *label = new QLabel(allOptionsArr().at(i));
        label->setFont(ui::systemFont(17));
        label->setAlignment(Qt::AlignCenter);
        // The label lies on top of the button; without this it would take the clicks made on the
        // title.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        ui::setTextColor(label, kTimelineOptionGrey);
        strip->addSubview(label, QRectF(x + 11, 26, 42, 21));
        ui::setTag(label, 2000 + i);
        width = std::max(width, x + 63);
    }
    strip->setContentSize(QSizeF(width + 20, kTimelineStripHeight));
    m_optionsScrollView = strip;
}

// Creates the dimming mask and the panel, both hidden. The mask is itself a button, so a tap
// outside the panel closes the picker just as the cancel button does.
void ScheduleMainViewController::buildPicker()
{
    m_maskView = new QPushButton(this);
    m_maskView->setObjectName(QStringLiteral("maskView"));
    m_maskView->setStyleSheet(QStringLiteral("background:rgba(0,0,0,128);border:none;"));
    m_maskView->setGeometry(rect());
    m_maskView->hide();
    connect(static_cast<QPushButton *>(m_maskView), &QPushButton::clicked, this, [this] { closePicker(); });
    m_pickerView = new QWidget(this);
    m_pickerView->setObjectName(QStringLiteral("pickerView"));
    m_pickerView->setAutoFillBackground(true);
    QPalette pal = m_pickerView->palette();
    pal.setColor(QPalette::Window, ui::colors::white);
    m_pickerView->setPalette(pal);
    // Parked just below the bottom edge, from where showPicker() slides it up by its own height.
    m_pickerView->setGeometry(0, height(), ui::metrics::screenWidth, kTimelinePickerHeight);
    auto *cancel = new QPushButton(QStringLiteral("取消"), m_pickerView);
    cancel->setObjectName(QStringLiteral("pickerCancel"));
    auto *sure = new QPushButton(QStringLiteral("确定"), m_pickerView);
    sure->setObjectName(QStringLiteral("pickerSure"));
    for (QPushButton *b : {cancel, sure}) {
        b->setFont(ui::systemFont(16));
        b->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}")
                             .arg(ui::colors::css(ui::colors::systemTint)));
    }
    cancel->setGeometry(0, 0, 70, 44);
    sure->setGeometry(ui::metrics::screenWidth - 70, 0, 70, 44);
    connect(cancel, &QPushButton::clicked, this, [this] { closePicker(); });
    connect(sure, &QPushButton::clicked, this, [this] { pickerSure(); });
    m_myDatePicker = new ScheduleDatePickerView(m_pickerView);
    m_myDatePicker->setObjectName(QStringLiteral("myDatePicker"));
    // The upper 44 points belong to the two buttons, which leaves 260 - 44 = 216 for the wheels.
    m_myDatePicker->setGeometry(0, 44, ui::metrics::screenWidth, kTimelinePickerHeight - 44);
    m_pickerView->hide();
}

// Puts the filter, the cursor and the time line into their starting state before the first request
// goes out.
void ScheduleMainViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    // A server message may name this screen; it carries nothing the calendar reads.
    if (getValueFromModelDictionary(kTimelineMsgParams, kTimelineMsgParams).isValid())
        removeModelDictionaryFromParamDictionary(kTimelineMsgParams);
    m_selectIndex = 0;
    // The request at the end of this method is not forced, so it would be refused if this were
    // false.
    m_reqScheduleFinished = true;
    m_type.clear();
    m_happenedTime.clear();
    m_dirStr.clear();
    m_scheduleTableView->setRefreshTableViewDelegate(this);
    applyEdgeTexts();
    setDragDir(ScheduleTimeLine::Previous);
    m_timeLine.clear();
    m_timeLine.bIsNeedPos = true;
    m_bCheckDate = false;
    reqScheduleData();
}

// The direction is kept in the table view's bDragDir, where true means Previous. reqScheduleData()
// translates it back when it sends.
void ScheduleMainViewController::setDragDir(ScheduleTimeLine::Direction direction)
{
    m_scheduleTableView->bDragDir = direction == ScheduleTimeLine::Previous;
}

void ScheduleMainViewController::backButtonPressed() { goBack(); }

// Puts the calendar's own texts on the header and footer. It is called again after every finish or
// no-data change made here and after every scroll event passed on to the table view.
void ScheduleMainViewController::applyEdgeTexts()
{
    ScheduleRefreshTableHeaderView::applyTexts(m_scheduleTableView->headerView());
    ScheduleRefreshTableFooterView::applyTexts(m_scheduleTableView->footerView());
}

// ---- filters and requests ----------------------------------------------------------------------------

void ScheduleMainViewController::optionButtonClicked(int index)
{
    // A click on a checkable button toggles it, so the checks are set again for the whole strip.
    // This has to happen before the early return: a second tap on the chosen option would
    // otherwise leave it unchecked.
    for (int i = 0; i < allOptionsArr().size(); ++i) {
        if (auto *b = qobject_cast<QPushButton *>(ui::viewWithTag(m_optionsScrollView, 1000 + i)))
            b->setChecked(i == index);
    }
    if (index == m_selectIndex || index < 0 || index >= allOptionsArr().size())
        return;
    m_selectIndex = index;
    m_lbSignText->setText(allOptionsArr().at(index));
    m_type = typeArr().at(index);
    resetAndReload();
}

// Starts over with the current filter: no cursor, no rows, and today wanted again. The filter
// strip uses it, and so does the today button after a month jump.
void ScheduleMainViewController::resetAndReload()
{
    m_bCheckDate = false;
    m_timeLine.bIsNeedPos = true;
    m_happenedTime.clear();
    m_dirStr.clear();
    m_timeLine.clear();
    // The table is told at once that the rows are gone, so it does not go on showing the old
    // filter's rows while the request runs.
    m_scheduleTableView->reloadData();
    setDragDir(ScheduleTimeLine::Previous);
    // Forced, because a request for the old filter may still be running. Its reply then carries an
    // outdated serial and is dropped.
    reqScheduleData(true);
}

// Sends a request for the current type, cursor and direction. Returns false without sending when
// another request is running and force is not set; true means only that it was attempted, since a
// request that could not be started is reported through reqScheduleDataFailed().
bool ScheduleMainViewController::reqScheduleData(bool force)
{
    if (!m_reqScheduleFinished && !force)
        return false;
    m_reqScheduleFinished = false;
    showProgressDefaultText();
    // Each request takes the next number and its callbacks carry it along. If request 4 is running
    // and a filter change sends request 5, m_serial is 5 and the reply to 4 is ignored.
    const int serial = ++m_serial;
    // Captured by value for the callbacks, so that a later change of bDragDir cannot alter how
    // this reply is merged.
    const ScheduleTimeLine::Direction direction =
        m_scheduleTableView->bDragDir ? ScheduleTimeLine::Previous : ScheduleTimeLine::Next;
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqScheduleTimeLineData(
        this, m_type, m_happenedTime, QStringLiteral("asc"), m_dirStr,
        [this, direction, serial](const QVariant &reply) { reqScheduleDataFinished(reply, direction, serial); },
        [this, direction, serial](const QMXHttpError &) { reqScheduleDataFailed(direction, serial); });
    // Without a request object the failure path is run here, which clears the busy flag and the
    // progress display; otherwise later pulls would be turned away.
    if (!sent)
        reqScheduleDataFailed(direction, serial);
    return true;
}

// Takes the replies of both the ordinary request and the month request. It ends the pull on the
// side that asked, merges, and then follows the merge result: whether more can follow, whether to
// reload and whether to go to today.
void ScheduleMainViewController::reqScheduleDataFinished(const QVariant &reply, ScheduleTimeLine::Direction direction,
                                                         int serial)
{
    // A later request replaced this one: its reply belongs to a list that is gone.
    if (serial != m_serial)
        return;
    m_reqScheduleFinished = true;
    dismissProgress();
    if (direction == ScheduleTimeLine::Previous) {
        m_scheduleTableView->bRDLoading = false;
        m_scheduleTableView->headerViewFinish();
    }
    // The merge comes before the footer is updated, because its result decides between the
    // finished and the no-more-data state.
    const ScheduleTimeLine::Merge merged = m_timeLine.merge(reply, direction);
    if (direction == ScheduleTimeLine::Next) {
        m_scheduleTableView->bNDLoading = false;
        if (merged.noMoreData)
            m_scheduleTableView->footerViewNoData();
        else
            m_scheduleTableView->footerViewFinish();
    }
    applyEdgeTexts();
    if (!merged.reload)
        return;
    // The reload has to come before the scroll, which addresses today's row by section and row in
    // the merged data.
    m_scheduleTableView->reloadData();
    if (merged.scrollToToday)
        scrollToToday();
}

// Leaves m_timeLine untouched, so rows that are already loaded stay on screen when a further pull
// fails. An outdated failure is ignored like an outdated reply and shows no toast.
void ScheduleMainViewController::reqScheduleDataFailed(ScheduleTimeLine::Direction direction, int serial)
{
    if (serial != m_serial)
        return;
    if (direction == ScheduleTimeLine::Previous) {
        m_scheduleTableView->bRDLoading = false;
        m_scheduleTableView->headerViewFinish();
    } else {
        m_scheduleTableView->bNDLoading = false;
        m_scheduleTableView->footerViewNoData();
    }
    applyEdgeTexts();
    m_reqScheduleFinished = true;
    dismissProgress();
    showToastCenter(FailedToast);
}

// Does nothing when the time line knows no row for today, which keeps an unset position from
// reaching the table.
void ScheduleMainViewController::scrollToToday()
{
    if (!m_timeLine.hasToday())
        return;
    tableView()->scrollToRowAtIndexPath(ui::IndexPath(m_timeLine.todaySection, m_timeLine.todayRow),
                                        ui::TableView::ScrollPosition::Middle, true);
}

void ScheduleMainViewController::todayButtonPressed()
{
    if (!m_timeLine.hasToday())
        return;
    // After a month jump the list holds other rows, while the position of today was carried over
    // from the list before it. Scrolling there could land on an unrelated row, so the calendar is
    // loaded afresh, and the merge may ask for the scroll.
    if (m_bCheckDate) {
        resetAndReload();
        return;
    }
    // The footer is hidden only for the duration of the scroll call.
    m_scheduleTableView->setIsTemporaryHideFooterView(true);
    scrollToToday();
    m_scheduleTableView->setIsTemporaryHideFooterView(false);
}

// ---- the picker ---------------------------------------------------------------------------------------

void ScheduleMainViewController::showPicker(const QString &year, const QString &month)
{
    m_myDatePicker->setPickViewDateAccordingToYear(year, month);
    m_pickerShown = true;
    // The mask was sized in the constructor; it is fitted again in case the screen's size has
    // changed since.
    m_maskView->setGeometry(rect());
    m_maskView->show();
    // The mask is raised first and the panel after it, so both end up above the table and the
    // panel above the mask.
    m_maskView->raise();
    m_pickerView->show();
    m_pickerView->raise();
    ui::animate(0.25, [this] {
        ui::setFrame(m_pickerView, QRect(0, height() - kTimelinePickerHeight, ui::metrics::screenWidth, kTimelinePickerHeight));
    });
}

// The mask goes at once, while the panel is hidden only after sliding out, so that the movement
// can be seen.
void ScheduleMainViewController::closePicker()
{
    m_pickerShown = false;
    m_maskView->hide();
    // The completion runs later and may outlive the panel; the guarded pointer turns null in that
    // case and the hide is skipped.
    QPointer<QWidget> panel = m_pickerView;
    ui::animate(
        0.3, [this] { ui::setFrame(m_pickerView, QRect(0, height(), ui::metrics::screenWidth, kTimelinePickerHeight)); },
        [panel](bool) {
            if (panel)
                panel->hide();
        });
}

// Jumps to the picked month: the list is emptied and filled by the month request. It does not wait
// for a running request but takes a new serial, which makes the older reply void.
void ScheduleMainViewController::pickerSure()
{
    const QString month = m_myDatePicker->dateFromPickView();
    m_bCheckDate = true;
    // Today's position stays: the list does not scroll to today after a jump.
    const int todaySection = m_timeLine.todaySection, todayRow = m_timeLine.todayRow;
    m_timeLine.clear();
    m_timeLine.todaySection = todaySection;
    m_timeLine.todayRow = todayRow;
    m_scheduleTableView->reloadData();
    setDragDir(ScheduleTimeLine::Previous);
    // Set by hand because this request does not pass through reqScheduleData(). It keeps pulls
    // from sending a second request until the month has arrived or failed.
    m_reqScheduleFinished = false;
    showProgressDefaultText();
    const int serial = ++m_serial;
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqHistoryScheduleTimeLineDate(
        this, m_type, month,
        [this, serial](const QVariant &reply) { reqScheduleDataFinished(reply, ScheduleTimeLine::Previous, serial); },
        [this, serial](const QMXHttpError &) { reqScheduleDataFailed(ScheduleTimeLine::Previous, serial); });
    if (!sent)
        reqScheduleDataFailed(ScheduleTimeLine::Previous, serial);
    closePicker();
}

// ---- the table ------------------------------------------------------------------------------------------

int ScheduleMainViewController::numberOfSections(ui::TableView *) { return int(m_timeLine.tableData().size()); }

// Returns 0 for a section outside the data. The cell and selection methods rely on this as their
// bounds check before they index into the time line.
int ScheduleMainViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    return section >= 0 && section < m_timeLine.tableData().size() ? int(m_timeLine.tableData().at(section).size()) : 0;
}

ui::TableViewCell *ScheduleMainViewController::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<ScheduleMainViewCell *>(tableView->dequeueReusableCell(ScheduleMainViewCell::Identifier, indexPath));
    // A path beyond the data still gets a cell, only without being filled, so the table always
    // receives a valid pointer.
    if (indexPath.row < numberOfRowsInSection(tableView, indexPath.section)) {
        const ScheduleTimeLineItem &item = m_timeLine.tableData().at(indexPath.section).at(indexPath.row);
        cell->fill(item, item.happenedDate == m_timeLine.todayTime,
                   m_timeLine.continuesDay(indexPath.section, indexPath.row));
    }
    return cell;
}

qreal ScheduleMainViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return ScheduleMainViewCell::kHeight;
}

// Returns the month bar of a section, built on first use and found again by its name afterwards.
// On every call the text, the arrow's place and the button's tag are renewed, since the month at a
// section changes with the list.
QWidget *ScheduleMainViewController::viewForHeaderInSection(ui::TableView *, int section)
{
    if (section < 0 || section >= m_timeLine.dateArr().size())
        return nullptr;
    const QString month = m_timeLine.dateArr().at(section);
    // The table does not own what the screen hands it: the view is the screen's, kept by name.
    const QString name = QStringLiteral("sectionHeader%1").arg(section);
    // Searches all levels, because the view need not remain a direct child of the screen once the
    // table has placed it.
    QWidget *view = findChild<QWidget *>(name, Qt::FindChildrenRecursively);
    if (!view) {
        view = new QWidget(this);
        view->setObjectName(name);
        view->resize(ui::metrics::screenWidth, kSectionHeaderHeight);
        view->setAutoFillBackground(true);
        QPalette pal = view->palette();
        pal.setColor(QPalette::Window, news::colors::pageGrey.darker(106));
        view->setPalette(pal);
        auto *label = new QLabel(view);
        label->setObjectName(QStringLiteral("monthLabel"));
        label->setFont(ui::systemFont(16));
        ui::setTextColor(label, kTimelineOptionGrey);
        // Room for "2026年12月" at 16 points; the arrow follows the text.
        label->setGeometry(10, 3, 100, 19);
        auto *arrow = new QLabel(QStringLiteral("▾"), view);
        arrow->setObjectName(QStringLiteral("monthArrow"));
        arrow->setFont(ui::systemFont(10));
        ui::setTextColor(arrow, ui::colors::black);
        arrow->setGeometry(95, 8, 8, 8);
        auto *button = new QPushButton(view);
        button->setObjectName(QStringLiteral("monthButton"));
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("background:transparent;border:none;"));
        // Created last, the button lies above both labels and covers the whole bar, so a tap
        // anywhere on it opens the picker.
        button->setGeometry(view->rect());
        // The section is taken from the tag at the time of the click and checked against the
        // current months, as the list may have become shorter since the bar was built. A month
        // "202612" is passed on as "2026" and "12".
        connect(button, &QPushButton::clicked, this, [this, button] {
            const int s = ui::tag(button) - 1000;
            if (s >= 0 && s < m_timeLine.dateArr().size())
                showPicker(m_timeLine.dateArr().at(s).left(4), m_timeLine.dateArr().at(s).mid(4));
        });
    }
    auto *label = view->findChild<QLabel *>(QStringLiteral("monthLabel"));
    label->setText(QStringLiteral("%1年%2月").arg(month.left(4), month.mid(4)));
    // The arrow stands at 95 unless this font writes the month wider: then just after it.
    const int textRight = label->x() + label->fontMetrics().horizontalAdvance(label->text());
    // With the label at x = 10, a text 80 wide ends at 90 and the arrow stays at 95; a text 90
    // wide ends at 100 and the arrow moves to 102.
    view->findChild<QLabel *>(QStringLiteral("monthArrow"))->move(std::max(95, textRight + 2), 8);
    ui::setTag(view->findChild<QPushButton *>(QStringLiteral("monthButton")), 1000 + section);
    return view;
}

// Opens the article of a row, or shows a toast when the entry has none. The row is deselected
// first, so it does not stay highlighted in either case.
void ScheduleMainViewController::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row >= numberOfRowsInSection(tableView, indexPath.section))
        return;
    const ScheduleTimeLineItem &item = m_timeLine.tableData().at(indexPath.section).at(indexPath.row);
    if (!item.hasArticle()) {
        showToast(NoArticleToast);
        return;
    }
    // The id has to be stored before the page change so that it is there when the detail screen
    // opens. The destructor removes everything under PageParam.
    putValueToParamDictionary(PageParam, item.articleId, QStringLiteral("scheduleDetailArticleId"));
    pageToViewControllerForName(QStringLiteral("ScheduleDetailViewController"));
}

// ---- pulls ---------------------------------------------------------------------------------------------

void ScheduleMainViewController::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    m_scheduleTableView->bRDLoading = true;
    if (!m_reqScheduleFinished) {
        // One request at a time: this pull ends without asking.
        m_scheduleTableView->bRDLoading = false;
        m_scheduleTableView->headerViewFinish();
        applyEdgeTexts();
        return;
    }
    setDragDir(ScheduleTimeLine::Previous);
    // With no rows there is no entry to take a cursor from. If the opening request failed, the
    // cursor is still empty and the pull repeats that request.
    if (!m_timeLine.isEmpty()) {
        m_happenedTime = m_timeLine.firstHappenedTime();
        m_dirStr = QStringLiteral("previous");
    }
    reqScheduleData();
}

bool ScheduleMainViewController::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_scheduleTableView->bRDLoading;
}

// Pull-up: the counterpart of the header pull, with the last entry as cursor and "next" as
// direction. Here too a pull during a running request is ended at once without asking.
void ScheduleMainViewController::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    m_scheduleTableView->bNDLoading = true;
    if (!m_reqScheduleFinished) {
        m_scheduleTableView->bNDLoading = false;
        m_scheduleTableView->footerViewFinish();
        applyEdgeTexts();
        return;
    }
    // Must come before reqScheduleData(), which would otherwise send and merge with the direction
    // of the previous request.
    setDragDir(ScheduleTimeLine::Next);
    if (!m_timeLine.isEmpty()) {
        m_happenedTime = m_timeLine.lastHappenedTime();
        m_dirStr = QStringLiteral("next");
    }
    reqScheduleData();
}

bool ScheduleMainViewController::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_scheduleTableView->bNDLoading;
}

// The scroll events arrive at this screen as the delegate, so they are handed on to the refresh
// table view for its header and footer.
void ScheduleMainViewController::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    m_scheduleTableView->scrollViewDidScroll(scrollView);
    applyEdgeTexts();
}

void ScheduleMainViewController::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_scheduleTableView->scrollViewDidEndDragging(scrollView, willDecelerate);
    applyEdgeTexts();
}
