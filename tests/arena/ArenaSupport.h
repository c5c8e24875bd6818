#pragma once

// What the arena's tests share: the sounds heard (in place of the root controller's player) and
// bar objects as the quote server sends them.
#include "arena/ArenaResources.h"
#include "arena/ArenaSound.h"

#include <QDate>
#include <QStringList>
#include <QVariantMap>

namespace arenatest {

// Records every cue for as long as it lives, then restores the previous sink.
class SoundLog {
public:
    SoundLog()
    {
        initArenaResources();
        m_previous = arena::setSoundSink([this](const QString &name) { names << name; });
    }
    ~SoundLog() { arena::setSoundSink(std::move(m_previous)); }
    SoundLog(const SoundLog &) = delete;
    SoundLog &operator=(const SoundLog &) = delete;
    int count(const QString &name) const { return int(names.count(name)); }
    QStringList names;

private:
    arena::SoundSink m_previous;
};

// A daily bar object of the quote server's JSON form.
inline QVariantMap barObject(qint64 date, double close, double yesterday)
{
    const double low = std::min(close, yesterday) * 0.99;
    const double high = std::max(close, yesterday) * 1.01;
    return {{"stockdate", date},   {"todayopen", yesterday}, {"maximum", high}, {"minimum", low},
            {"realprice", close},  {"yesterday", yesterday}, {"volume", 120000}, {"fullcode", "sz000002"}};
}

// The n-th weekday from 2024-03-01 on, as yyyyMMdd.
inline qint64 tradingDay(int n)
{
    QDate day(2024, 3, 1);
    int seen = -1;
    while (true) {
        if (day.dayOfWeek() <= 5 && ++seen == n)
            return day.toString(QStringLiteral("yyyyMMdd")).toLongLong();
        day = day.addDays(1);
    }
}

} // namespace arenatest
