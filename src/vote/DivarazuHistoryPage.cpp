/*
 * Builds a bottom sheet on which the user picks a calendar day with three wheels. A turned wheel
 * leads to wheelsChanged, which corrects the day for the month and passes it to selectDate; that
 * is the one place that clamps the date, sets the wheels and writes the date text. Since
 * selectDate moves the same wheels whose signals lead to it, m_filling breaks the loop. The key
 * presses only go to the delegate, so closing the sheet is up to whoever owns it.
 */
#include "vote/DivarazuHistoryPage.h"

#include "core/ChinaTime.h"

#include "vote/VotePalette.h"

#include "core/QMXBaseViewController.h"
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/PickerSheet.h"
#include "platform/Window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <optional>

namespace {

// An empty optional means the real date applies. The function-local static is shared by every
// panel, so a date set through setToday moves them all.
std::optional<QDate> &todayOverride()
{
    static std::optional<QDate> date;
    return date;
}

QPushButton *barKey(const QString &title, QWidget *parent, const QRect &frame)
{
    auto *b = new QPushButton(title, parent);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(ui::systemFont(15));
    b->setGeometry(frame);
    b->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}")
                         .arg(ui::colors::css(vote::colors::actionKey)));
    return b;
}

} // namespace

QDate DivarazuHistoryPage::today()
{
    return todayOverride() ? *todayOverride() : ChinaTime::today();
}

void DivarazuHistoryPage::setToday(const QDate &date)
{
    // An invalid date clears the override, which brings the ChinaTime date back.
    todayOverride() = date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

DivarazuHistoryPage::DivarazuHistoryPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DivarazuHistoryPage"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("DivarazuHistoryPage{background:%1;}").arg(ui::colors::css(vote::colors::panelShade)));
    resize(ui::metrics::screenWidth, ui::Window::mainScreenBounds().height());
    m_sheet = new QWidget(this);
    m_sheet->setObjectName(QStringLiteral("historySheet"));
    m_sheet->setAutoFillBackground(true);
    QPalette pal = m_sheet->palette();
    pal.setColor(QPalette::Window, vote::colors::panelSheet);
    m_sheet->setPalette(pal);

    auto *bar = new QWidget(m_sheet);
    bar->setAutoFillBackground(true);
    QPalette barPal = bar->palette();
    barPal.setColor(QPalette::Window, vote::colors::panelBar);
    bar->setPalette(barPal);
    bar->setGeometry(0, 0, ui::metrics::screenWidth, 44);
    m_back = barKey(QStringLiteral("返回"), bar, QRect(4, 0, 60, 44));
    m_back->setObjectName(QStringLiteral("historyBackBtn"));
    m_check = barKey(QStringLiteral("查看"), bar, QRect(ui::metrics::screenWidth - 64, 0, 60, 44));
    m_check->setObjectName(QStringLiteral("historyCheckBtn"));
    auto *title = new QLabel(QStringLiteral("选择日期"), bar);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(ui::systemFont(16, true));
    title->setGeometry(70, 0, ui::metrics::screenWidth - 140, 44);
    // The delegate is looked up at the click, so it can be set after construction, and a press
    // without one does nothing.
    connect(m_back, &QPushButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->historyBackButtonPress(m_back);
    });
    connect(m_check, &QPushButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->historyCheckButtonPress(m_check);
    });

    m_field = new QLineEdit(m_sheet);
    m_field->setObjectName(QStringLiteral("historyDateField"));
    m_field->setReadOnly(true);
    m_field->setFocusPolicy(Qt::NoFocus);
    m_field->setAlignment(Qt::AlignCenter);
    m_field->setFont(ui::systemFont(16));
    m_field->setGeometry(60, 54, ui::metrics::screenWidth - 120, 32);

    const int wheelTop = 96;
    const int wheelHeight = 5 * ui::PickerWheel::RowHeight;
    m_year = new ui::PickerWheel(m_sheet);
    m_year->setObjectName(QStringLiteral("yearWheel"));
    m_year->setGeometry(20, wheelTop, 110, wheelHeight);
    m_month = new ui::PickerWheel(m_sheet);
    m_month->setObjectName(QStringLiteral("monthWheel"));
    m_month->setGeometry(135, wheelTop, 80, wheelHeight);
    m_day = new ui::PickerWheel(m_sheet);
    m_day->setObjectName(QStringLiteral("dayWheel"));
    m_day->setGeometry(220, wheelTop, 80, wheelHeight);
    m_sheet->setGeometry(0, height() - kSheetHeight, ui::metrics::screenWidth, kSheetHeight);

    QStringList years;
    // The max keeps at least the 2014 row when today lies before the first year. With today in
    // 2016 the rows are 2014, 2015 and 2016, so row index plus kFirstYear gives the year.
    for (int y = kFirstYear; y <= std::max(kFirstYear, today().year()); ++y)
        years << QStringLiteral("%1年").arg(y);
    m_year->setItems(years);
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << QStringLiteral("%1月").arg(m);
    m_month->setItems(months);
    for (ui::PickerWheel *wheel : {m_year, m_month, m_day})
        connect(wheel, &ui::PickerWheel::rowSelected, this, [this] { wheelsChanged(); });
    // Comes after the year and month rows exist, because it selects among them; the day rows get
    // their first filling inside this call.
    selectDate(today());
    hide();
}

DivarazuHistoryPage::~DivarazuHistoryPage() = default;

QDate DivarazuHistoryPage::wheelDate() const
{
    return QDate(kFirstYear + std::max(0, m_year->currentIndex()), std::max(0, m_month->currentIndex()) + 1,
                 std::max(0, m_day->currentIndex()) + 1);
}

// Gives the day wheel as many rows as the month has days, for example 28 for February 2015. The
// items are replaced only when they differ, so moving within months of equal length leaves the
// wheel's list alone.
void DivarazuHistoryPage::fillDays(int year, int month)
{
    QStringList days;
    const int count = QDate(year, month, 1).daysInMonth();
    for (int d = 1; d <= count; ++d)
        days << QStringLiteral("%1日").arg(d);
    if (days != m_day->items())
        m_day->setItems(days);
}

void DivarazuHistoryPage::selectDate(const QDate &wanted)
{
    const QDate last = today();
    QDate date = wanted.isValid() ? wanted : last;
    // std::clamp needs a lower bound no greater than the upper one, hence the max for a today
    // before 2014. With today 2016-05-10, a wanted 2016-05-20 becomes 2016-05-10 and the wheels go
    // to rows 2, 4 and 9.
    date = std::clamp(date, QDate(kFirstYear, 1, 1), std::max(last, QDate(kFirstYear, 1, 1)));
    m_filling = true;
    m_year->setCurrentIndex(date.year() - kFirstYear);
    m_month->setCurrentIndex(date.month() - 1);
    // The day rows must fit the new month before a day is selected: going from February to the
    // 31st of March needs row 30, which the shorter list lacks.
    fillDays(date.year(), date.month());
    m_day->setCurrentIndex(date.day() - 1);
    m_filling = false;
    m_checkDate = date.toString(QStringLiteral("yyyy-MM-dd"));
    m_field->setText(m_checkDate);
}

void DivarazuHistoryPage::wheelsChanged()
{
    // A rowSelected raised while selectDate is still setting the wheels would read a mix of old
    // and new rows, so it is dropped.
    if (m_filling)
        return;
    // A month with fewer days keeps the day inside it; a day after today turns back to today.
    const int year = kFirstYear + std::max(0, m_year->currentIndex());
    const int month = std::max(0, m_month->currentIndex()) + 1;
    // From 31 January 2015 to February, row 30 reads as day 31 and is cut to 28. Without the cut
    // the QDate would be invalid and selectDate would jump to today.
    const int day = std::min(std::max(0, m_day->currentIndex()) + 1, QDate(year, month, 1).daysInMonth());
    selectDate(QDate(year, month, day));
}

void DivarazuHistoryPage::presentWithSuperview(QWidget *view)
{
    if (!view)
        return;
    // setParent hides a widget, so the show() further down is needed even for a panel that was
    // visible before.
    if (parentWidget() != view)
        setParent(view);
    const QRect bounds = view->rect();
    // A slide still running is stopped before the panel is put at its start position below the
    // view; otherwise it could keep moving the frame.
    ui::removeAllAnimations(this);
    setGeometry(QRect(QPoint(0, bounds.height()), bounds.size()));
    m_sheet->setGeometry(0, bounds.height() - kSheetHeight, bounds.width(), kSheetHeight);
    show();
    raise();
    m_exists = true;
    ui::animate(kSlideSeconds, [this, bounds] { ui::setFrame(this, QRect(QPoint(0, 0), bounds.size())); });
}

void DivarazuHistoryPage::removeFromSuperviewWithAnimation()
{
    const QRect bounds = parentWidget() ? parentWidget()->rect() : rect();
    // The end of the slide may come after the panel was destroyed with its screen, so the callback
    // checks a QPointer instead of using this. Until that callback hides the panel, bIsExist stays
    // true.
    const QPointer<DivarazuHistoryPage> self(this);
    ui::animate(
        kSlideSeconds, [this, bounds] { ui::setFrame(this, QRect(QPoint(0, bounds.height()), size())); },
        [self](bool finished) {
            // A present that came in between replaced the slide: the panel stays.
            if (self && finished)
                self->removeFromSuperviewWithNoAnimation();
        });
}

void DivarazuHistoryPage::removeFromSuperviewWithNoAnimation()
{
    ui::removeAllAnimations(this);
    hide();
    m_exists = false;
}

namespace votepanel {

void show(QMXBaseViewController *screen, QPointer<DivarazuHistoryPage> &panel, DivarazuHistoryPageDelegate *delegate)
{
    // The QPointer turns null when the panel is destroyed, so a new one is then made. The delegate
    // is set only at creation; a later call with another delegate keeps the first.
    if (!panel) {
        panel = new DivarazuHistoryPage(screen);
        panel->setSelectorDelegate(delegate);
    }
    // Nothing in the panel's remove calls turns the swipe back on, so that is left to the screen.
    screen->setCanDragBack(false);
    panel->show();
    panel->raise();
    panel->presentWithSuperview(screen);
}

} // namespace votepanel
