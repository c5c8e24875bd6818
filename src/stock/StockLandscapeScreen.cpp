#include "stock/StockLandscapeScreen.h"

#include "market/QuotationSkip.h"
#include "market/StockKeyboard.h"
#include "platform/NavigationController.h"
#include "platform/Palette.h"

#include <QEvent>
#include <QPointer>
#include <QPushButton>

namespace {

const QColor kLandscapeKeyNormal(31, 29, 29);
const QColor kLandscapeKeyLight(86, 89, 93);
const QColor kLandscapeKeyBorder(151, 158, 166);

// Keeps the main stack turned with the window while a landscape chart shows: the window lays its
// root screen out at the portrait size whenever it is resized, and a window system may deliver
// that resize after the turn, so the turned size is laid out again once the resize is through.
class StackTurnKeeper : public QObject {
public:
    explicit StackTurnKeeper(ui::Window *window) : QObject(window), m_window(window)
    {
        setObjectName(QStringLiteral("stackTurnKeeper"));
        window->installEventFilter(this);
    }
    static StackTurnKeeper *of(ui::Window *window)
    {
        auto *keeper = window->findChild<StackTurnKeeper *>(QStringLiteral("stackTurnKeeper"), Qt::FindDirectChildrenOnly);
        return keeper ? keeper : new StackTurnKeeper(window);
    }
    void setTurned(bool turned)
    {
        m_turned = turned;
        apply();
    }
    void apply()
    {
        ui::ViewController *root = m_window->rootViewController();
        if (!root)
            return;
        const QSize portrait = m_window->portraitSize();
        root->setGeometry(QRect(QPoint(0, 0), m_turned && m_window->isLandscape() ? portrait.transposed() : portrait));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Resize && m_turned)
            QMetaObject::invokeMethod(this, [this] { apply(); }, Qt::QueuedConnection);
        return false;
    }

private:
    ui::Window *m_window;
    bool m_turned = false;
};

} // namespace

QSize StockLandscapeScreen::landscapeSize()
{
    const QSize portrait = ui::Window::mainScreenBounds().size();
    return QSize(std::max(portrait.width(), portrait.height()), std::min(portrait.width(), portrait.height()));
}

bool StockLandscapeScreen::openTurned(ui::ViewController *screen)
{
    if (qobject_cast<StockLandscapeScreen *>(screen) && deviceIsPortrait())
        platform::DeviceOrientation::shared().setOrientation(platform::InterfaceOrientation::LandscapeLeft);
    return false;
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
    StackTurnKeeper::of(window)->setTurned(landscape);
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

QString StockLandscapeScreen::paramModel() const { return QuotationStock; }

QString StockLandscapeScreen::portraitScreenName() const { return QStringLiteral("StockViewController"); }

void StockLandscapeScreen::putPortraitParameters()
{
    putValueToParamDictionary(paramModel(), portraitPage(), QuotationScrollPageKey);
    putValueToParamDictionary(paramModel(), QStringLiteral("0"), NoGetParamerAgainKey);
}

void StockLandscapeScreen::goToPortrait()
{
    putPortraitParameters();
    disconnect(&platform::DeviceOrientation::shared(), nullptr, this, nullptr);
    turnStack(false);
    pageToOrBackWithName(portraitScreenName(), false);
}

void StockLandscapeScreen::showLandscapeKeyboard(QPointer<StockKeyboard> &keyboard, KeyboardSelectDelegate *delegate)
{
    if (!keyboard) {
        keyboard = StockKeyboard::createStockKeyboardForLandscapeWithMatchModel(0);
        keyboard->setDelegate(delegate);
        keyboard->setIsSpeakSkip(true);
        keyboard->setIsClickOkDimiss(true);
        keyboard->setQuick(false);
        keyboard->setPlate(false);
    }
    keyboard->showKeyboard();
}
