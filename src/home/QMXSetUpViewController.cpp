/*
 * Builds the settings screen and carries out what its rows ask for: opening other screens by name,
 * counting and clearing the file cache, opening the store page and signing out. Rows are known by
 * tag, and a tap on any of them ends in rowTapped(), which picks the action. Cache work runs on a
 * pool thread and returns to the UI thread through a queued call, holding the screen only weakly
 * because it may be closed meanwhile. Signing out ends in localLogout(), whether or not the server
 * could be told.
 */
#include "home/QMXSetUpViewController.h"

#include "account/LoginBase.h"
#include "account/ProfileTitleBar.h"
#include "core/CommonUtil.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXUser.h"
#include "core/RootController.h"
#include "home/HomeClientInfo.h"
#include "home/ProgramCache.h"
#include "home/WidgetSuite.h"
#include "net/NetWorkManage.h"
#include "net/OpenApiSettings.h"
#include "net/QMXHttpError.h"
#include "platform/AlertView.h"
#include "platform/Fonts.h"
#include "platform/NavigationController.h"
#include "platform/Palette.h"
#include "platform/ScrollView.h"
#include "platform/Services.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <functional>

Q_LOGGING_CATEGORY(lcSettings, "qmx.home.settings")

namespace {

constexpr int kRowHeight = 44;
constexpr int kGroupGap = 12;
constexpr QColor kLogoutRed(214, 66, 56);
constexpr QColor kLogoutRedPressed(180, 50, 42);

// A settings row: white, grey while a finger is on it. A tap that ends inside clears the grey
// 0.2 s later (so the press is seen); leaving the row or a cancelled touch clears it at once.
class SettingsRow : public QWidget {
public:
    SettingsRow(const QString &title, int tag, QWidget *parent, std::function<void()> tapped)
        : QWidget(parent), m_tapped(std::move(tapped))
    {
        ui::setTag(this, tag);
        setObjectName(QStringLiteral("row%1").arg(tag));
        setAutoFillBackground(true);
        paint(ui::colors::cellBackground);
        auto *label = new QLabel(title, this);
        label->setObjectName(QStringLiteral("title"));
        label->setFont(ui::systemFont(16));
        ui::setTextColor(label, ui::colors::textPrimary);
        label->setGeometry(ui::metrics::cellMargin, 0, 200, kRowHeight);
        // The labels let mouse events through so that the row itself receives the press, wherever
        // on it the finger lands.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *arrow = new QLabel(QStringLiteral("›"), this);
        arrow->setFont(ui::systemFont(22));
        ui::setTextColor(arrow, ui::colors::disclosureText);
        arrow->setGeometry(ui::metrics::screenWidth - 24, 0, 14, kRowHeight);
        arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_clear.setSingleShot(true);
        m_clear.setInterval(QMXSetUpViewController::kHighlightClearMs);
        QObject::connect(&m_clear, &QTimer::timeout, this, [this] { paint(ui::colors::cellBackground); });
    }

    bool isHighlighted() const { return m_highlighted; }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // A timer still running from the tap before would wipe the grey of this new press.
        m_clear.stop();
        m_inside = true;
        paint(ui::colors::cellHighlight);
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        // Once dragged out, the press is lost: m_inside is set only by a new press, so coming back
        // and letting go does not count as a tap.
        if (m_inside && !rect().contains(event->position().toPoint())) {
            m_inside = false; // dragged out
            paint(ui::colors::cellBackground);
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        const bool inside = m_inside && rect().contains(event->position().toPoint());
        m_inside = false;
        if (!inside) {
            paint(ui::colors::cellBackground);
            return;
        }
        // The timer starts before the handler is called and nothing of the row is touched
        // afterwards, since the handler may bring up another screen.
        m_clear.start();
        if (m_tapped)
            m_tapped();
    }
    void leaveEvent(QEvent *event) override
    {
        // After a finished tap m_inside is already false, so leaving the row then does not cut the
        // 0.2 s short.
        if (m_inside) {
            m_inside = false;
            paint(ui::colors::cellBackground);
        }
        QWidget::leaveEvent(event);
    }

private:
    void paint(const QColor &color)
    {
        // The flag is derived from the colour, so it cannot disagree with the fill: any colour but
        // the cell background counts as highlighted.
        m_highlighted = color != ui::colors::cellBackground;
        QPalette pal = palette();
        pal.setColor(QPalette::Window, color);
        setPalette(pal);
    }

    std::function<void()> m_tapped;
    QTimer m_clear;
    bool m_inside = false;
    bool m_highlighted = false;
};

// Makes a full-width block for `rows` rows of 44 points, so 3 rows give 132; buildRows() adds that
// height to its running y. Tag 0 means that no tag is set.
QWidget *group(QWidget *parent, int y, int rows, int tag)
{
    auto *g = new QWidget(parent);
    if (tag)
        ui::setTag(g, tag);
    g->setGeometry(0, y, ui::metrics::screenWidth, rows * kRowHeight);
    return g;
}

// The line between two rows of a group, painted (the rows' own fill would hide a palette fill).
class RowRule : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), ui::colors::separator); }
};

void addRule(QWidget *parent, int y)
{
    auto *line = new RowRule(parent);
    line->setGeometry(ui::metrics::cellMargin, y, ui::metrics::screenWidth - ui::metrics::cellMargin, 1);
    line->raise();
}

} // namespace

QMXSetUpViewController::QMXSetUpViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    resize(ui::metrics::screenWidth, ui::Window::mainScreenBounds().height());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::groupedTableBackground);
    setPalette(pal);
    const ProfileTitleBar bar = ProfileTitleBar::create(this, QStringLiteral("设置"), QString(), QStringLiteral("unused"));
    bar.right->hide();
    connect(bar.back, &QPushButton::clicked, this, [this] { backAction(); });

    const int top = ui::metrics::titleBarHeight;
    m_scrollView = new ui::ScrollView(this);
    ui::setTag(m_scrollView, kScrollTag);
    m_scrollView->setGeometry(0, top, ui::metrics::screenWidth, height() - top);
    m_contentView = new QWidget(m_scrollView->contentView());
    ui::setTag(m_contentView, kContentTag);
    // m_contentView must be set before this call, because buildRows() looks up the cache row
    // through row(), which searches m_contentView. The scroll range and the avatar's zoom come
    // after it, as they need the final height and m_headView.
    buildRows(m_contentView);
    m_scrollView->setContentSize(m_contentView->size());

    m_picScalingFocus = new PicScalingFocus(this);
    m_picScalingFocus->setDelegate(this);
    m_picScalingFocus->focusManager()->installOnView(m_headView);
}

QMXSetUpViewController::~QMXSetUpViewController()
{
    // Clears the back pointer so that the focus object cannot call into a screen whose own part is
    // already destroyed.
    if (m_picScalingFocus)
        m_picScalingFocus->setDelegate(nullptr);
}

// Lays everything out from top to bottom with a running y. The header ends at 12 + 80 = 92, the
// groups start at 104, 248, 348, 404 and 448, the logout key sits at 516 and the content ends up
// 590 high. Each start is derived from the one before, so a group added or resized moves all that
// follows.
void QMXSetUpViewController::buildRows(QWidget *content)
{
    const int w = ui::metrics::screenWidth;
    // The user: avatar and name on a white band.
    auto *header = new QWidget(content);
    header->setObjectName(QStringLiteral("userHeader"));
    header->setAutoFillBackground(true);
    QPalette pal = header->palette();
    pal.setColor(QPalette::Window, ui::colors::cellBackground);
    header->setPalette(pal);
    header->setGeometry(0, kGroupGap, w, 80);
    m_headView = new QMXHeadView(QRect(15, 10, 60, 60), header);
    m_headView->setObjectName(QStringLiteral("headView"));
    m_nameLabel = new QLabel(header);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setFont(ui::systemFont(18, true));
    ui::setTextColor(m_nameLabel, ui::colors::textPrimary);
    m_nameLabel->setGeometry(90, 10, w - 105, 60);

    int y = kGroupGap + 80 + kGroupGap;
    // Places a group's rows in steps of 44. From the second row on, the topmost point belongs to
    // the rule and the row is 43 high: the second has its rule at 44 and starts at 45, the third
    // has its rule at 88 and runs from 89 to 132, which fills a group of three exactly.
    const auto rows = [this](QWidget *g, const QList<std::pair<int, QString>> &list) {
        int ry = 0;
        for (const auto &[tag, title] : list) {
            if (ry > 0)
                addRule(g, ry);
            // The tag is copied because a lambda cannot capture a structured binding before C++20,
            // and the list itself is gone by the time of a tap.
            const int t = tag;
            auto *r = new SettingsRow(title, t, g, [this, t] { rowTapped(t); });
            r->setGeometry(0, ry + (ry > 0 ? 1 : 0), ui::metrics::screenWidth, kRowHeight - (ry > 0 ? 1 : 0));
            ry += kRowHeight;
        }
    };
    QWidget *account = group(content, y, 3, 0);
    rows(account, {{ProfileRow, QStringLiteral("编辑个人资料")},
                   {AccountsRow, QStringLiteral("账号绑定")},
                   {PasswordRow, QStringLiteral("修改密码")}});
    y += account->height() + kGroupGap;
    QWidget *app = group(content, y, 2, 0);
    rows(app, {{CacheRow, QStringLiteral("清除缓存")}, {AboutRow, QStringLiteral("关于溪石港")}});
    // row() finds the cache row only after the call above has created it. The label ends at w -
    // 30, left of the arrow at w - 24, and lets presses through to the row.
    m_cacheLabel = new QLabel(QStringLiteral("计算中…"), row(CacheRow));
    m_cacheLabel->setObjectName(QStringLiteral("cacheLabel"));
    m_cacheLabel->setFont(ui::systemFont(14));
    m_cacheLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui::setTextColor(m_cacheLabel, ui::colors::cellDetailText);
    m_cacheLabel->setGeometry(w - 134, 0, 104, kRowHeight);
    m_cacheLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    y += app->height() + kGroupGap;
    // The widget's stocks have a row of their own: the quote widget exists on every desktop.
    QWidget *widget = group(content, y, 1, kWidgetGroupTag);
    rows(widget, {{WidgetRow, QStringLiteral("小部件股票")}});
    y += widget->height() + kGroupGap;
    QWidget *feedback = group(content, y, 1, kFeedbackGroupTag);
    rows(feedback, {{FeedbackRow, QStringLiteral("意见反馈")}});
    y += feedback->height();
    // No gap is added before this group, so it looks like a second row under the feedback one. The
    // rule at its top stands in for the line the `rows` lambda would draw, and the row is again 43
    // high.
    QWidget *rate = group(content, y, 1, kRateGroupTag);
    addRule(rate, 0);
    auto *rateRow = new SettingsRow(QStringLiteral("给我们评分"), RateRow, rate, [this] { rowTapped(RateRow); });
    rateRow->setGeometry(0, 1, w, kRowHeight - 1);
    y += rate->height() + 24;

    m_logoutButton = new QPushButton(QStringLiteral("退出登录"), content);
    m_logoutButton->setObjectName(QStringLiteral("logoutButton"));
    m_logoutButton->setFont(ui::systemFont(17));
    m_logoutButton->setGeometry(15, y, w - 30, 44);
    m_logoutButton->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:%2;border:none;border-radius:4px;}"
                                                 "QPushButton:pressed{background:%3;}")
                                      .arg(ui::colors::css(ui::colors::white), ui::colors::css(kLogoutRed),
                                           ui::colors::css(kLogoutRedPressed)));
    CommonUtil::viewMasksToBounds(m_logoutButton, QColor(), 4);
    connect(m_logoutButton, &QPushButton::clicked, this, [this] { logoutAction(); });
    y += 44 + 30;
    content->setGeometry(0, 0, w, y);
}

QWidget *QMXSetUpViewController::row(int tag) const { return ui::viewWithTag(m_contentView, tag); }

void QMXSetUpViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(true);
    showUser();
    startCount();
}

void QMXSetUpViewController::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    // The profile screen may have changed the name or the avatar meanwhile.
    showUser();
}

void QMXSetUpViewController::showUser()
{
    const QMXUser *u = user();
    m_nameLabel->setText(u ? u->name : QString());
    m_headView->showImageViewWithUserInfo(u, false, true);
}

// ---- the cache -----------------------------------------------------------------------------

void QMXSetUpViewController::startCount()
{
    // -1 stands for a size not known yet and keeps clearCacheAction() from doing anything until
    // the count is in.
    m_cacheSize = -1;
    m_counting = true;
    const QString folder = CommonUtil::TTPathForDocumentsResource(QStringLiteral("qmx"));
    QPointer<QMXSetUpViewController> self(this);
    QThreadPool::globalInstance()->start([self, folder] {
        const double megabytes = programcache::folderMegabytes(folder);
        // The result is posted to qApp, which does not depend on the screen being alive. The
        // QPointer is tested there, on the UI thread, where widgets live and are destroyed, so the
        // screen cannot vanish between the test and the call.
        QMetaObject::invokeMethod(qApp, [self, megabytes] {
            if (self)
                self->cacheCounted(megabytes);
        }, Qt::QueuedConnection);
    });
}

void QMXSetUpViewController::cacheCounted(double megabytes)
{
    m_counting = false;
    // Without the folder nothing changes: the size stays -1 and the label keeps its text.
    if (megabytes < 0)
        return;
    m_cacheSize = megabytes;
    // The label shows whole megabytes, rounded: 3500000 bytes are about 3.34 and appear as "3MB".
    m_cacheLabel->setText(programcache::sizeLabel(megabytes));
}

void QMXSetUpViewController::clearCacheAction()
{
    // While the size is unknown, or when the folder was missing, a tap does nothing. The second
    // test keeps repeated taps from stacking one alert on another.
    if (m_cacheSize < 0 || m_clearAlert)
        return;
    auto *alert = new ui::AlertView(ClearTitle, ClearMessage, QStringLiteral("取消"), {ClearButton});
    alert->setClickedCallback([self = QPointer<QMXSetUpViewController>(this)](ui::AlertView &a, int index) {
        // Any button but cancel confirms. The weak pointer covers an alert answered after the
        // screen has gone.
        if (self && index != a.cancelButtonIndex())
            self->startClearing();
    });
    m_clearAlert = alert;
    alert->show();
}

void QMXSetUpViewController::startClearing()
{
    // Set here and reset in cacheCleared(), both on the UI thread, so the flag needs no lock to
    // keep a second clearing from starting beside the first.
    if (m_clearing)
        return;
    m_clearing = true;
    showProgress(ClearTitle, ClearingDetail);
    const QString documents = CommonUtil::documentsPath();
    const QString folder = CommonUtil::TTPathForDocumentsResource(QStringLiteral("qmx"));
    QPointer<QMXSetUpViewController> self(this);
    // The deletion runs to its end even if the screen is closed meanwhile. The log line is still
    // written then; only the report to the screen is dropped.
    QThreadPool::globalInstance()->start([self, documents, folder] {
        const QStringList removed = programcache::clear(documents, folder);
        QMetaObject::invokeMethod(qApp, [self, count = removed.size()] {
            qCInfo(lcSettings) << "cache cleared;" << count << "loose files removed";
            if (self)
                self->cacheCleared();
        }, Qt::QueuedConnection);
    });
}

void QMXSetUpViewController::cacheCleared()
{
    m_clearing = false;
    dismissProgress();
    showToast(ClearedText);
    // The stored size stays: clearing may start again at once.
    m_cacheLabel->setText(programcache::sizeLabel(0));
}

// ---- rows ----------------------------------------------------------------------------------

void QMXSetUpViewController::rowTapped(int tag)
{
    // The tags come from the closures made in buildRows(). The cache and rating rows are handled
    // by this class, the others open a screen by its name, and an unknown tag does nothing.
    switch (tag) {
    case ProfileRow:
        pageToOrBackWithName(QStringLiteral("MyHomeViewController"));
        break;
    case AccountsRow:
        pageToOrBackWithName(QStringLiteral("ManageAccount"));
        break;
    case PasswordRow:
        pageToOrBackWithName(QStringLiteral("ModifyPassword"));
        break;
    case CacheRow:
        clearCacheAction();
        break;
    case AboutRow:
        pageToOrBackWithName(QStringLiteral("AboutUsViewController"));
        break;
    case WidgetRow:
        pageToOrBackWithName(QStringLiteral("WidgetStockSetUpViewController"));
        break;
    case FeedbackRow:
        pageToOrBackWithName(QStringLiteral("FeedbackListController"));
        break;
    case RateRow:
        rateAction();
        break;
    default:
        break;
    }
}

QString QMXSetUpViewController::storeAddress()
{
    const OpenApiSettings settings = OpenApiSettings::current();
    QString address = settings.appStoreUrl;
    // Each "%1" in the configured address gives way to the store id, escaped so that its
    // characters cannot alter the address's structure: "a b&c" goes in as "a%20b%26c". An address
    // without the marker stays as it is.
    address.replace(QStringLiteral("%1"), QString::fromLatin1(QUrl::toPercentEncoding(settings.appStoreId)));
    return address;
}

void QMXSetUpViewController::rateAction()
{
    const QString address = storeAddress();
    if (!HomeClientInfo::isOpenableLink(address)) {
        qCWarning(lcSettings) << "the store address is not a web address; nothing opened";
        return;
    }
    platform::Services::urlOpener().openUrl(QUrl(address));
}

// ---- avatar zoom ---------------------------------------------------------------------------

QImage QMXSetUpViewController::picScalingFocusOnTouchPic(PicScalingFocus *focus, QWidget *)
{
    // Swipe-back stays locked until focusManagerUninstall() frees it, so a drag during the zoom
    // does not also leave the screen.
    setCanDragBack(false);
    const QMXUser *u = user();
    if (u && !u->maxHeadUrl.isEmpty())
        focus->setPicPath(u->maxHeadUrl);
    // The picture already on show is handed back at once; the address of the larger one is passed
    // on only when the user has one.
    return m_headView->imageView()->image();
}

void QMXSetUpViewController::picScalingFocusDownloadFile(PicScalingFocus *focus, const QVariant &)
{
    const QMXUser *u = user();
    if (u && !u->maxHeadUrl.isEmpty())
        focus->loadImageWithURL(u->maxHeadUrl);
}

void QMXSetUpViewController::focusManagerUninstall() { setCanDragBack(true); }

// ---- logout --------------------------------------------------------------------------------

void QMXSetUpViewController::logoutAction()
{
    QMXAppDelegate *delegate = getQMXAppDelegate();
    const QString token = delegate ? delegate->pushToken() : QString();
    const QMXUser *u = user();
    // Without a token or a user there is nothing to sign off at the server, so the local part runs
    // at once, with no progress panel and no locked swipe-back.
    if (token.isEmpty() || !u) {
        localLogout();
        return;
    }
    showProgress(LogoutTitle, LogoutDetail);
    setCanDragBack(false);
    // The request is made before localLogout(), since it needs the user's id and the push token.
    // Success and failure both take down the progress panel, free swipe-back and sign out locally.
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->reqPushToken(
        this, QStringLiteral("logout"), u->userId, token, [this](const QVariant &) { logoutFinished(); },
        [this](const QMXHttpError &) { logoutFailed(); });
    // A null request is handled as a failure, so that the panel and the lock do not wait for a
    // callback in that case.
    if (!sent)
        logoutFailed();
}

void QMXSetUpViewController::logoutFinished()
{
    dismissProgress();
    setCanDragBack(true);
    // Whatever the server says: the user asked to leave.
    localLogout();
}

void QMXSetUpViewController::logoutFailed()
{
    dismissProgress();
    setCanDragBack(true);
    // The server keeps sending pushes to this device until the next sign-in uploads the token
    // again; staying signed in while offline would be worse.
    qCInfo(lcSettings) << "the logout request failed; signing out locally";
    localLogout();
}

// The one place where the session ends, reached directly, after the server's reply or after a
// failed request. Signing out and clearing the stored entry come before the navigation, and the
// login screen is opened last, once the other screens have been popped down to the root.
void QMXSetUpViewController::localLogout()
{
    if (RootController *root = getRootController())
        root->sleepApplication();
    LoginBase().logout();
    platform::SharedDefaults &suite = platform::SharedDefaults::shared();
    // The entry sits in the shared defaults and is removed here so that it does not carry over to
    // whoever signs in next.
    suite.remove(QLatin1String(widgetsuite::kUserFullcodes));
    suite.synchronize();
    if (ui::NavigationController *navigation = mainNavigation())
        navigation->popToRootViewController(false);
    // Stored before the page change so that the value is in place when the login screen is opened.
    putValueToParamDictionary(QStringLiteral("AppMarketModel"), true, QStringLiteral("needUpdate"));
    pageToViewControllerForName(QStringLiteral("LoginIndexController"));
}

void QMXSetUpViewController::backAction() { goBack(); }
