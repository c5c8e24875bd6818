#include "arena/ArenaLandscapeScreen.h"

#include "arena/ArenaPalette.h"

#include "core/LandscapeStack.h"

ArenaLandscapeScreen::ArenaLandscapeScreen(QWidget *parent) : QMXBaseViewController(parent)
{
    resize(Width, Height);
    // Every arena screen stands on the game room's dark ground.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, arena::colors::room);
    setPalette(pal);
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
