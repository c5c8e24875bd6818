#include "arena/ArenaLandscapeScreen.h"

#include "core/LandscapeStack.h"

ArenaLandscapeScreen::ArenaLandscapeScreen(QWidget *parent) : QMXBaseViewController(parent)
{
    resize(Width, Height);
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
