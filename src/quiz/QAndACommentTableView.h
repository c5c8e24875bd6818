#pragma once

// The comments of one quiz game, a pull-to-refresh list that loads, shows and deletes them itself.
// Pulling down asks page 1 again, pulling up the next page. A page-1 reply replaces the rows, a later
// one is appended; a reply that is no object counts as an empty page. An empty first page says
// "没有评论", an empty later page tells the owner to show the last-record toast, and an empty page
// steps the page back (to 0 after an empty first page, so that the next pull-up asks page 1 again).
// A failure says "网速不给力，请检查网络!" and steps back unless on page 1. Only the reply to the
// latest request is applied.
//
// A tap on a row offers "回复" and "取消", and on the user's own comment also "删除". The sheet
// acts on the comment it was opened for: a reload meanwhile cannot turn a reply or a deletion onto
// another comment. Deleting is offered for own comments only (the server refuses the others too).
//
// The owner hears of the list through QAndACommentTableViewDelegate; every call is optional.
#include "quiz/RuzevodovirRecords.h"

#include "platform/ActionSheet.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

struct QAndACommentTableViewDelegate {
    std::function<void()> QACommentShowHud;
    std::function<void()> QACommentHideHud;
    std::function<void(const QString &text)> QACommentShowToast;
    std::function<void()> QACommentLastRecordToast;
    // Open the editor as a reply to that name.
    std::function<void(const QString &name)> QACommentShowCommentEditView;
};

class QAndACommentTableView : public QMXRefreshTableView,
                              public QMXRefreshTableDelegate,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public QMXRefreshTableHeaderDelegate,
                              public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static inline const QString NoCommentToast = QStringLiteral("没有评论");
    static inline const QString NetworkFailedToast = QStringLiteral("网速不给力，请检查网络!");
    static inline const QString SheetTitle = QStringLiteral("提示");
    static inline const QString ReplyTitle = QStringLiteral("回复");
    static inline const QString DeleteTitle = QStringLiteral("删除");
    static inline const QString CancelTitle = QStringLiteral("取消");

    explicit QAndACommentTableView(const QRect &frame, QWidget *parent = nullptr);
    ~QAndACommentTableView() override;

    void setQaDelegate(QAndACommentTableViewDelegate delegate) { m_qaDelegate = std::move(delegate); }
    void setGameId(const QString &gameId) { m_gameId = gameId; }
    QString gameId() const { return m_gameId; }
    // The user the next comment answers; "0" for a plain comment.
    QString cuserId() const { return m_cuserId; }
    void setCuserId(const QString &id) { m_cuserId = id; }

    // Page 1.
    void requestData();
    // The page `pageCount`.
    void reloadQATableView();
    // Applies a list reply as the answer to page `page`.
    void applyListReply(qint64 page, const QVariant &reply);
    void stopLoadingTableView();

    // The sheet's choices, for the comment the sheet was opened for.
    void replySelectedMessage();
    void deleteSelectedMessage();

    const QList<RuzevodovirCommentItem> &itemList() const { return m_itemList; }
    bool isLoading() const { return m_pending != 0; }
    bool isDeleting() const { return m_deleting != 0; }
    int currentSelectedIndex() const { return m_currentSelectedIndex; }
    ui::ActionSheet *replyAndDelActionSheet() const { return m_replyAndDelActionSheet; }
    ui::ActionSheet *replyActionSheet() const { return m_replyActionSheet; }
    // The sheet on screen, if any.
    ui::ActionSheet *shownSheet() const;

    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_itemList.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override { return bRDLoading; }
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override { return bNDLoading; }

private:
    struct PageRequest {
        quint64 serial = 0;
        qint64 page = 1;
    };
    void pageFinished(const PageRequest &request, const QVariant &reply);
    void pageFailed(const PageRequest &request);
    void deleteFinished(const QString &commentId, const QVariant &reply);
    void deleteFailed();
    ui::ActionSheet *makeSheet(bool withDelete);
    void sheetClicked(int buttonIndex);
    bool isMine(const RuzevodovirCommentItem &item) const;

    QAndACommentTableViewDelegate m_qaDelegate;
    QList<RuzevodovirCommentItem> m_itemList;
    QList<int> m_heights;
    QString m_gameId;
    QString m_cuserId = QStringLiteral("0");
    int m_currentSelectedIndex = -1;
    std::optional<RuzevodovirCommentItem> m_selected;
    QPointer<ui::ActionSheet> m_replyAndDelActionSheet;
    QPointer<ui::ActionSheet> m_replyActionSheet;
    quint64 m_serial = 0;
    quint64 m_pending = 0;
    quint64 m_deleting = 0;
    quint64 m_deleteSerial = 0;
};
