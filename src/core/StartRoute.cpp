/*
 * Holds back actions until the start screen has been routed, then runs them in the order they were
 * queued. The routed flag and the queue live in one function-local state, and per-class presenters
 * in a separate table. Opening a screen by name builds on this queue: it fills the parameter
 * cache, creates the screen and offers it to its presenter before falling back to a push.
 */
#include "core/StartRoute.h"

#include "core/QMXAppDelegate.h"
#include "core/QMXCache.h"
#include "core/QMXRootNavigationController.h"
#include "platform/ScreenRegistry.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace {

struct Waiting {
    // Turns null when the context object is destroyed, and markRouted() then skips the action.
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

QHash<QString, StartRoute::OpenPresenter> &openPresenters()
{
    static QHash<QString, StartRoute::OpenPresenter> presenters;
    return presenters;
}

} // namespace

void StartRoute::markRouted()
{
    State &s = state();
    if (s.routed)
        return;
    // The flag is set and the queue emptied before any action runs: an action that calls
    // whenRouted() is run at once and does not touch the list being walked.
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
    // Waiting actions are dropped without being run; registered presenters stay.
    state() = State{};
}

void StartRoute::setOpenPresenter(const QString &className, OpenPresenter presenter)
{
    if (presenter)
        openPresenters().insert(className, std::move(presenter));
    else
        openPresenters().remove(className);
}

bool StartRoute::openWhenRouted(const QString &className, const QList<QPair<QString, QString>> &parameters)
{
    // An unregistered name is refused immediately, with nothing queued.
    if (!ui::ScreenRegistry::instance().contains(className))
        return false;
    whenRouted(QCoreApplication::instance(), [className, parameters] {
        // After the push that routed the start has been taken by the stack.
        QTimer::singleShot(0, QCoreApplication::instance(), [className, parameters] {
            QMXAppDelegate *delegate = QMXAppDelegate::instance();
            if (!delegate || !delegate->navigation())
                return;
            // A "model" pair names the model the other pairs go to, for the screens that read
            // another screen's model (the stock screens read "QuotationStock"); by default the
            // screen's class name.
            QString model = className;
            // A separate first pass, since "model" may come after the pairs it governs.
            for (const auto &[key, value] : parameters) {
                if (key == QLatin1String("model") && !value.isEmpty())
                    model = value;
            }
            for (const auto &[key, value] : parameters) {
                if (key != QLatin1String("model"))
                    QMXCache::shareQMXCache().putValueToParamDictionary(model, value, key);
            }
            // Created after the parameters are stored, so the screen can find them from its
            // construction on.
            ui::ViewController *screen = ui::ScreenRegistry::instance().create(className);
            if (!screen)
                return;
            const StartRoute::OpenPresenter presenter = openPresenters().value(className);
            // A presenter that answers true has dealt with the screen; otherwise it is pushed as
            // usual.
            if (presenter && presenter(screen))
                return;
            delegate->navigation()->pushViewController(screen, true);
        });
    });
    return true;
}
