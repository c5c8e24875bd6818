#pragma once

// The data of the calendar's time line: events in month sections ("yyyyMM"), sections and rows in
// ascending time, and where today's first event stands. A reply is merged by the direction of the
// request it answers: earlier events ("previous": the first load, resets, month jumps, pull-downs)
// go above, walked from the last to the first; later ones ("next": pull-ups) go below.
//
// An event whose "happenedDate" is no valid "yyyyMMdd" date has no month and no day to show: it
// is left out (and logged once per text).
#include "news/ScheduleRecords.h"

#include <QList>
#include <QStringList>
#include <QVariant>

class ScheduleTimeLine {
public:
    enum Direction { Previous, Next };
    struct Merge {
        bool reload = false;     // the table shows something new
        bool noMoreData = false; // a pull-up brought nothing
        bool scrollToToday = false;
    };

    // Empties the lists and unsets today's position (bIsNeedPos is the caller's).
    void clear();
    Merge merge(const QVariant &reply, Direction direction);
    // The items' months walked into the sections, as merge does after parsing.
    Merge merge(const QList<ScheduleTimeLineItem> &items, Direction direction);

    const QList<QList<ScheduleTimeLineItem>> &tableData() const { return m_tableData; }
    const QStringList &dateArr() const { return m_dateArr; }
    bool isEmpty() const { return m_tableData.isEmpty(); }
    int rowCount() const;
    // The cursor of a pull-down (the first row's time) and of a pull-up (the last row's).
    QString firstHappenedTime() const;
    QString lastHappenedTime() const;
    // Whether the row continues the day of the row above it in its section.
    bool continuesDay(int section, int row) const;

    QString todayTime;     // "yyyyMMdd" of the last reply's "now"
    int todaySection = -1;
    int todayRow = -1;
    bool bIsNeedPos = true;
    bool hasToday() const { return todaySection >= 0 && todayRow >= 0; }

    // "yyyyMM" of a valid "yyyyMMdd" date; empty for anything else.
    static QString monthOf(const QString &happenedDate);

private:
    void findToday();

    QList<QList<ScheduleTimeLineItem>> m_tableData;
    QStringList m_dateArr;
};
