#pragma once

// The vote page of a stock-pick vote, for its creator and for those who voted: every stock with
// its votes and the friends who kept it; a row opens that stock's comments; the share key offers
// the board, the feed and outside shares, and to the creator also "查看被邀请者".
//
// Opened with the vote under "componentItem" (with "reloadCurrentData" after voting from the list:
// the list reloads its tab when the page is left) or from a notice with "msg_params" (leaving
// goes back to the screen below). After voting through a notice's invitee page ("is_msg") leaving
// leads home. When freed the models "msg_params" and the share composer's "SinaShareDict" go.
#include "vote/RoraduroComponent.h"

#include "core/QMXBaseViewController.h"
#include "platform/TableView.h"
#include "toolkit/WBShareButton.h"

class QLabel;

class PickDetailViewController : public QMXBaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public WBShareButtonDelegate {
    Q_OBJECT
public:
    static inline const QString EmptyToast = QStringLiteral("暂没该投票的详细信息");
    static inline const QString FailedToast = QStringLiteral("加载股票投票信息失败，请检查网络");
    static inline const QString NoRowToast = QStringLiteral("暂没该数据");
    static inline const QString CommentScreen = QStringLiteral("VoteCommentViewController");
    static inline const QString InviteeScreen = QStringLiteral("CheckInviteeViewController");
    static constexpr int kCreatorShareType = 10;
    static constexpr int kVoterShareType = 11;

    explicit PickDetailViewController(QWidget *parent = nullptr);
    ~PickDetailViewController() override;

    void viewDidLoad() override;
    // The back key (animated) and the back swipe (not) leave the page the same way.
    void goBack() override;
    bool gestureDragBack() override;
    void leave(bool animated);
    void loadStocks();

    // ---- stock list ----
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_tableData.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void rowTapped(int row);

    // ---- share key ----
    void WBShareTouchType(int type) override;
    void WBShareBtnShowHud() override;
    void WBShareBtnHideHud() override;
    void WBShareBtnShowToast(const QString &text) override;

    RoraduroItem roraduroComponent() const { return m_vote; }
    const RoraduroList &tableData() const { return m_tableData; }
    bool bReqFinished() const { return m_bReqFinished; }
    bool isGoBack() const { return m_isGoBack; }
    bool bIsReloadMain() const { return m_bIsReloadMain; }
    bool stocksLoaded() const { return m_stocksLoaded; }
    QLabel *userName() const { return m_userName; }
    QLabel *pickTitle() const { return m_pickTitle; }
    QLabel *pickTime() const { return m_pickTime; }
    ui::TableView *stockTableView() const { return m_stockTableView; }
    WBShareButton *shareBtn() const { return m_shareBtn; }

private:
    void readEntry();
    void stocksArrived(const QVariant &reply);
    void stocksFailed();

    RoraduroItem m_vote;
    RoraduroList m_tableData;
    bool m_bReqFinished = true;
    bool m_isGoBack = false;
    bool m_bIsReloadMain = false;
    bool m_stocksLoaded = false;
    QLabel *m_topTitle = nullptr;
    QLabel *m_userName = nullptr;
    QLabel *m_pickTitle = nullptr;
    QLabel *m_pickTime = nullptr;
    ui::TableView *m_stockTableView = nullptr;
    WBShareButton *m_shareBtn = nullptr;
};
