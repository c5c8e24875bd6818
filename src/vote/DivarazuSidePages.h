#pragma once

// Three small pages off the market vote, each opened by class name from the vote screen's menu and
// from the result pages' share menus:
// - DivarazuBillboardPage: the ranking of voters, by the days they voted ("1") or by how often they
//   were right ("2"), as the server orders it;
// - DivarazuOutlinePage: the share of rise votes of past days as a line (DivArAzuHisAnalysisChart);
// - DivarazuInviteFriendPage: picks friends and sends them an invitation to vote, with a message.
//
// Back (the key animated, the swipe unanimated): a page opened plainly pops; one opened from a past
// day's result (billboard, outline) or not from the vote screen (invitation) goes to today's result
// page with the marker that closes its date panel. Each page reads and removes its marker on load.
#include "toolkit/QMXRefreshTableHeaderView.h"
#include "vote/DivarazuRecords.h"

#include "core/QMXBaseViewController.h"
#include "platform/TableView.h"
#include "toolkit/FriendObjsSelector.h"

#include <QList>
#include <QPointer>

class DivArAzuHisAnalysisChart;
class HPGrowingTextView;
class QLabel;
class QLineEdit;
class QMXActivityIndicator;
class QPushButton;

namespace votepages {
// The back rule of the three pages: pop when `plain`, else mark and reach today's result page.
void backPage(QMXBaseViewController *page, bool plain, bool animated);
} // namespace votepages

class DivarazuBillboardPage : public QMXBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 77;
    static constexpr int kCountTag = 100;
    static constexpr int kRateTag = 101;
    static inline const QString CellIdentifier = QStringLiteral("billboardCellIdentifier");
    static inline const QString FailedText = QStringLiteral("加载信息失败，请检查网络");
    static inline const QString SelectedImage = QStringLiteral("Divarazu_selected_circle");
    static inline const QString UnselectedImage = QStringLiteral("Divarazu_no_check_btn");

    DivarazuBillboardPage();

    void viewDidLoad() override;
    void goBack() override { backPageWithAnimation(true); }
    bool gestureDragBack() override;
    void backPageWithAnimation(bool animated);

    void reqBillboardData();
    void reqBillboardDataFinished(const QVariant &reply);
    void reqBillboardDataFailed();
    void selectButtonPress(QPushButton *button);

    bool bReqFinish() const { return m_bReqFinish; }
    bool bIsGoback() const { return m_bIsGoback; }
    QString sortType() const { return m_sortType; }
    const QList<BillboardComponent> &billboardDataList() const { return m_billboardDataList; }
    ui::TableView *billboardTableView() const { return m_billboardTableView; }
    QPushButton *countButton() const { return m_countButton; }
    QPushButton *rateButton() const { return m_rateButton; }
    // The picture a sort key shows now.
    static QString imageOf(const QPushButton *button);

    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_billboardDataList.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return kRowHeight; }

private:
    void setKeyImage(QPushButton *button, const QString &image);

    bool m_bReqFinish = true;
    bool m_bIsGoback = true;
    QString m_sortType = QStringLiteral("1");
    QList<BillboardComponent> m_billboardDataList;
    ui::TableView *m_billboardTableView = nullptr;
    QPushButton *m_countButton = nullptr;
    QPushButton *m_rateButton = nullptr;
};

class DivarazuOutlinePage : public QMXBaseViewController {
    Q_OBJECT
public:
    static inline const QString FailedText = QStringLiteral("加载数据失败，请检查网络");

    DivarazuOutlinePage();

    void viewDidLoad() override;
    void goBack() override { backPageWithAnimation(true); }
    bool gestureDragBack() override;
    void backPageWithAnimation(bool animated);

    void requsetData();
    void requestDataFinished(const QVariant &reply);
    void requestDataFailed();

    bool bReqFinished() const { return m_bReqFinished; }
    bool bIsGoBack() const { return m_bIsGoBack; }
    const QList<OutlineComponent> &data() const { return m_data; }
    DivArAzuHisAnalysisChart *analysisChart() const { return m_analysisChart; }
    QMXActivityIndicator *activityIndicatorView() const { return m_activityIndicatorView; }
    QLabel *diagramHintLbl() const { return m_diagramHintLbl; }

private:
    void handOver();

    bool m_bReqFinished = true;
    bool m_bIsGoBack = true;
    QLabel *m_diagramHintLbl = nullptr;
    DivArAzuHisAnalysisChart *m_analysisChart = nullptr;
    QPointer<QMXActivityIndicator> m_activityIndicatorView;
    QList<OutlineComponent> m_data;
};

class DivarazuInviteFriendPage : public QMXBaseViewController, public FriendObjsSelectorDelegate {
    Q_OBJECT
public:
    static constexpr int kMaxCount = 140;
    static inline const QString DefaultMessage = QStringLiteral("你对今天的大盘有什么看法?");
    static inline const QString TooLongText = QStringLiteral("评论超过字数");
    static inline const QString EmptyText = QStringLiteral("请输入文字");
    static inline const QString SentText = QStringLiteral("发送成功");
    static inline const QString FailedText = QStringLiteral("邀请失败，请检查网络");

    DivarazuInviteFriendPage();

    void viewDidLoad() override;
    void goBack() override { backPageWithAnimation(true); }
    bool gestureDragBack() override;
    void backPageWithAnimation(bool animated);

    void chooseFrdBtnPress();
    void mainButtonPress();
    void sendToFriendBtnPress();
    void FriendObjsSelectorRightButtonClicked(QAbstractButton *button, const QList<FriendBaseItem> &friendlist,
                                              const QString &nameStr, const QString &userIdsStr) override;
    void inviteFinished(const QVariant &reply);
    void inviteFailed();

    bool bIsGoNextPage() const { return m_bIsGoNextPage; }
    bool bSendInvite() const { return m_bSendInvite; }
    QString userIds() const { return m_userIds; }
    QString userNames() const { return m_userNames; }
    QLineEdit *friendNames() const { return m_friendNames; }
    HPGrowingTextView *textView() const { return m_textView; }
    QLabel *wordCountLabel() const { return m_wordCountLabel; }
    FriendObjsSelector *selectFriendController() const { return m_selectFriendController; }
    QPushButton *sendButton() const { return m_sendButton; }

private:
    bool m_bIsGoNextPage = false;
    bool m_bSendInvite = true;
    bool m_bIsGoBack = true;
    QPointer<FriendObjsSelector> m_selectFriendController;
    QString m_userIds;
    QString m_userNames;
    QLineEdit *m_friendNames = nullptr;
    HPGrowingTextView *m_textView = nullptr;
    QLabel *m_wordCountLabel = nullptr;
    QPushButton *m_sendButton = nullptr;
};
