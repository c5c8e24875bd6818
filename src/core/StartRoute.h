#pragma once

#include <QObject>

#include <functional>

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
    // Forgets the routing and the waiting actions (for tests).
    static void reset();
};
