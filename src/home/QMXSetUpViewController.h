#pragma once

#include "core/QMXBaseViewController.h"
#include "platform/AlertView.h"
#include "toolkit/PicScalingFocus.h"
#include "toolkit/QMXZoomingImageView.h"

#include <QPointer>

class QLabel;
class QMXHeadView;
class QPushButton;
class QTimer;

namespace ui {
class AlertView;
class ScrollView;
} // namespace ui

// The settings: the signed-in user's avatar and name over a column of rows (tags 500 to 507:
// profile, accounts, password, cache, about, the widget's stocks, feedback, rating) and "退出登录".
//
// The cache row shows the size of the program's file area (Documents/qmx), counted on a worker
// thread when the screen loads: -1 until the count is in, or when there is no such folder, and
// then the row does nothing. Clearing asks first, then deletes and re-creates the folder and the
// loose pictures and voices of the documents folder on a worker (programcache), and reports
// "清除缓存成功". Results come back to the main thread and reach only a screen that still lives.
//
// Logout: with a push token the server is told first ("user/push" "logout"); whatever it answers,
// and also when the request fails (nobody stays signed in while offline), the local logout follows:
// the quote socket closes, the stored login goes (LoginBase::logout: the watch list of the cache,
// the USER rows with their keychain secrets, the session), the widget's stocks leave the shared
// suite, the stack returns to its root, the component list is marked for reload
// ("AppMarketModel"/"needUpdate") and the login index opens.
class QMXSetUpViewController : public QMXBaseViewController, public PicScalingFocusDelegate {
    Q_OBJECT
public:
    enum RowTag {
        ProfileRow = 500,
        AccountsRow,
        PasswordRow,
        CacheRow,
        AboutRow,
        WidgetRow,
        FeedbackRow,
        RateRow,
    };
    static constexpr int kScrollTag = 254;
    static constexpr int kContentTag = 255;
    // The row groups: the widget row's group and the two below it.
    static constexpr int kWidgetGroupTag = 3;
    static constexpr int kFeedbackGroupTag = 4;
    static constexpr int kRateGroupTag = 5;
    static constexpr int kHighlightClearMs = 200;

    static inline const QString ClearTitle = QStringLiteral("清除缓存");
    static inline const QString ClearMessage =
        QStringLiteral("清除缓存后,溪石港上所有的头像、图片和语音等要重新下载,是否清除?");
    static inline const QString ClearButton = QStringLiteral("清除");
    static inline const QString ClearingDetail = QStringLiteral("正在清除中......");
    static inline const QString ClearedText = QStringLiteral("清除缓存成功");
    static inline const QString LogoutTitle = QStringLiteral("正在注销用户登录..");
    static inline const QString LogoutDetail = QStringLiteral("请稍后..");

    explicit QMXSetUpViewController(QWidget *parent = nullptr);
    ~QMXSetUpViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // ---- actions (public so that tests drive them) ----
    void rowTapped(int tag);
    void clearCacheAction();
    void startClearing();
    void rateAction();
    void logoutAction();
    void logoutFinished();
    void logoutFailed();
    void localLogout();
    void backAction();

    // The count's result, on the main thread (bytes; -1 without the folder).
    void cacheCounted(double megabytes);
    void cacheCleared();

    double cacheSize() const { return m_cacheSize; }
    QLabel *cacheLabel() const { return m_cacheLabel; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QMXHeadView *headView() const { return m_headView; }
    QPushButton *logoutButton() const { return m_logoutButton; }
    ui::AlertView *clearAlert() const { return m_clearAlert; }
    PicScalingFocus *picScalingFocus() const { return m_picScalingFocus; }
    bool isCounting() const { return m_counting; }
    bool isClearing() const { return m_clearing; }
    QWidget *row(int tag) const;
    // The address "给我们评分" opens (OpenApiSettings' store page).
    static QString storeAddress();

    // ---- avatar zoom ----
    QImage picScalingFocusOnTouchPic(PicScalingFocus *focus, QWidget *view) override;
    void picScalingFocusDownloadFile(PicScalingFocus *focus, const QVariant &argument) override;
    void focusManagerUninstall() override;

private:
    void buildRows(QWidget *content);
    void showUser();
    void startCount();

    ui::ScrollView *m_scrollView = nullptr;
    QWidget *m_contentView = nullptr;
    QMXHeadView *m_headView = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_cacheLabel = nullptr;
    QPushButton *m_logoutButton = nullptr;
    PicScalingFocus *m_picScalingFocus = nullptr;
    QPointer<ui::AlertView> m_clearAlert;
    double m_cacheSize = -1;
    bool m_counting = false;
    bool m_clearing = false;
};
