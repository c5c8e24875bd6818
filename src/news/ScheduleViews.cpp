/*
 * Draws the calendar's edge texts, its year-and-month picker and its event rows. The edge helpers
 * turn a header's or footer's current state into a text. The picker takes a year and month, keeps
 * its month wheel near the middle of a long repeated list, and reads the choice back as "yyyyMM".
 * A row builds its widgets once, and fill() then sets their texts, visibility and widths for one
 * event.
 */
#include "news/ScheduleViews.h"

#include "news/NewsPalette.h"

#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/PickerSheet.h"
#include "platform/View.h"

#include <QDate>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

#include <algorithm>

// ---- header and footer ---------------------------------------------------------------------------

namespace {

// Any state other than pulling or loading falls back to the normal text.
QString scheduleStateText(int state, const QString &pulling, const QString &normal, const QString &loading)
{
    if (state == QMXRefreshState::Pulling)
        return pulling;
    if (state == QMXRefreshState::Loading)
        return loading;
    return normal;
}

} // namespace

// Reads the state at the moment of the call, so the text goes stale if the state changes without
// another call; a null header is ignored.
void ScheduleRefreshTableHeaderView::applyTexts(QMXRefreshTableHeaderView *header)
{
    if (!header)
        return;
    header->getStatusLabel()->setText(scheduleStateText(header->state(), PullingText, NormalText, LoadingText));
    header->getLastUpdatedLabel()->clear();
}

void ScheduleRefreshTableFooterView::applyTexts(QMXRefreshTableFooterView *footer)
{
    if (!footer)
        return;
    footer->getStatusLabel()->setText(scheduleStateText(footer->state(), PullingText, NormalText, LoadingText));
}

// ---- the picker ------------------------------------------------------------------------------------

ScheduleDatePickerView::ScheduleDatePickerView(QWidget *parent) : QWidget(parent)
{
    for (int y = 0; y < kYears; ++y)
        m_yearArr << QStringLiteral("%1年").arg(kFirstYear + y);
    for (int m = 1; m <= 12; ++m)
        m_monthArr << QStringLiteral("%1月").arg(m);
    m_year = new ui::PickerWheel(this);
    m_year->setObjectName(QStringLiteral("yearWheel"));
    m_year->setItems(m_yearArr);
    m_month = new ui::PickerWheel(this);
    m_month->setObjectName(QStringLiteral("monthWheel"));
    QStringList months;
    // The twelve names repeat over all the rows, so row r shows month r % 12 + 1. kMiddle is a
    // multiple of 12, so the wheel starts on January.
    months.reserve(kMonthRows);
    for (int r = 0; r < kMonthRows; ++r)
        months << m_monthArr.at(r % 12);
    m_month->setItems(months);
    m_month->setCurrentIndex(kMiddle);
    connect(m_month, &ui::PickerWheel::rowSelected, this, [this](int) { setPickViewComponentCycle(); });
}

void ScheduleDatePickerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_year->setGeometry(0, 0, width() / 2, height());
    m_month->setGeometry(width() / 2, 0, width() - width() / 2, height());
}

// Keeps the month and changes only the copy: row 6014 has remainder 2 and goes to row 6002, which
// is March as well. This holds only while kMiddle is a multiple of 12.
void ScheduleDatePickerView::setPickViewComponentCycle()
{
    m_month->setCurrentIndex(m_month->currentIndex() % 12 + kMiddle);
}

// Text that is no number counts as 0 and is clamped to the first row, so it selects 1990 or
// January. "2024" and "03" give year row 34 and month row 2, which the last step moves to 6002.
void ScheduleDatePickerView::setPickViewDateAccordingToYear(const QString &year, const QString &month)
{
    const int y = std::clamp(year.toInt() - kFirstYear, 0, kYears - 1);
    const int m = std::clamp(month.toInt() - 1, 0, 11);
    m_year->setCurrentIndex(y);
    m_month->setCurrentIndex(m);
    setPickViewComponentCycle();
}

// left(4) drops the suffix after the year, and the month is padded to two digits: row 6002 beside
// 2024 gives "202403", the same form as the time line's month keys.
QString ScheduleDatePickerView::dateFromPickView() const
{
    const int month = m_month->currentIndex() % 12 + 1;
    return m_year->currentText().left(4) + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

// ---- the row ----------------------------------------------------------------------------------------

namespace {

// The day's dot on the time line: a ring, filled for today.
class ScheduleDayDot : public QWidget {
public:
    explicit ScheduleDayDot(QWidget *parent) : QWidget(parent) {}
    bool today = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ui::colors::accent, 2));
        p.setBrush(today ? QBrush(ui::colors::quoteUp) : QBrush(ui::colors::white));
        // The 2-wide pen reaches 1 beyond the ellipse's edge, so the inset of 1.5 keeps the ring
        // from being cut off.
        p.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    }
};

} // namespace

// Creation order is stacking order: the line comes before the dot, and the plate before the title
// and mark, so the later ones are drawn on top.
ScheduleMainViewCell::ScheduleMainViewCell(QWidget *parent) : ui::TableViewCell(Identifier, parent)
{
    setBackgroundColor(ui::colors::white);
    QWidget *content = contentView();
    // The time line through the day dots.
    auto *line = new QWidget(content);
    line->setObjectName(QStringLiteral("timeLine"));
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background:%1;").arg(ui::colors::css(ui::colors::accent)));
    // Runs the full row height, so the lines of neighbouring rows join. Its centre, x 56, is also
    // that of the dot, which spans 49 to 63.
    line->setGeometry(55, 0, 2, kHeight);
    m_day = new QLabel(content);
    m_day->setFont(ui::systemFont(18, true));
    m_day->setAlignment(Qt::AlignCenter);
    ui::setTextColor(m_day, ui::colors::textSubdued);
    m_day->setGeometry(6, 6, 40, 22);
    ui::setTag(m_day, DayTag);
    m_weekday = new QLabel(content);
    m_weekday->setFont(ui::systemFont(11));
    m_weekday->setAlignment(Qt::AlignCenter);
    ui::setTextColor(m_weekday, news::colors::articleMeta);
    m_weekday->setGeometry(6, 28, 40, 16);
    ui::setTag(m_weekday, WeekdayTag);
    auto *dot = new ScheduleDayDot(content);
    dot->setGeometry(49, 19, 14, 14);
    m_dot = dot;
    ui::setTag(m_dot, DotTag);
    m_plate = new QWidget(content);
    m_plate->setObjectName(QStringLiteral("titlePlate"));
    m_plate->setStyleSheet(QStringLiteral("background:%1;border-radius:5px;").arg(ui::colors::css(news::colors::pageGrey.darker(104))));
    ui::setTag(m_plate, PlateTag);
    m_title = new QLabel(content);
    // Plain text keeps any markup in a title from being interpreted.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(ui::systemFont(16));
    ui::setTextColor(m_title, ui::colors::textPrimary);
    ui::setTag(m_title, TitleTag);
    m_mark = new QLabel(QStringLiteral("›"), content);
    m_mark->setFont(ui::systemFont(18));
    ui::setTextColor(m_mark, news::colors::rowMark);
    ui::setTag(m_mark, MarkTag);
}

// Measures in the same 16-point font the title label uses; a different font there would make the
// cut and the plate's width wrong.
int ScheduleMainViewCell::titleWidth(const QString &title)
{
    return std::min(QFontMetrics(ui::systemFont(16)).horizontalAdvance(title), kMaxTitleWidth);
}

// Sets everything that varies between events, including visibility, so a cell filled again keeps
// nothing from its earlier event.
void ScheduleMainViewCell::fill(const ScheduleTimeLineItem &item, bool isToday, bool continuesDay)
{
    m_today = isToday;
    static_cast<ScheduleDayDot *>(m_dot)->today = isToday;
    // The dot's flag is a plain field, so a repaint has to be requested.
    m_dot->update();
    const QDate date = QDate::fromString(item.happenedDate, QStringLiteral("yyyyMMdd"));
    m_day->setText(item.happenedDate.mid(6, 2));
    static const char *const weekdays[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, hence the minus 1; for an invalid date
    // it is 0, which would index before the array.
    m_weekday->setText(date.isValid() ? QString::fromUtf8(weekdays[date.dayOfWeek() - 1]) : QString());
    for (QWidget *w : {static_cast<QWidget *>(m_day), m_dot, static_cast<QWidget *>(m_weekday)})
        w->setHidden(continuesDay);
    // This one width drives the cut, the title, the plate and the mark. At w = 100 the title spans
    // 80 to 180, the mark 182 to 196 and the plate 66 to 206.
    const int w = titleWidth(item.title);
    m_title->setText(QFontMetrics(m_title->font()).elidedText(item.title, Qt::ElideRight, w));
    m_title->setGeometry(80, 16, w, 21);
    m_plate->setGeometry(kPlateLeft, 8, w + kPlateExtra, 37);
    // The mark follows the title a little apart, inside the plate (the title starts 14 points in).
    m_mark->setGeometry(m_title->x() + w + 2, 14, 14, 24);
    // The mark shows only on events that have an article to open.
    m_mark->setVisible(item.hasArticle());
}
