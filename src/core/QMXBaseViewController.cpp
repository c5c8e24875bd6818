/*
 * Gives screens their shared services: title bar styling, one reusable progress display, toasts,
 * the parameter cache, uploads of searched stock codes and a timed welcome overlay. Progress calls
 * run through ensureProgressHUD(), a placement and presentProgress(), with m_progressLoging
 * blocking a second start until the display is dismissed or reports that it is hidden. The cache,
 * the two installed hooks and the timing settings are process-wide, so a change made through one
 * screen is seen by the others. viewDidLoad() should run before a welcome overlay is built, as it
 * stores the screen bounds that size the overlay.
 */
#include "core/QMXBaseViewController.h"

#include "core/CommonUtil.h"
#include "core/MTADataStatistics.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXBaseTitleView.h"
#include "core/QMXCache.h"
#include "core/QMXNavigationController.h"
#include "core/QMXUser.h"
#include "core/RootController.h"
#include "core/Session.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/NavigationController.h"
#include "platform/Palette.h"
#include "platform/ProgressHud.h"
#include "platform/Toast.h"
#include "platform/View.h"

#include <QLabel>
#include <QTimer>

namespace {

// The status bar's height: the title bar starts below it.
constexpr int StatusBarSpace = ui::metrics::statusBarHeight;
constexpr int BarHeight = ui::metrics::navigationBarHeight;
// The title bar is found by this tag, so a bar carrying another tag keeps the look it already has.
constexpr int TitleBarTag = 5555;
constexpr int ToastMs = 1500;

const QString SaveQueryStockKey = QStringLiteral("SaveQueryStock");
const QString KeyboardJumpKey = QStringLiteral("isKeyboardJump");

// Read each time a progress display is presented, so a change applies from the next presentation
// and not to one already showing.
double g_progressSelfHideSeconds = 60.0;
double g_welcomeTimeScale = 1.0;
QMXBaseViewController::SaveQueryStockUploader g_saveQueryStockUploader;
QMXBaseViewController::KeyboardUpdater g_keyboardUpdater;

// Turns seconds into whole milliseconds at the current scale and never below 0: 1.1 seconds gives
// 1100 at scale 1.0 and 11 at scale 0.01.
int scaledMs(double seconds)
{
    return qMax(0, qRound(seconds * g_welcomeTimeScale * 1000.0));
}

// Cycles the three frames of the welcome overlay's loading animation, one a second.
class WelcomeLoadingView : public QLabel {
public:
    explicit WelcomeLoadingView(QWidget *parent) : QLabel(parent)
    {
        setObjectName(QStringLiteral("welcomeLoading"));
        setScaledContents(true);
        // Drawn before the timer starts, otherwise the label would stay blank for the whole first
        // interval.
        showFrame();
        // The scale is read once here; changing it later does not alter the pace of an animation
        // already running.
        m_timer.setInterval(scaledMs(1.0));
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // The index runs 0, 1, 2 and back to 0, so it always stays inside the three names in
            // showFrame().
            m_frame = (m_frame + 1) % 3;
            showFrame();
        });
        m_timer.start();
    }

private:
    void showFrame()
    {
        static const char *const frames[] = {"welcome_animation_first_frame", "welcome_animation_second_frame",
                                             "welcome_animation_third_frame"};
        const QString name = QLatin1String(frames[m_frame]);
        // Keeps the name readable from outside, since a pixmap does not tell which picture it came
        // from.
        setProperty("imageName", name);
        setPixmap(platform::Bundle::image(name, QSize(42, 14)));
    }

    int m_frame = 0;
    QTimer m_timer;
};

} // namespace

QMXBaseViewController::QMXBaseViewController(QWidget *parent) : ui::ViewController(parent) {}

QMXBaseViewController::~QMXBaseViewController()
{
    // The cache is shared, so the end of any screen drops this entry, whichever screen stored it.
    QMXCache::shareQMXCache().removeParamFromModelDictionary(ShowWelcomeImage, ShowWelcomeImage);
    // Cancelled while the screen is still whole: no callback can reach it from here on.
    removeAllQMXHttpRequest();
}

// ---- lifecycle ----

void QMXBaseViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    m_canDragBack = true;
    m_phoneRectScreen = ui::Window::mainScreenBounds();
    if (ui::Window *window = ui::Window::mainWindow()) {
        // In landscape the width and height are swapped and the origin is set to zero: bounds of
        // 320 x 568 become 568 x 320.
        if (window->isLandscape())
            m_phoneRectScreen = QRect(QPoint(0, 0), m_phoneRectScreen.size().transposed());
        window->statusBar()->setStyle(preferredStatusBarStyle());
    }
    applyTitleViewBackground();
}

// A picture name is used only when the bar is a QMXBaseTitleView; a plain widget, or a screen
// without a picture name, gets the grey palette colour instead.
void QMXBaseViewController::applyTitleViewBackground()
{
    QWidget *titleBar = ui::viewWithTag(this, TitleBarTag);
    // The search may answer the screen itself when it carries the tag; painting it would colour
    // the whole screen, so that case is left alone.
    if (!titleBar || titleBar == this)
        return;
    auto *titleView = qobject_cast<QMXBaseTitleView *>(titleBar);
    if (titleView && !m_titleViewBackgroundImageName.isEmpty()) {
        titleView->setBackgroundImageName(m_titleViewBackgroundImageName);
        return;
    }
    QPalette pal = titleBar->palette();
    pal.setColor(QPalette::Window, ui::colors::titleBarGrey);
    titleBar->setPalette(pal);
    // A child widget does not normally fill itself with its palette's window colour, so without
    // this the colour set above would not show.
    titleBar->setAutoFillBackground(true);
}

void QMXBaseViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    // The meta-object gives the class of the actual screen, not this base, provided that class
    // declares Q_OBJECT. viewWillDisappear() must use the same name so that begin and end match.
    MTADataStatistics::trackPageViewBegin(QLatin1String(metaObject()->className()));
}

void QMXBaseViewController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    MTADataStatistics::trackPageViewEnd(QLatin1String(metaObject()->className()));
}

// Refuses the gesture on the only page of a navigation stack, where there is nothing to go back
// to. A screen outside a navigation controller answers true.
bool QMXBaseViewController::gestureRecognizerShouldBegin() const
{
    ui::NavigationController *navigation = navigationController();
    return !(navigation && navigation->count() == 1);
}

// ---- progress display ----

void QMXBaseViewController::setProgressSelfHideSeconds(double seconds)
{
    // A negative time is stored as 0.
    g_progressSelfHideSeconds = qMax(0.0, seconds);
}

double QMXBaseViewController::progressSelfHideSeconds()
{
    return g_progressSelfHideSeconds;
}

ui::ProgressHud *QMXBaseViewController::getProgressHUD() const
{
    return m_progressHUD.data();
}

// Creates the display on first use and hands back the same one afterwards, so the hidden
// connection below is made once per display. The frame set here is only a starting one;
// placeProgress() normally replaces it.
ui::ProgressHud *QMXBaseViewController::ensureProgressHUD()
{
    if (m_progressHUD)
        return m_progressHUD;
    auto *hud = new ui::ProgressHud(this);
    hud->setObjectName(QStringLiteral("progressHUD"));
    QRect frame(0, BarHeight + StatusBarSpace, width(), height() - 2 * BarHeight - StatusBarSpace);
    frame.moveCenter(rect().center());
    hud->setGeometry(frame);
    // Whatever hid the display (the screen, or its own time-out), it no longer shows: later
    // progress calls must show it again.
    connect(hud, &ui::ProgressHud::hidden, this, [this] { m_progressLoging = false; });
    m_progressHUD = hud;
    return hud;
}

// Needs an existing display, so ensureProgressHUD() must have been called first. The frame and the
// background rectangle are set together to keep them the same.
void QMXBaseViewController::placeProgress(const QRect &frame)
{
    m_progressHUD->setGeometry(frame);
    m_progressHUD->setBackgroundRect(frame);
}

// Expects the display to exist and the caller to have checked m_progressLoging. The texts and the
// time-out are set before show(), so the display appears with its final content.
void QMXBaseViewController::presentProgress(const QString &labelText, const QString &detailsText)
{
    ui::ProgressHud *hud = m_progressHUD;
    hud->setMode(ui::ProgressHud::Mode::Indeterminate);
    hud->setLabelText(labelText);
    hud->setDetailsLabelText(detailsText);
    hud->setSelfHideTimeout(g_progressSelfHideSeconds);
    hud->show(true);
    m_progressLoging = true;
    // A welcome overlay has to stay on top of everything, so the progress display goes to the
    // front only when there is none.
    if (m_welcomeView)
        m_welcomeView->raise();
    else
        hud->raise();
}

// Ignored while a display is showing: the first caller's texts stay, and a single
// dismissProgress() ends it however many calls were made.
void QMXBaseViewController::showProgress(const QString &labelText, const QString &detailsText)
{
    if (m_progressLoging)
        return;
    ensureProgressHUD();
    const int w = width();
    const int h = height();
    // The bar height is taken off twice, for the title bar above and for an equal strip at the
    // bottom, which both stay uncovered.
    placeProgress(QRect(0, BarHeight + StatusBarSpace, w, h - 2 * BarHeight - StatusBarSpace));
    presentProgress(labelText, detailsText);
}

void QMXBaseViewController::showProgressDefaultText()
{
    showProgress(QString(), QString());
}

void QMXBaseViewController::showProgressDefaultTextSetProgressRange(int rangeType)
{
    if (m_progressLoging)
        return;
    ensureProgressHUD();
    const int w = width();
    const int h = height();
    // Range 1 covers the whole screen, 3 runs from below the status bar down to the bottom strip,
    // and 4 from below the title bar to the lower edge.
    switch (rangeType) {
    case 1:
        placeProgress(rect());
        break;
    case 3:
        placeProgress(QRect(0, StatusBarSpace, w, h - BarHeight - StatusBarSpace));
        break;
    case 4:
        placeProgress(QRect(0, BarHeight + StatusBarSpace, w, h - BarHeight - StatusBarSpace));
        break;
    // Other values place nothing: a new display keeps the frame from ensureProgressHUD(), a reused
    // one the frame of its last use.
    default:
        break;
    }
    presentProgress(QString(), QString());
}

void QMXBaseViewController::dismissProgress()
{
    if (m_progressLoging && m_progressHUD)
        m_progressHUD->hide(true);
    // Cleared at once instead of waiting for the hidden signal, so a progress call made right
    // after this one is not ignored.
    m_progressLoging = false;
}

void QMXBaseViewController::showProgressHUDCompleteMessage(const QString &labelText, const QString &detailsText,
                                                           const QString &imageName)
{
    // A separate display for each message: it leaves m_progressHUD and m_progressLoging alone, so
    // running progress is neither ended nor blocked by it.
    auto *hud = new ui::ProgressHud(this);
    hud->setObjectName(QStringLiteral("completionHUD"));
    QRect frame(0, BarHeight + StatusBarSpace, width(), height() - 2 * BarHeight - StatusBarSpace);
    hud->setGeometry(frame);
    hud->setBackgroundRect(frame);
    auto *picture = new QLabel;
    picture->setProperty("imageName", imageName);
    const QPixmap pixmap = platform::Bundle::image(imageName);
    picture->setPixmap(pixmap);
    // The label is sized in points, not pixels: a picture of 74 x 74 pixels at ratio 2 gives a
    // label of 37 x 37.
    picture->resize(pixmap.deviceIndependentSize().toSize());
    hud->setCustomView(picture);
    // Set before the early return, so that a display without texts also has it when it is hidden.
    hud->setRemoveFromSuperViewOnHide(true);
    if (labelText.isEmpty() && detailsText.isEmpty()) {
        hud->hide(false);
        return;
    }
    hud->setMode(ui::ProgressHud::Mode::CustomView);
    hud->setLabelText(labelText);
    hud->setDetailsLabelText(detailsText);
    hud->show(true);
    hud->hide(true, 2.0);
}

// ---- toasts ----

QWidget *QMXBaseViewController::mainView()
{
    // A rotated screen carries its own toasts. Otherwise they go on the root's navigation
    // controller, which outlasts a change of page, with mainNavigation() as the fallback when the
    // delegate, the root or its controller is missing.
    if (isRotation())
        return this;
    if (RootController *root = getRootController())
        if (ui::NavigationController *navigation = root->navigationController())
            return navigation;
    return mainNavigation();
}

void QMXBaseViewController::showToast(const QString &text)
{
    showToastInView(text, mainView());
}

void QMXBaseViewController::showToastCenter(const QString &text)
{
    showToastCenterInView(text, mainView());
}

void QMXBaseViewController::showToastOnTop(const QString &text)
{
    showToastOnTopInView(text, mainView());
}

void QMXBaseViewController::showToastInView(const QString &text, QWidget *view)
{
    ui::Toast::show(view, text, ui::Toast::Position::Bottom, ToastMs);
}

void QMXBaseViewController::showToastCenterInView(const QString &text, QWidget *view)
{
    ui::Toast::show(view, text, ui::Toast::Position::Center, ToastMs);
}

void QMXBaseViewController::showToastOnTopInView(const QString &text, QWidget *view)
{
    ui::Toast::show(view, text, ui::Toast::Position::Top, ToastMs);
}

void QMXBaseViewController::showToastWithGravity(const QString &text, int gravity, int durationMs)
{
    // Unlike mainView(), this starts from mainNavigation() and, when rotated, prefers the
    // delegate's landscape controller if there is one.
    QWidget *view = mainNavigation();
    if (isRotation())
        if (QMXAppDelegate *delegate = getQMXAppDelegate(); delegate && delegate->navLandscape())
            view = delegate->navLandscape();
    // Any gravity other than top or center ends up at the bottom.
    ui::Toast::Position position = ui::Toast::Position::Bottom;
    if (gravity == QMXToastGravityTop)
        position = ui::Toast::Position::Top;
    else if (gravity == QMXToastGravityCenter)
        position = ui::Toast::Position::Center;
    ui::Toast::show(view, text, position, durationMs);
}

void QMXBaseViewController::showLastRecordTextToast()
{
    showToast(QStringLiteral("已经是最后一条记录了哦！"));
}

void QMXBaseViewController::showConnectionMsgToastCenter(const QString &message)
{
    // A missing message can also arrive spelled out as a text, so those two spellings count as
    // empty and the user sees the general data error.
    if (message.isEmpty() || message == QLatin1String("null") || message == QLatin1String("(null)"))
        showToastCenter(QStringLiteral("数据错误"));
    else
        showToastCenter(message);
}

// ---- request failures ----

void QMXBaseViewController::httpBaseFalid()
{
    // The progress display goes first, so it does not stay up behind the failure toast.
    dismissProgress();
    showToast(QStringLiteral("获取数据失败，网络不给力!"));
}

// The quiet variant of httpBaseFalid(): progress ends, but the user is told nothing.
void QMXBaseViewController::httpBaseFalidWithLog()
{
    dismissProgress();
}

// ---- parameter cache ----

QVariant QMXBaseViewController::getModelDictionary(const QString &model) const
{
    return QMXCache::shareQMXCache().getCacheValueForKey(model);
}

QVariant QMXBaseViewController::getValueFromModelDictionary(const QString &model, const QString &key) const
{
    return QMXCache::shareQMXCache().getValueFromModelDictionary(model, key);
}

void QMXBaseViewController::putValueToParamDictionary(const QString &model, const QVariant &value, const QString &key)
{
    QMXCache::shareQMXCache().putValueToParamDictionary(model, value, key);
}

void QMXBaseViewController::putValueToParamDictionaryModel(const QString &model, const QVariantMap &dictionary)
{
    QMXCache::shareQMXCache().putValueToParamDictionaryModel(model, dictionary);
}

void QMXBaseViewController::removeParamFromModelDictionary(const QString &model, const QString &key)
{
    QMXCache::shareQMXCache().removeParamFromModelDictionary(model, key);
}

void QMXBaseViewController::removeModelDictionaryFromParamDictionary(const QString &model)
{
    // Removes the whole entry of the model, the one getModelDictionary() reads, whereas
    // removeParamFromModelDictionary() names a single key in it.
    QMXCache::shareQMXCache().removeCacheValueForKey(model);
}

int QMXBaseViewController::keyboardJumpValue() const
{
    // The value is kept as decimal text, as putKeyboardJumpValue() writes it; a text that is no
    // integer reads as 0.
    return QMXCache::shareQMXCache().getCacheValueForKey(KeyboardJumpKey).toString().toInt();
}

void QMXBaseViewController::putKeyboardJumpValue(int value)
{
    QMXCache::shareQMXCache().putCacheValue(QString::number(value), KeyboardJumpKey);
}

// ---- process-wide objects ----

QMXAppDelegate *QMXBaseViewController::getQMXAppDelegate() const
{
    return QMXAppDelegate::instance();
}

RootController *QMXBaseViewController::getRootController() const
{
    QMXAppDelegate *delegate = getQMXAppDelegate();
    return delegate ? delegate->rootController() : nullptr;
}

// Returns a bare pointer that does not keep the user alive and may be null: check it and use it at
// once instead of storing it.
const QMXUser *QMXBaseViewController::user() const
{
    return Session::current().user().get();
}

bool QMXBaseViewController::isRotation() const
{
    // Without a delegate or a root the screen counts as not rotated.
    RootController *root = getRootController();
    return root && root->isRotation();
}

// ---- widget links, background work ----

void QMXBaseViewController::widgetPageToWithParam(const QVariantMap &param)
{
    // A missing or non-numeric type converts to 0, so such a link is ignored as well.
    if (param.value(WidgetPageToTypeString).toInt() != 1)
        return;
    // Stored before either branch, so the code is already in the cache when the stock page is
    // refreshed or opened.
    putValueToParamDictionary(QuotationStock, param.value(QStringLiteral("fdm")), QStringLiteral("fullcode"));
    // Compares the exact class name: a stock screen already in front refreshes in place, while a
    // subclass with its own Q_OBJECT would take the navigation branch.
    if (QLatin1String(metaObject()->className()) == QLatin1String("StockViewController"))
        getSelfFullcodeWithParmer(true);
    else
        pageToOrBackWithName(QStringLiteral("StockViewController"));
}

void QMXBaseViewController::didEnterBackgroundForAllView()
{
    // Both calls do nothing when their hook is not installed, so this can run on any screen.
    updateSaveQueryStockToServer();
    updateKeyboardData();
}

// ---- saved stock searches ----

void QMXBaseViewController::setSaveQueryStockUploader(SaveQueryStockUploader uploader)
{
    g_saveQueryStockUploader = std::move(uploader);
}

bool QMXBaseViewController::hasSaveQueryStockUploader()
{
    return bool(g_saveQueryStockUploader);
}

// Appends the code to a comma-separated text in the cache; an empty code is ignored and repeated
// codes are kept.
void QMXBaseViewController::saveQueryStock(const QString &fullcode)
{
    if (fullcode.isEmpty())
        return;
    QMXCache &cache = QMXCache::shareQMXCache();
    QString saved = cache.getCacheValueForKey(SaveQueryStockKey).toString();
    if (!saved.isEmpty())
        saved += QLatin1Char(',');
    saved += fullcode;
    cache.putCacheValue(saved, SaveQueryStockKey);
    // The limit counts characters, not codes: "sh600000" alone has 8 and waits, while
    // "sh600000,sz000001" has 17 and starts an upload.
    if (saved.size() > 15)
        updateSaveQueryStockToServer();
}

void QMXBaseViewController::updateSaveQueryStockToServer()
{
    const QString saved = QMXCache::shareQMXCache().getCacheValueForKey(SaveQueryStockKey).toString();
    if (saved.isEmpty() || !g_saveQueryStockUploader)
        return;
    // The searches belong to a user: without one they wait for the next upload.
    const QMXUser *current = user();
    if (!current || current->userId.isEmpty())
        return;
    // The uploader receives the codes, a colon and the user id, for example
    // "sh600000,sz000001:42".
    const QString text = saved + QLatin1Char(':') + current->userId;
    // The callback holds a copy of the sent text and not the screen, so it can still run correctly
    // after the screen is gone. A failed upload leaves the cache as it is, and the codes go out
    // again with the next one.
    g_saveQueryStockUploader(this, text, [saved](bool ok) {
        if (!ok)
            return;
        // Forget what was sent; searches recorded while the upload ran stay for the next one.
        QMXCache &cache = QMXCache::shareQMXCache();
        QString now = cache.getCacheValueForKey(SaveQueryStockKey).toString();
        // With "A,B" sent and "A,B,C" cached by now, removing the prefix leaves ",C" and then "C".
        // A text that no longer starts with what was sent is kept whole.
        if (now.startsWith(saved)) {
            now.remove(0, saved.size());
            if (now.startsWith(QLatin1Char(',')))
                now.remove(0, 1);
        }
        cache.putCacheValue(now, SaveQueryStockKey);
    });
}

// ---- stock-list update ----

void QMXBaseViewController::setKeyboardUpdater(KeyboardUpdater updater)
{
    // An empty function switches the update off, because updateKeyboardData() tests the hook
    // before calling it.
    g_keyboardUpdater = std::move(updater);
}

bool QMXBaseViewController::hasKeyboardUpdater()
{
    return bool(g_keyboardUpdater);
}

void QMXBaseViewController::updateKeyboardData()
{
    if (g_keyboardUpdater)
        g_keyboardUpdater(this);
}

// ---- welcome overlays ----

void QMXBaseViewController::setWelcomeTimeScale(double scale)
{
    // Kept above zero: the loading animation ticks at this scale.
    g_welcomeTimeScale = qMax(0.01, scale);
}

// Types 1 to 8 have their own picture; any other number, 0 and negatives included, gets the
// investor one.
QString QMXBaseViewController::welcomeImageNameForType(int type)
{
    switch (type) {
    case 1: return QStringLiteral("KLineArena_welcome");
    case 2: return QStringLiteral("Roraduro_welcome");
    case 3: return QStringLiteral("Stockpk_welcome");
    case 4: return QStringLiteral("StockTeamPK_welcome");
    case 5: return QStringLiteral("Divarazu_welcome");
    case 6: return QStringLiteral("ZuqStockGroup_welcome");
    case 7: return QStringLiteral("StockTalk_welcome");
    case 8: return QStringLiteral("Grapevine_welcome");
    default: return QStringLiteral("investor_welcome");
    }
}

void QMXBaseViewController::showWelcomeImageWithType(int type)
{
    createWelcomeView(welcomeImageNameForType(type), type);
}

void QMXBaseViewController::createWelcomeView(const QString &imageName, int type)
{
    // Only one overlay exists at a time, so an earlier one is taken down before its pointer is
    // overwritten.
    removeWelcomeViewn();
    // The stored bounds are not valid until viewDidLoad() has set them; before that the main
    // screen is asked directly.
    const QRect screen = m_phoneRectScreen.isValid() ? m_phoneRectScreen : ui::Window::mainScreenBounds();
    const bool landscape = type == 1;
    // Type 1 is laid out in landscape, taking the longer side as its width whichever way the
    // bounds are stored: 320 x 568 gives 568 x 320. Other types are 320 wide and as high as the
    // screen.
    const QSize size = landscape ? QSize(qMax(screen.width(), screen.height()), 320) : QSize(320, screen.height());

    auto *overlay = new QWidget(this);
    overlay->setObjectName(QStringLiteral("welcomeView"));
    overlay->setGeometry(QRect(QPoint(0, 0), size));

    auto *picture = new QLabel(overlay);
    picture->setObjectName(QStringLiteral("welcomeImage"));
    picture->setScaledContents(true);
    picture->setGeometry(overlay->rect());
    const bool retina = devicePixelRatioF() > 1.5;
    // A jpg file is tried first, with the @2x name on dense screens; when the bundle has no such
    // path, the picture is looked up by its plain name.
    const QString file = platform::Bundle::path(imageName + (retina ? QStringLiteral("@2x") : QString()),
                                                QStringLiteral("jpg"));
    const QPixmap pixmap = file.isEmpty() ? platform::Bundle::image(imageName, size) : QPixmap(file);
    picture->setPixmap(pixmap);
    picture->setProperty("imageName", imageName);

    auto *loading = new WelcomeLoadingView(overlay);
    // In portrait, x 139 centres the 42-point animation in the 320-point overlay (139 + 21 = 160),
    // and screens higher than 480 points place it lower.
    if (landscape)
        loading->setGeometry((size.width() - 14) / 2, 290, 42, 14);
    else
        loading->setGeometry(139, screen.height() > 480 ? 410 : 320, 42, 14);

    overlay->show();
    overlay->raise();
    m_welcomeView = overlay;

    QPointer<QWidget> guard(overlay);
    // At scale 1.0 the overlay stands for 2.0 seconds, then fades, and is removed 1.1 seconds
    // after the fade began, about 3.1 seconds in all. Using the overlay as the timer's context
    // drops the timer if the overlay is deleted first.
    QTimer::singleShot(scaledMs(2.0), overlay, [this, guard] {
        ui::animate(g_welcomeTimeScale * 1.0, [guard] {
            if (guard)
                ui::setAlpha(guard, 0.0);
        });
        // Slightly longer than the 1.0 given to the fade, so the overlay is not taken away before
        // the fade has ended.
        QTimer::singleShot(scaledMs(1.1), guard, [this, guard] {
            // The overlay may have been removed or replaced in the meantime; the comparison keeps
            // this timer from taking down a newer one.
            if (guard && m_welcomeView == guard)
                removeWelcomeViewn();
        });
    });
}

void QMXBaseViewController::removeWelcomeViewn()
{
    if (!m_welcomeView)
        return;
    QWidget *overlay = m_welcomeView;
    // The pointer is cleared before the deletion, so presentProgress() and a repeated call no
    // longer see this overlay.
    m_welcomeView = nullptr;
    overlay->hide();
    // Deletion waits for the event loop because this can be called from a timer tied to the
    // overlay itself; hide() above makes it vanish at once.
    overlay->deleteLater();
}

// ---- text measuring ----

QSizeF QMXBaseViewController::getPerfectSizeByText(const QString &text, double fontSize, double width) const
{
    return CommonUtil::getPerfectSizeByText(text, fontSize, width);
}
