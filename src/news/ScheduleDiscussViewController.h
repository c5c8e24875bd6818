#pragma once

// The discussion of one calendar event: its comments, newest first, with a pull-down for the
// newest and a pull-up for older ones (a cursor of time and comment id, ("99999999999999", "0") for
// the newest), an input bar for a text comment (no voice), a row menu ("回复" writes "回复@name:"
// into the text, "删除" asks the server, which refuses others' comments) and the share key.
//
// Input: the article under "SchedulePageParam"/"scheduleDiscussArticleItem" (the model is removed).
// A send brings every comment written since the newest shown, the user's own included, which go
// on top. A delete removes the comment with the deleted id.
#include "news/ScheduleRecords.h"

#include "core/QMXBaseViewController.h"
#include "platform/ActionSheet.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"
#include "toolkit/WBShareButton.h"

#include <QPointer>

#include <optional>

class QLabel;
class SendMsgAndFaceView;

class ScheduleDiscussViewController : public QMXBaseViewController,
                                      public QMXRefreshTableDelegate,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate,
                                      public QMXRefreshTableHeaderDelegate,
                                      public QMXRefreshTableFooterDelegate,
                                      public WBShareButtonDelegate {
    Q_OBJECT
public:
    static inline const QString NewestTime = QStringLiteral("99999999999999");
    static constexpr int kInputHeight = 45;

    explicit ScheduleDiscussViewController(QWidget *parent = nullptr);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void reqScheduleDiscuss();
    void reqScheduleDiscussFinished(const QVariant &reply, bool refresh);
    void reqScheduleDiscussFailed(bool refresh);
    void showRowMenu(int row);
    void rowMenuClicked(int buttonIndex);
    void deleteMyCommentFinished(const QVariant &reply, const QString &commentId);
    void btnSendMsgOnClick(const QString &text, quint64 length);
    void reqSendCommentFinished(const QVariant &reply);
    void reqSendCommentFailed();
    void WBShareTouchType(int type) override;
    void WBShareBtnShowHud() override { showProgressDefaultText(); }
    void WBShareBtnHideHud() override { dismissProgress(); }
    void WBShareBtnShowToast(const QString &text) override { showToastCenter(text); }
    void backButtonPressed();

    const std::optional<ScheduleArticleItem> &articleItem() const { return m_articleItem; }
    const QList<ScheduleCommentItem> &tableData() const { return m_tableData; }
    QString updateTime() const { return m_updateTime; }
    QString commentId() const { return m_commentId; }
    bool bSendCommentFinished() const { return m_bSendCommentFinished; }
    QMXRefreshTableView *discussTableView() const { return m_discussTableView; }
    SendMsgAndFaceView *inputView() const { return m_inputView; }
    WBShareButton *shareBtn() const { return m_shareBtn; }
    ui::ActionSheet *actionSheet() const { return m_actionSheet; }
    QLabel *lbPageTitle() const { return m_lbPageTitle; }
    // The row height of a comment: 90 below a text height of 19, else the height + 71.
    static int rowHeight(const ScheduleCommentItem &comment);

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_tableData.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

private:
    std::optional<ScheduleArticleItem> m_articleItem;
    QList<ScheduleCommentItem> m_tableData;
    QString m_updateTime;
    QString m_commentId;
    bool m_bSendCommentFinished = true;
    int m_selectIndex = -1;
    QString m_selectCommentId;
    QLabel *m_lbPageTitle = nullptr;
    QMXRefreshTableView *m_discussTableView = nullptr;
    SendMsgAndFaceView *m_inputView = nullptr;
    WBShareButton *m_shareBtn = nullptr;
    QPointer<ui::ActionSheet> m_actionSheet;
};
