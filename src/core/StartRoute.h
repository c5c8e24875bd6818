#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>

namespace ui {
class ViewController;
}

// The moment the program's start has settled: the start screen has read the stored login and
// opened the screen it sends the user to. What must wait for it (a screen asked for on the command
// line, opened over whatever the start led to) registers here.
//
// The start screen calls markRouted() once it has routed. When no start screen is registered the
// root controller calls it itself right after its first appearance, so the program never waits for
// a screen that does not exist.
class StartRoute {
public:
    // Runs the waiting actions (once; later calls do nothing).
    static void markRouted();
    static bool hasRouted();
    // Runs `action` once the start has routed: at once when it already has, else from
    // markRouted(). Nothing runs when `context` is gone by then.
    static void whenRouted(QObject *context, std::function<void()> action);
    // The program option --open ClassName[?key=value&...]: once the start has routed, the pairs go
    // into the parameter cache under the class name (as the screen's callers would put them) and
    // the screen registered under that name is pushed on the main navigation stack. False, and
    // nothing scheduled, for a name the screen registry lacks.
    static bool openWhenRouted(const QString &className, const QList<QPair<QString, QString>> &parameters);
    // How --open shows a screen that is not pushed (a modal editor): the presenter gets the new
    // screen and answers whether it took it; a screen it did not take is pushed as usual.
    using OpenPresenter = std::function<bool(ui::ViewController *screen)>;
    static void setOpenPresenter(const QString &className, OpenPresenter presenter);
    // Forgets the routing and the waiting actions (for tests).
    static void reset();
};
