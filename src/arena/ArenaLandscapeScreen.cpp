/*
 * Sizes an arena screen for the turned phone as soon as it is built and gives it the dark ground,
 * then switches off the swipe back once it loads.
 */
#include "arena/ArenaLandscapeScreen.h"

#include "arena/ArenaPalette.h"

#include "core/LandscapeStack.h"
#include "platform/Window.h"

#include <algorithm>

ArenaLandscapeScreen::ArenaLandscapeScreen(QWidget *parent) : QMXBaseViewController(parent)
{
    resize(landscapeWidth(), landscapeHeight());
    // Every arena screen stands on the game room's dark ground.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, arena::colors::room);
    setPalette(pal);
}

int ArenaLandscapeScreen::landscapeWidth()
{
    const QRect screen = ui::Window::mainScreenBounds();
    // Taking the longer side works whichever way round the main screen is reported: 320 x 568 and
    // 568 x 320 both give 568.
    return std::max(screen.width(), screen.height());
}

int ArenaLandscapeScreen::landscapeHeight()
{
    const QRect screen = ui::Window::mainScreenBounds();
    return std::min(screen.width(), screen.height());
}

void ArenaLandscapeScreen::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(false);
}

bool ArenaLandscapeScreen::presentInLandscape(ui::ViewController *screen)
{
    return ::presentInLandscapeStack(screen);
}
