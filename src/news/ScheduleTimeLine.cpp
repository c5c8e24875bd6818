/*
 * Holds events in month sections beside a parallel list of month keys, and tracks where today's
 * first event stands. A reply is parsed, cleared of events with bad dates, then added one event at
 * a time at the front or the back. Today is searched for while bIsNeedPos is set; afterwards,
 * additions at the front shift the stored position.
 */
#include "news/ScheduleTimeLine.h"

#include "news/ScheduleJsonParser.h"

#include <QDate>
#include <QDebug>
#include <QSet>

// Only the ASCII digits 0 to 9 pass, and QDate then rejects impossible days: "20240315" gives
// "202403", while "20240230" gives an empty string.
QString ScheduleTimeLine::monthOf(const QString &happenedDate)
{
    if (happenedDate.size() != 8)
        return QString();
    int digits[8];
    for (int i = 0; i < 8; ++i) {
        const char16_t c = happenedDate.at(i).unicode();
        if (c < u'0' || c > u'9')
            return QString();
        digits[i] = c - u'0';
    }
    const int year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    const int month = digits[4] * 10 + digits[5];
    const int day = digits[6] * 10 + digits[7];
    if (!QDate::isValid(year, month, day))
        return QString();
    return happenedDate.left(6);
}

// todayTime survives, so a later search still has the last known day.
void ScheduleTimeLine::clear()
{
    m_tableData.clear();
    m_dateArr.clear();
    todaySection = -1;
    todayRow = -1;
}

int ScheduleTimeLine::rowCount() const
{
    int n = 0;
    for (const auto &section : m_tableData)
        n += int(section.size());
    return n;
}

QString ScheduleTimeLine::firstHappenedTime() const
{
    return m_tableData.isEmpty() || m_tableData.first().isEmpty() ? QString() : m_tableData.first().first().happenedTime;
}

QString ScheduleTimeLine::lastHappenedTime() const
{
    return m_tableData.isEmpty() || m_tableData.last().isEmpty() ? QString() : m_tableData.last().last().happenedTime;
}

bool ScheduleTimeLine::continuesDay(int section, int row) const
{
    if (section < 0 || section >= m_tableData.size() || row <= 0 || row >= m_tableData.at(section).size())
        return false;
    return m_tableData.at(section).at(row - 1).happenedDate == m_tableData.at(section).at(row).happenedDate;
}

ScheduleTimeLine::Merge ScheduleTimeLine::merge(const QVariant &reply, Direction direction)
{
    const QString now = QMXBaseParserJson::stringParser(reply, QStringLiteral("now"));
    // A reply without "now" keeps the earlier day. This comes before the merge, which compares
    // events with todayTime.
    if (!now.isEmpty())
        todayTime = now.left(8);
    return merge(ScheduleJsonParser().parseTimeLineList(reply), direction);
}

ScheduleTimeLine::Merge ScheduleTimeLine::merge(const QList<ScheduleTimeLineItem> &all, Direction direction)
{
    Merge result;
    QList<ScheduleTimeLineItem> items;
    for (const ScheduleTimeLineItem &item : all) {
        if (!monthOf(item.happenedDate).isEmpty()) {
            items.append(item);
            continue;
        }
        static QSet<QString> logged;
        if (!logged.contains(item.happenedDate)) {
            logged.insert(item.happenedDate);
            qWarning("ScheduleTimeLine: an event without a valid date (%s) is left out", qUtf8Printable(item.happenedDate));
        }
    }
    if (direction == Previous) {
        if (items.isEmpty())
            return result;
        const QString todayMonth = todayTime.left(6);
        // Prepending from the last event to the first keeps ascending order. With today, 20240315,
        // at section 0 row 0, a reply of 20240228 and 20240310 first moves it to row 1, then opens
        // 202402 in front and moves it to section 1.
        for (auto it = items.crbegin(); it != items.crend(); ++it) {
            const QString month = monthOf(it->happenedDate);
            // An empty section for the event's own month makes first() below valid.
            if (m_tableData.isEmpty()) {
                m_tableData.append(QList<ScheduleTimeLineItem>());
                m_dateArr.append(month);
            }
            if (month == m_dateArr.first()) {
                // Another event of today placed on top becomes the first one, so todayRow stays;
                // other days of the month push it down.
                m_tableData.first().prepend(*it);
                if (hasToday() && month == todayMonth && it->happenedDate != todayTime)
                    ++todayRow;
            } else {
                m_tableData.prepend(QList<ScheduleTimeLineItem>{*it});
                m_dateArr.prepend(month);
                if (hasToday())
                    ++todaySection;
            }
        }
    } else {
        if (items.isEmpty()) {
            result.noMoreData = true;
            return result;
        }
        for (const ScheduleTimeLineItem &item : items) {
            const QString month = monthOf(item.happenedDate);
            // Only the last section is compared, so events must come in ascending order; a month
            // that returned later would get a second section.
            if (m_tableData.isEmpty() || month != m_dateArr.last()) {
                m_tableData.append(QList<ScheduleTimeLineItem>());
                m_dateArr.append(month);
            }
            m_tableData.last().append(item);
        }
    }
    result.reload = true;
    // An empty reply never gets here, so the search stays pending for the next one.
    if (bIsNeedPos) {
        findToday();
        bIsNeedPos = false;
        result.scrollToToday = hasToday();
    }
    return result;
}

void ScheduleTimeLine::findToday()
{
    todaySection = -1;
    todayRow = -1;
    for (int s = 0; s < m_tableData.size(); ++s) {
        for (int r = 0; r < m_tableData.at(s).size(); ++r) {
            if (m_tableData.at(s).at(r).happenedDate == todayTime) {
                todaySection = s;
                todayRow = r;
                return;
            }
        }
    }
}
