#pragma once

#include <QList>
#include <QtGlobal>

#include <deque>
#include <utility>

// The newest entries of a log, within a number of entries and a number of bytes (as the caller
// counts them). The oldest entries go first; the newest one stays whatever its size, so that the
// latest request can always be looked at.
template <class T>
class RecentLog {
public:
    RecentLog(qsizetype maxEntries, qsizetype maxBytes) : m_maxEntries(qMax<qsizetype>(1, maxEntries)), m_maxBytes(maxBytes) {}

    void append(T value, qsizetype bytes)
    {
        m_items.emplace_back(std::move(value), bytes);
        m_bytes += bytes;
        while (m_items.size() > 1 && (qsizetype(m_items.size()) > m_maxEntries || m_bytes > m_maxBytes)) {
            m_bytes -= m_items.front().second;
            m_items.pop_front();
        }
    }
    void clear()
    {
        m_items.clear();
        m_bytes = 0;
    }

    qsizetype size() const { return qsizetype(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    qsizetype bytes() const { return m_bytes; }
    qsizetype maxEntries() const { return m_maxEntries; }
    qsizetype maxBytes() const { return m_maxBytes; }

    // Oldest first.
    QList<T> toList() const
    {
        QList<T> out;
        out.reserve(size());
        for (const auto &item : m_items)
            out.append(item.first);
        return out;
    }
    const T &last() const { return m_items.back().first; }

    // Calls `f` on each entry, newest first, until it answers false.
    template <class F>
    void forEachNewestFirst(F f) const
    {
        for (auto it = m_items.crbegin(); it != m_items.crend(); ++it)
            if (!f(it->first))
                return;
    }

private:
    std::deque<std::pair<T, qsizetype>> m_items;
    qsizetype m_maxEntries;
    qsizetype m_maxBytes;
    qsizetype m_bytes = 0;
};
