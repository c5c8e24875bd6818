#pragma once

// The talk-show messages addressed to the user (guest invitations, replies to the user's comments,
// new issues ...), newest first: pull down for newer ones, pull up for older ones. A tap opens the
// screen the message names; a message that carries a replied voice plays it in place, one at a
// time, a second tap stopping it. The newest message is kept in the talk-show store, from which the
// home asks whether newer ones have come.
//
// One request at a time: a pull while one runs only ends its own animation, so the same page is
// never asked for twice and no message is listed twice.
#include "talk/StockTalkBaseVC.h"
#include "talk/StockTalkRecords.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QPointer>

#include <memory>

class QAbstractButton;
class QMXImageAndDownFile;
namespace platform {
class AudioPlayer;
}

class STMyMsgViewController : public StockTalkBaseVC,
                              public QMXRefreshTableDelegate,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public QMXRefreshTableHeaderDelegate,
                              public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static inline const QString Title = QStringLiteral("我的消息");
    static inline const QString RefusedText = QStringLiteral("返回数据异常或服务器维护，请稍后再试！");
    static inline const QString NewestText = QStringLiteral("已经是最新消息了");
    static inline const QString LastPageText = QStringLiteral("已经是最后一页了");
    static inline const QString NewerFailedText = QStringLiteral("获取消息失败，请检查网络");
    static inline const QString OlderFailedText = QStringLiteral("网络异常，请检查网络");
    static inline const QString StartId = QStringLiteral("0");
    static inline const QString StartTime = QStringLiteral("99999999999999");
    static inline const QString InvitationScreen = QStringLiteral("STInviteGuestViewController");

    STMyMsgViewController();
    ~STMyMsgViewController() override;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void backButtonPressed();

    void requestNewer();
    void requestOlder();
    // The play key of a row (any control inside the row).
    void playBtnPressed(QAbstractButton *sender);
    void playRow(int row);
    void playEndOrError();

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_tableData.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void willDisplayCell(ui::TableView *, ui::TableViewCell *cell, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

    // ---- state, for the tests ----
    const QList<StockTalkMyMsgItem> &tableData() const { return m_tableData; }
    QString msgId() const { return m_msgId; }
    QString msgTime() const { return m_msgTime; }
    bool bIsInsertSql() const { return m_bIsInsertSql; }
    bool bReqFinished() const { return m_bReqFinished; }
    qint64 curSelRow() const { return m_curSelRow; }
    platform::AudioPlayer *player() const { return m_player.get(); }
    QMXRefreshTableView *refreshTableView() const { return m_refreshTableView; }

private:
    void send(bool newer);
    void reqMyMsgFinished(const QVariant &reply);
    void reqMyMsgFailed();
    void reqGetMoreMsgFinished(const QVariant &reply);
    void reqGetMoreMsgFailed();
    void storeTop();
    void downloadFileAndPlay(StockTalkMyMsgItem &item);
    void downloadFinished(const QByteArray &data, const QString &url);
    void startPlayer(const QByteArray &data);
    void reloadRow(qint64 row);
    QString userId() const;

    QList<StockTalkMyMsgItem> m_tableData;
    QString m_msgId = StartId;
    QString m_msgTime = StartTime;
    bool m_bIsInsertSql = true;
    bool m_bReqFinished = true;
    qint64 m_curSelRow = -1;
    std::unique_ptr<platform::AudioPlayer> m_player;
    QMXImageAndDownFile *m_downFile = nullptr;
    QMXRefreshTableView *m_refreshTableView = nullptr;
};
