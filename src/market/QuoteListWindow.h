#pragma once

#include "market/StockMaxChangeAmt.h"

#include <QList>
#include <QString>
#include <QVariant>

// The window of rows a server-ranked list asks for (the market rankings and a plate's stocks): 30
// rows at a time, moved by 15 when the user pulls past either end, without any widget, so the
// paging rules can be followed step by step.
//
//     window.pageDown();                 // Request: ask startNum()..endNum(), label pageLabel()
//     ... reply arrives ...
//     const auto rows = window.takeReply(reply); // the rows to show (empty: keep what is shown)
//
// Promises: the window never starts below row 1; a reply without rows ("maxList" absent, null, of
// another type or empty) leaves the window on the rows shown, so the next move starts from there;
// a reply with fewer rows than asked for marks the end, and a pull past the end (or above row 1)
// sends nothing.
class QuoteListWindow {
public:
    static constexpr int kLength = 30;
    static constexpr int kStep = 15;

    enum class Move { Refused, Request };

    int startNum() const { return m_start; }
    int endNum() const { return m_end; }
    // The window of the rows on screen (the last reply with rows; 1 to 30 before any).
    int shownStart() const { return m_shownStart; }
    int shownEnd() const { return m_shownEnd; }
    bool isEnd() const { return m_isEnd; }
    bool isTop() const { return m_isTop; }
    bool isScrollTop() const { return m_isScrollTop; }
    qsizetype endLength() const { return m_endLength; }

    // Back to rows 1 to 30 (a new list, a new sort): no reading position to restore, no end known.
    void reset();
    // Takes a window read from the parameter cache; nonsense (start below 1, end before start)
    // gives the first window.
    void setWindow(int start, int end);

    // The pull-down: Refused on the first window; else the window moves up by 15 (to 1..30 at most).
    Move pageUp();
    // The pull-up: Refused once a reply came short; else the window moves down by 15.
    Move pageDown();
    // "正在获取第 %d 页的数据..." for the window asked for (its last row / 15).
    QString pageLabel() const;

    // Reads a reply's "maxList": the rows, parsed in order, when it has any (the window asked for
    // becomes the window shown); else no rows, and the window goes back to the rows shown.
    QList<StockMaxChangeAmt> takeReply(const QVariantMap &reply);
    // Whether the latest reply moved the window (its rows are to be shown).
    bool lastReplyMoved() const { return m_lastMoved; }

    static QString firstPageToast() { return QStringLiteral("已经是第一页数据了..."); }
    static QString lastPageToast() { return QStringLiteral("已经是最后一页数据了..."); }

private:
    int m_start = 1;
    int m_end = kLength;
    int m_shownStart = 1;
    int m_shownEnd = kLength;
    bool m_isEnd = false;
    bool m_isTop = false;
    bool m_isScrollTop = true;
    bool m_lastMoved = false;
    qsizetype m_endLength = 0;
};
