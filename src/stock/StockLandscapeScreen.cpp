#include "stock/StockLandscapeScreen.h"

#include "market/QuotationSkip.h"
#include "platform/NavigationController.h"
#include "platform/Palette.h"

#include <QPointer>
#include <QPushButton>

namespace {

const QColor kLandscapeKeyNormal(31, 29, 29);
const QColor kLandscapeKeyLight(86, 89, 93);
const QColor kLandscapeKeyBorder(151, 158, 166);

} // namespace

QSize StockLandscapeScreen::landscapeSize()
{
    const QSize portrait = ui::Window::mainScreenBounds().size();
    return QSize(std::max(portrait.width(), portrait.height()), std::min(portrait.width(), portrait.height()));
}

StockLandscapeScreen::StockLandscapeScreen(QWidget *parent) : QMXBaseViewController(parent)
{
    resize(landscapeSize());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::black);
    setPalette(pal);
}

StockLandscapeScreen::~StockLandscapeScreen() = default;

void StockLandscapeScreen::styleKey(QPushButton *key, bool toggle)
{
    key->setFlat(true);
    key->setCheckable(toggle);
    const QString light = ui::colors::css(kLandscapeKeyLight);
    key->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:%2;border:1px solid %3;border-radius:4px;}"
                                      "QPushButton:%4{background:%5;}")
                           .arg(ui::colors::css(ui::colors::white), ui::colors::css(kLandscapeKeyNormal),
                                ui::colors::css(kLandscapeKeyBorder),
                                toggle ? QStringLiteral("checked") : QStringLiteral("pressed"), light));
}

bool StockLandscapeScreen::deviceIsPortrait()
{
    return platform::DeviceOrientation::shared().orientation() == platform::InterfaceOrientation::Portrait;
}

int StockLandscapeScreen::supportedInterfaceOrientations() const
{
    return ui::OrientationMaskPortrait | ui::OrientationMaskLandscape;
}

bool StockLandscapeScreen::shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) const
{
    return orientation == platform::InterfaceOrientation::Portrait || platform::isLandscape(orientation);
}

void StockLandscapeScreen::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(false);
}

void StockLandscapeScreen::turnStack(bool landscape)
{
    ui::Window *window = ui::Window::mainWindow();
    if (!window)
        return;
    window->setStatusBarHidden(landscape);
    window->setLandscape(landscape);
    // The stack turns with the window: the root screen (the navigation controller) takes the
    // turned size, and with it every screen of the stack.
    if (ui::ViewController *root = window->rootViewController()) {
        const QSize portrait = window->portraitSize();
        root->setGeometry(QRect(QPoint(0, 0), landscape ? portrait.transposed() : portrait));
    }
}

void StockLandscapeScreen::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    if (!deviceIsPortrait())
        turnStack(true);
}

void StockLandscapeScreen::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    connect(&platform::DeviceOrientation::shared(), &platform::DeviceOrientation::willRotate, this,
            &StockLandscapeScreen::willRotateToInterfaceOrientation, Qt::UniqueConnection);
    // Settled after the turn that may have opened this screen (the phone takes its new side once
    // the turn's notice has gone round): upright goes back, on its side the screen does its work.
    QPointer<StockLandscapeScreen> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self || !self->isAppeared())
                return;
            if (deviceIsPortrait()) {
                self->goToPortrait();
                return;
            }
            // A modal screen closing over this one (the keyboard) may have turned the window upright.
            self->turnStack(true);
            self->didAppearInLandscape();
        },
        Qt::QueuedConnection);
}

void StockLandscapeScreen::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    disconnect(&platform::DeviceOrientation::shared(), nullptr, this, nullptr);
}

void StockLandscapeScreen::viewDidDisappear(bool animated)
{
    QMXBaseViewController::viewDidDisappear(animated);
    ui::NavigationController *navigation = mainNavigation();
    if (navigation && navigation->presentedViewController())
        return; // under the keyboard: still on its side
    if (navigation && qobject_cast<StockLandscapeScreen *>(navigation->topViewController()))
        return; // the other landscape chart took over
    turnStack(false);
}

void StockLandscapeScreen::willRotateToInterfaceOrientation(platform::InterfaceOrientation target, double)
{
    if (target == platform::InterfaceOrientation::Portrait)
        goToPortrait();
}

void StockLandscapeScreen::goToPortrait()
{
    putValueToParamDictionary(QuotationStock, portraitPage(), QuotationScrollPageKey);
    putValueToParamDictionary(QuotationStock, QStringLiteral("0"), NoGetParamerAgainKey);
    disconnect(&platform::DeviceOrientation::shared(), nullptr, this, nullptr);
    turnStack(false);
    pageToOrBackWithName(QStringLiteral("StockViewController"), false);
}
