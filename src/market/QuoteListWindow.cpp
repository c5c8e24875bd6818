/*
 * Keeps the range of rows asked for beside the range whose rows are on screen, and lets the first
 * run ahead until a reply settles it. A page move changes only the requested range; the caller
 * sends the request and passes the answer to takeReply(). A reply with rows makes the requested
 * range the shown one, and one without rows rolls it back.
 */
#include "market/QuoteListWindow.h"

#include "market/StockMaxChangeAmtParser.h"

void QuoteListWindow::reset()
{
    m_start = m_shownStart = 1;
    m_end = m_shownEnd = kLength;
    m_isEnd = false;
    m_isScrollTop = true;
}

void QuoteListWindow::setWindow(int start, int end)
{
    if (start < 1 || end < start) {
        reset();
        return;
    }
    m_start = m_shownStart = start;
    m_end = m_shownEnd = end;
    m_isEnd = false;
    m_isScrollTop = start == 1;
}

QuoteListWindow::Move QuoteListWindow::pageUp()
{
    if (m_start <= 1) {
        m_isScrollTop = true;
        return Move::Refused;
    }
    m_isTop = true;
    // Starts 2 to 15 would pass row 1 on a full step, so they snap to 1..30.
    if (m_start < kStep + 1) {
        m_isScrollTop = true;
        m_start = 1;
        m_end = kLength;
    } else {
        m_isScrollTop = false;
        m_start -= kStep;
        m_end -= kStep;
    }
    return Move::Request;
}

QuoteListWindow::Move QuoteListWindow::pageDown()
{
    if (m_isEnd)
        return Move::Refused;
    m_isTop = false;
    m_isScrollTop = false;
    m_start += kStep;
    m_end += kStep;
    return Move::Request;
}

QString QuoteListWindow::pageLabel() const
{
    return QStringLiteral("正在获取第 %1 页的数据...").arg(m_end / kStep);
}

// With 1..30 shown, pageDown() asks for 16..45. An empty list then marks the end, since 16 > 1,
// and the window returns to 1..30; 12 rows also mark it, since 12 < 30, but become the shown
// window.
QList<StockMaxChangeAmt> QuoteListWindow::takeReply(const QVariantMap &reply)
{
    QList<StockMaxChangeAmt> rows;
    const QVariant list = reply.value(QStringLiteral("maxList"));
    const bool hasList = list.typeId() == QMetaType::QVariantList;
    if (hasList) {
        StockMaxChangeAmtParser parser;
        const QVariantList items = list.toList();
        rows.reserve(items.size());
        for (const QVariant &item : items)
            rows.append(parser.parser(item));
        m_endLength = rows.size();
        // An empty list after a pull-up: nothing lies past the rows shown.
        m_isEnd = rows.isEmpty() ? m_isEnd || m_start > m_shownStart : m_endLength < m_end - m_start + 1;
    }
    m_lastMoved = !rows.isEmpty();
    if (m_lastMoved) {
        m_shownStart = m_start;
        m_shownEnd = m_end;
    } else {
        // Nothing to show for the window asked for: stay on the rows the user sees.
        m_start = m_shownStart;
        m_end = m_shownEnd;
        m_isScrollTop = m_start == 1;
    }
    return rows;
}
