#include "core/StartRoute.h"

#include <QList>
#include <QPointer>

#include <utility>

namespace {

struct Waiting {
    QPointer<QObject> context;
    std::function<void()> action;
};

struct State {
    bool routed = false;
    QList<Waiting> waiting;
};

State &state()
{
    static State s;
    return s;
}

} // namespace

void StartRoute::markRouted()
{
    State &s = state();
    if (s.routed)
        return;
    s.routed = true;
    const QList<Waiting> waiting = std::exchange(s.waiting, {});
    for (const Waiting &w : waiting) {
        if (w.context && w.action)
            w.action();
    }
}

bool StartRoute::hasRouted()
{
    return state().routed;
}

void StartRoute::whenRouted(QObject *context, std::function<void()> action)
{
    if (!context || !action)
        return;
    if (state().routed) {
        action();
        return;
    }
    state().waiting.append({context, std::move(action)});
}

void StartRoute::reset()
{
    state() = State{};
}
