#pragma once

// The investor game's discussion board: every player's posts, newest first, with pull-down for
// newer posts and load-more for older ones (cursors of createTime and discussId, as the comment
// boards page). A post opens its thread (JoinDiscussViewController, through "discussEntity"); the
// speak key opens the composer (CreateDiscussViewController), which works on this screen's very
// list ("discussList") and says through "sendFinish" that a post went out. The list loads at an
// appearance while it is empty; afterwards only by pull-down, load-more and the composer.
#include "investor/InvestorParsers.h"
#include "investor/InvestorRecords.h"

#include "core/QMXBaseViewController.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <memory>

class QPushButton;
class RCLabel;

class DiscussListViewController : public QMXBaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public QMXRefreshTableDelegate,
                                  public QMXRefreshTableHeaderDelegate,
                                  public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static inline const QString SentToast = QStringLiteral("发表讨论成功....");
    static inline const QString LastPageToast = QStringLiteral("已是最后一页记录!!");
    static inline const QString StartTime = QStringLiteral("99999999999999");
    static constexpr int kTriggerDelayMs = 100;

    explicit DiscussListViewController(QWidget *parent = nullptr);
    ~DiscussListViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void goBack() override;

    void requestOlder();
    void requestNewer();
    void discussListFinish(const QVariant &reply);
    void discussListFalid();
    void refreshDiscussHeaderFinish(const QVariant &reply);
    void refreshDiscussHeaderFalid();
    void speakAction();

    const std::shared_ptr<QList<std::shared_ptr<Comment>>> &discussArray() const { return m_discussArray; }
    QString lastTime() const { return m_lastTime; }
    QMXRefreshTableView *tvDiscuss() const { return m_tvDiscuss; }
    QPushButton *speakButton() const { return m_speak; }

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_discussArray->size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

private:
    bool m_isShow = false;
    std::shared_ptr<QList<std::shared_ptr<Comment>>> m_discussArray;
    CommentParser m_commentParser;
    QMXRefreshTableView *m_tvDiscuss = nullptr;
    QPushButton *m_speak = nullptr;
    QString m_lastTime = QStringLiteral("1");
    std::unique_ptr<RCLabel> m_measure;
};
