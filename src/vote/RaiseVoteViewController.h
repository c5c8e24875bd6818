#pragma once

// Raising a stock-pick vote: a title, 2 to 10 stocks chosen with the stock keyboard (the list is
// always in editing mode, every row with its delete control), the invited friends from the friend
// picker, and the option to advertise the vote on the community square (on at first).
//
// Raising checks, in this order: at least two stocks, a title that is not blank after trimming and
// at most 16 UTF-16 units long, at least one friend. One raise at a time. With the square option
// on, the square post goes out first, once per screen: a retry after a failed or refused raise
// sends only the raise again. The reply: success leaves the screen with "reloadData" for the vote
// list (back disabled from then on); a refusal shows the reply's "mseeage" text (else
// "非法字符或数据异常啦"); a failure "发起投票失败，请检查网络". Nothing entered is lost on either.
#include "market/KeyboardSelectDelegate.h"
#include "market/StockInformation.h"
#include "market/StockKeyboard.h"

#include "core/QMXBaseViewController.h"
#include "platform/TableView.h"
#include "toolkit/FriendObjsSelector.h"

#include <QList>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class QMXScrollView;

class RaiseVoteViewController : public QMXBaseViewController,
                                public KeyboardSelectDelegate,
                                public FriendObjsSelectorDelegate,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kMaxStocks = 10;
    static constexpr int kMaxTitle = 16;
    static inline const QString TooManyToast = QStringLiteral("最多只能添加10个股票");
    static inline const QString DuplicateToast = QStringLiteral("该股票已经存在");
    static inline const QString TooFewToast = QStringLiteral("至少选择两只股!");
    static inline const QString NoTitleToast = QStringLiteral("请输入投票标题!");
    static inline const QString LongTitleToast = QStringLiteral("标题不能超过16个字");
    static inline const QString NoFriendToast = QStringLiteral("请选择好友");
    static inline const QString SuccessToast = QStringLiteral("发起投票成功");
    static inline const QString RefusedToast = QStringLiteral("非法字符或数据异常啦");
    static inline const QString FailedToast = QStringLiteral("发起投票失败，请检查网络");
    static inline const QString SquareSay = QStringLiteral("请各位港友帮我挑一下股，感激不尽。");

    explicit RaiseVoteViewController(QWidget *parent = nullptr);
    ~RaiseVoteViewController() override;

    void viewDidLoad() override;

    void addStockPressed();
    void keyboardSelectStock(const StockInformation &info, int position) override;
    void inviteFriendsPressed();
    void FriendObjsSelectorRightButtonClicked(QAbstractButton *button, const QList<FriendBaseItem> &friendlist,
                                              const QString &nameStr, const QString &userIdsStr) override;
    void shareTogglePressed();
    void raisePressed();
    void backPressed();
    void removeStockAt(int row);

    // The square post's text for these stocks.
    static QString squareText(const QList<StockInformation> &stocks);
    // The title as it is sent: blanks, tabs and line feeds trimmed from both ends.
    static QString trimmedTitle(const QString &title);

    const QList<StockInformation> &tableData() const { return m_tableData; }
    QString friendIds() const { return m_friendIds; }
    QString friendNames() const { return m_friendNames; }
    bool bReqFinished() const { return m_bReqFinished; }
    bool bCanRaise() const { return m_bCanRaise; }
    bool bCanOperate() const { return m_bCanOperate; }
    bool bShareTalkie() const { return m_bShareTalkie; }
    QLineEdit *raiseVoteTitle() const { return m_raiseVoteTitle; }
    ui::TableView *viewStockTableView() const { return m_viewStockTableView; }
    QMXScrollView *namelbScrollView() const { return m_namelbScrollView; }
    QLabel *ivShareIndicate() const { return m_ivShareIndicate; }
    QPushButton *raiseButton() const { return m_raiseButton; }
    StockKeyboard *keyboard() const { return m_keyboard; }
    FriendObjsSelector *friendSelector() const { return m_friendSelector; }

    // ---- stock list ----
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_tableData.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return 44; }
    bool canEditRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return true; }
    void commitEditingStyle(ui::TableView *, ui::TableViewEditingStyle style, const ui::IndexPath &indexPath) override;

protected:
    // A tap on the background ends title editing.
    void mousePressEvent(QMouseEvent *event) override;

private:
    void endEditing();
    void reloadStocks();
    void raiseFinished(const QVariant &reply);
    void raiseFailed();

    QList<StockInformation> m_tableData;
    QString m_friendIds;
    QString m_friendNames;
    bool m_bReqFinished = true;
    bool m_bCanRaise = true;
    bool m_bCanOperate = true;
    bool m_bShareTalkie = true;
    bool m_squarePosted = false;
    QLineEdit *m_raiseVoteTitle = nullptr;
    ui::TableView *m_viewStockTableView = nullptr;
    QMXScrollView *m_namelbScrollView = nullptr;
    QLabel *m_ivShareIndicate = nullptr;
    QPushButton *m_raiseButton = nullptr;
    QPushButton *m_addStockButton = nullptr;
    QPushButton *m_inviteButton = nullptr;
    QPushButton *m_shareButton = nullptr;
    QPointer<StockKeyboard> m_keyboard;
    QPointer<FriendObjsSelector> m_friendSelector;
};
