#pragma once

#include "investor/InvestorParsers.h"
#include "investor/InvestorRecords.h"
#include "investor/InvestorShareScreen.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>

#include <memory>
#include <optional>

// One player's operation records in the investor game (stock orders filled, waiting or cancelled,
// fund subscriptions and redemptions), newest first, ten to a page on a time cursor: the first page
// asks with an empty time, each next one with the time of the last row shown. Asking again with a
// cursor that has not moved sends nothing and says the last page is reached. Narrowed to one stock
// when the game's page dictionary names one.
//
// On the player's own records a waiting order has an enabled cancel key; a friend's show it
// disabled. A cancel that succeeds reloads the list from the first page. Opened from the account
// home, from a friend's fund page, or as a message's target, whose parameters name the player.
class OperationalRecordsViewController : public InvestorShareScreen,
                                         public QMXRefreshTableDelegate,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate,
                                         public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static constexpr int RowHeight = 112;
    static constexpr int CancelTag = 4;
    static inline const QString LastPageToast = QStringLiteral("已是最后一页记录!!");
    static inline const QString NoRecordsToast = QStringLiteral("您没有操作记录,请先买卖股票或好友基金,再分享...");
    static inline const QString OwnLongShareText = QStringLiteral(
        "我正在“溪石港”app上玩《rorev》股票游戏，我运作了一只自己的基金，我的基金最新操盘了 %1 等股票，"
        "想了解我的最新操盘就快下载一个“溪石港”app（全免费）加我好友一起玩吧！你还可以投资我的基金哦~ [握手]");
    static inline const QString OwnShortShareText =
        QStringLiteral("我正在“溪石港”app上玩《rorev》股票游戏，我运作了一只自己的基金，我的基金最新操盘了 %1 等股票");
    static inline const QString FriendLongShareText = QStringLiteral(
        "我和 %1 正在“溪石港”app上玩《rorev》股票游戏，我们各自运作一只自己的基金，通过T＋0模拟炒股赚钱，附图是 %2 "
        "的操盘记录，你也快下载一个“溪石港”app（全免费）加我们好友一起玩吧！[握手]");
    static inline const QString FriendShortShareText = QStringLiteral(
        "我和 %1 正玩《rorev》股票游戏，我们各自运作一只自己的基金，通过T＋0模拟炒股赚钱，附图是 %2 的操盘记录");

    explicit OperationalRecordsViewController(QWidget *parent = nullptr);
    ~OperationalRecordsViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // Back: the player named by the page dictionary is forgotten.
    void goBack() override;

    // ---- paging and replies (public for the tests' tables) ----
    void sendHttpForNoTime();
    void viewOppRecordHttpFinish(const QVariant &reply);
    void httpFalid();
    void cancelFinish(const QVariant &reply);

    // ---- actions ----
    // The cancel key of a row (any view inside the row's cell).
    void cancelAction(QWidget *sender);
    void WBShareBtnMenuOnClick(int row) override;

    // The two share texts for the records as they stand; nothing when there is nothing to share.
    struct ShareTexts {
        QString shortText, longText;
    };
    std::optional<ShareTexts> shareTexts();

    const QList<std::shared_ptr<OperationalRecord>> &records() const { return m_recordsArray; }
    QString loadTime() const { return m_loadTime; }
    QString fullcode() const { return m_fullcode; }
    QString userId() const { return m_userId; }
    QString name() const { return m_name; }
    QMXRefreshTableView *refreshTableView() const { return m_refreshTableView; }

    // ---- table and footer ----
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *footer) override;

private:
    QString ownUserId() const;
    void readEntry();
    static void forgetPlayer();

    QList<std::shared_ptr<OperationalRecord>> m_recordsArray;
    QString m_loadTime = QStringLiteral("1");
    OperationalRecordParser m_operationalRecordParser;
    QMXRefreshTableView *m_refreshTableView = nullptr;
    bool m_isShow = false;
    QString m_fullcode;
    QString m_userId;
    QString m_name;
};
