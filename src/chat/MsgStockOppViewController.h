#pragma once

#include "chat/Msg.h"
#include "core/QMXBaseViewController.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "toolkit/QMXRefreshTableFooterView.h"
#include "toolkit/QMXRefreshTableHeaderView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QHash>
#include <QPointer>

class QLabel;
class QPushButton;
class RCLabel;

// One row of a friend's stock-query history: the time (tag 1) over the queried names, each name
// of a known stock a link (tag 2).
class MsgStockOppCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("MsgStockOppCell");
    explicit MsgStockOppCell(QWidget *parent = nullptr);
    void fill(const Msg &msg, QObject *context, std::function<void(const QString &link)> linkTapped);
    QLabel *timeLabel() const { return m_time; }
    RCLabel *contentLabel() const { return m_content; }

private:
    QLabel *m_time = nullptr;
    RCLabel *m_content = nullptr;
};

// The stocks another user has looked up, newest first, ten a page by time cursor, every stock
// name that names exactly one stock a link to its stock screen; keys to chat with the user and to
// look at the user's watch list.
//
// Opened by class name with "taUserId", "name" and "msgType" under "msg_params" (the model is
// taken away). Only "ss" (a stock-query record) fills the list; other types show the screen's
// own title and ask nothing; without one of the three the title is "TA的详细列表". One request at a
// time: a pull meanwhile keeps its mark until the reply ends it. Every path ends the marks: a
// failed or refused page keeps the rows and says "获取查询股票失败，请检查网络或稍后再试"; a pull
// on a screen that asks nothing ends at once.
class MsgStockOppViewController : public QMXBaseViewController,
                                  public QMXRefreshTableDelegate,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public QMXRefreshTableHeaderDelegate,
                                  public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    // The rows break their lines between words (the label's word-wrap mode).
    static constexpr int LineBreakMode = 0;
    // ... and start at the left (the label's alignment 0).
    static constexpr int TextAlignment = 0;
    static inline const QString FirstCursor = QStringLiteral("99999999999999");
    static inline const QString OwnTitle = QStringLiteral("TA的动态");
    static inline const QString NoUserTitle = QStringLiteral("TA的详细列表");
    static inline const QString FailedText = QStringLiteral("获取查询股票失败，请检查网络或稍后再试");
    static inline const QString LinkColor = QStringLiteral("#40B5FF");
    static constexpr int FontSize = 16;
    static constexpr int LabelWidth = 290;

    MsgStockOppViewController();
    ~MsgStockOppViewController() override;
    void viewDidLoad() override;

    // The content marked up: every piece (split at ",", cut before "(") that names exactly one
    // stock linked, longest names first.
    static QString filterStockNameWithContent(const QString &content);
    // The row height of a content: 60 for a short one, else its label height at 290 wide + 39.
    static qreal rowHeightForContent(const QString &content);

    QString taUserId() const { return m_taUserId; }
    QString name() const { return m_name; }
    QString msgType() const { return m_msgType; }
    QString msgTime() const { return m_msgTime; }
    const QList<Msg> &tableData() const { return m_tableData; }
    bool bReqQueFinished() const { return m_bReqQueFinished; }
    QLabel *titleLabel() const { return m_lbTitle; }
    QMXRefreshTableView *refreshTableView() const { return m_tableView; }
    QPushButton *chatButton() const { return m_chat; }
    QPushButton *stockButton() const { return m_stocks; }

    // ---- actions (also the tests' way in) ----
    void goBackAction();
    void chatWithHisAction();
    void viewHisStockAction();
    void linkTapped(const QString &link);
    void reqGetQueryStockData();
    void reqGetQueryStockDataFinished(const QVariant &reply);
    void reqGetQueryStockDataFailed();

    // ---- the list ----
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_tableData.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

private:
    void endMarks();

    QString m_taUserId;
    QString m_name;
    QString m_msgType;
    QString m_msgTime = FirstCursor;
    QList<Msg> m_tableData;
    QHash<QString, qreal> m_heights;
    bool m_bReqQueFinished = true;
    QLabel *m_lbTitle = nullptr;
    QMXRefreshTableView *m_tableView = nullptr;
    QPushButton *m_chat = nullptr;
    QPushButton *m_stocks = nullptr;
};
