#pragma once

// The bound-accounts screen: the account the user is signed in with, then the three other kinds
// with their binding state. A bound kind is released after a confirmation; a missing kind is bound
// through that kind's own authorisation (the phone through BindingPhone). The settings screen opens
// it by class name.
//
// The list: the server's records in the server's order, then each kind it did not list, in the
// fixed order phone, Sina Weibo, QQ, WeChat; the kind the user signs in with is taken out as the
// first row. An empty list shows no row at all. A list the server refuses ("success" false) keeps
// the rows shown and says why.
//
// Binding Sina Weibo, QQ or WeChat: the bind ("bindAccount") with the identity and token the flow
// hands back (the signed-in user's record is never changed), then the display name from that
// service, which is written into the row and sent to the server ("updateAccount", with the same
// token as the bind); a successful bind asks for the list again. A confirmed release turns the row
// unbound without asking for the list.
//
// Names from the server and the services are shown as plain text.
#include "account/ManageAccountModel.h"
#include "account/SinaWeiboLogin.h"
#include "account/TencentQQLogin.h"
#include "account/WeiXinLogin.h"
#include "core/QMXBaseViewController.h"
#include "platform/TableView.h"

#include <QHash>

#include <optional>

class ManageAccount : public QMXBaseViewController,
                      public ManageAccountModelDelegate,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate,
                      public WeiXinLoginDelegate,
                      public SinaWeiboLoginDelegate,
                      public TencentQQLoginDelegate {
    Q_OBJECT
public:
    static inline const QString CurrentCellIdentifier = QStringLiteral("CurrentLoginAccountCellIdentifier");
    static inline const QString PlatformCellIdentifier = QStringLiteral("BindingPlatformInfoCellIdentifier");
    static constexpr int CurrentIconTag = 999;
    static constexpr int CurrentLabelTag = 1999;
    static constexpr int PlatformIconTag = 1000;
    static constexpr int PlatformLabelTag = 2000;
    static constexpr int CurrentRowHeight = 64;
    static constexpr int PlatformRowHeight = 52;
    static inline const QString ResignQuestion = QStringLiteral("解除%1绑定?");
    static inline const QString ResignConfirmTitle = QStringLiteral("确认解除");
    static inline const QString CancelTitle = QStringLiteral("取消");
    static inline const QString CancelledText = QStringLiteral("取消绑定");
    static inline const QString WeiboFailedText = QStringLiteral("连接新浪微博失败");
    static inline const QString WeiboExpiredText = QStringLiteral("微博账号Token失效");
    static inline const QString QQNoNetworkText = QStringLiteral("连接到腾讯服务器失败");

    explicit ManageAccount(QWidget *parent = nullptr);
    ~ManageAccount() override;

    // ---- lifecycle ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The label of a row below the first for a record (what the cell shows); the empty text for a
    // record of an unknown kind.
    static QString rowText(const AccountItem &item);
    static QString rowIcon(const AccountItem &item);
    // The first row's text for the signed-in user and the record of the kind they sign in with.
    static QString currentRowText(const QMXUser *user, const std::optional<AccountItem> &currItem);
    // The rows below the first, as the list building leaves them for a server list (nullopt: none)
    // and the signed-in kind; the record of that kind in `currItem`.
    static QList<AccountItem> buildRows(const std::optional<QList<AccountItem>> &accounts, const QString &userType,
                                        std::optional<AccountItem> *currItem);

    // ---- the model ----
    void MAShowHud() override;
    void MAHideHud() override;
    void MAShowToast(const QString &text) override;
    void MABindSuccess() override;
    void MAResignSuccess() override;
    void MAGetBindingAccountSuccess(const std::optional<QList<AccountItem>> &accounts) override;
    void MAGetBindingAccountRefused(const QString &message) override;

    // ---- the list ----
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    // The release question's answer (the destructive button confirms).
    void actionSheetClickedButtonAtIndex(int index);

    // ---- the sign-in flows ----
    void weiXinLoginStart(const QMXUser *user) override;
    void weiXinLoginFinish(const std::shared_ptr<QMXUser> &user) override;
    void sinaWeiboLoginFinish(const std::shared_ptr<QMXUser> &user) override;
    void sinaweiboLogInDidCancel() override;
    void sinaweiboLogInDidFailWithError() override;
    void sinaweiboAccessTokenInvalidOrExpired() override;
    void tencentDidLogin() override;
    void tencentDidNotLogin(bool cancelled) override;
    void tencentDidNotNetWork() override;
    void tencentDidLogout() override;

    // ---- the display names ----
    void sinaUserInfoFinished(const QVariant &reply, const QString &uid, const QString &token);
    void qqUserInfoFinished(const QVariant &reply, const QString &openId, const QString &token);
    void weixinUserInfoFinished(const QVariant &reply, const QString &openId, const QString &refreshToken);

    QList<AccountItem> accountArray() const { return m_accountArray; }
    std::optional<AccountItem> currItem() const { return m_currItem; }
    QString currentSelectTye() const { return m_currentSelectTye; }
    ManageAccountModel *maModel() const { return m_maModel; }
    WeiXinLogin *wxLogin() const { return m_wxLogin; }
    ui::TableView *accountTableView() const { return m_tableView; }

private:
    void buildViews();
    void requestList();
    void bindKind(const QString &type);
    QString myUserId() const;
    // The first record of a kind in the rows.
    AccountItem *firstOfType(const QString &type);
    // Sets a kind's display name in its row, reloads and tells the server.
    void nameArrived(const QString &type, const QString &accessId, const QString &name, const QString &token);

    ManageAccountModel *m_maModel = nullptr;
    WeiXinLogin *m_wxLogin = nullptr;
    ui::TableView *m_tableView = nullptr;
    QList<AccountItem> m_accountArray;
    std::optional<AccountItem> m_currItem;
    QString m_currentSelectTye;
    // Display names learned from the services since the screen opened, by kind: a list that comes
    // back before the server stored the name still shows it.
    QHash<QString, QString> m_learnedNames;
};
