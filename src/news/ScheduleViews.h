#pragma once

// The small views of the calendar's time line: its pull-down header and load-more footer (the
// list's own with the calendar's texts), the year-and-month picker, and the row.
#include "news/ScheduleRecords.h"

#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "toolkit/QMXRefreshTableFooterView.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include <QStringList>
#include <QWidget>

class QLabel;
namespace ui {
class PickerWheel;
}

// The calendar's texts on the list's own pull-down header and load-more footer (their behaviour
// unchanged): the screen applies them after every call that can change an edge's state.
struct ScheduleRefreshTableHeaderView {
    static inline const QString PullingText = QStringLiteral("松手可以获得更早的日程");
    static inline const QString NormalText = QStringLiteral("查看更早的日程");
    static inline const QString LoadingText = QStringLiteral("加载中");
    // The status text of the header's state; no last-updated time.
    static void applyTexts(QMXRefreshTableHeaderView *header);
};

struct ScheduleRefreshTableFooterView {
    static inline const QString PullingText = QStringLiteral("松开可读取");
    static inline const QString NormalText = QStringLiteral("获取更新的日程表");
    static inline const QString LoadingText = QStringLiteral("加载中");
    static void applyTexts(QMXRefreshTableFooterView *footer);
};

// Two wheels: 210 years from 1990 ("%d年") and a month wheel of 12000 rows showing monthArr[r mod
// 12], moved back to the middle copy after every choice so that it never reaches an end.
class ScheduleDatePickerView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFirstYear = 1990;
    static constexpr int kYears = 210;
    static constexpr int kMonthRows = 12000;
    static constexpr int kMiddle = 6000;

    explicit ScheduleDatePickerView(QWidget *parent = nullptr);

    // Presets the wheels; a year outside the wheel selects the nearest year.
    void setPickViewDateAccordingToYear(const QString &year, const QString &month);
    // "yyyyMM" of the chosen year and month.
    QString dateFromPickView() const;
    // The month wheel back to its middle copy.
    void setPickViewComponentCycle();

    const QStringList &yearArr() const { return m_yearArr; }
    const QStringList &monthArr() const { return m_monthArr; }
    ui::PickerWheel *yearWheel() const { return m_year; }
    ui::PickerWheel *monthWheel() const { return m_month; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QStringList m_yearArr;
    QStringList m_monthArr;
    ui::PickerWheel *m_year;
    ui::PickerWheel *m_month;
};

// One event of the time line, 53 high ("ScheduleMainViewCellIdentifier"): 100 the day, 101 the
// dot (filled for today), 102 the plate behind the title, 103 the title (16-point, at most
// kMaxTitleWidth wide: a longer one ends in "…"), 104 the mark after the title, 105 the weekday. A
// row that continues the day above hides 100, 101 and 105.
class ScheduleMainViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("ScheduleMainViewCellIdentifier");
    static constexpr int kHeight = 53;
    // The plate starts at x 66 and runs 40 points wider than its title; the widest title leaves it
    // ending 8 points inside the screen's right edge, as far from it as the plate is from the line.
    static constexpr int kPlateLeft = 66;
    static constexpr int kPlateExtra = 40;
    static constexpr int kPlateRightMargin = 8;
    static constexpr int kMaxTitleWidth = ui::metrics::screenWidth - kPlateRightMargin - kPlateLeft - kPlateExtra;
    enum Tag { DayTag = 100, DotTag = 101, PlateTag = 102, TitleTag = 103, MarkTag = 104, WeekdayTag = 105 };

    explicit ScheduleMainViewCell(QWidget *parent = nullptr);
    void fill(const ScheduleTimeLineItem &item, bool isToday, bool continuesDay);
    // The title's width in the 16-point font, at most kMaxTitleWidth.
    static int titleWidth(const QString &title);
    bool isTodayDot() const { return m_today; }

private:
    QLabel *m_day;
    QWidget *m_dot;
    QWidget *m_plate;
    QLabel *m_title;
    QLabel *m_mark;
    QLabel *m_weekday;
    bool m_today = false;
};
