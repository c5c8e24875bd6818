#pragma once

// The comments of one quiz game, a list that loads (as every quiz list does, QuizPagedTableView),
// shows and deletes them itself. A reply that is no object counts as an empty page; an empty first
// page says "没有评论".
//
// A tap on a row offers "回复" and "取消", and on the user's own comment also "删除". The sheet
// acts on the comment it was opened for: a reload meanwhile cannot turn a reply or a deletion onto
// another comment. Deleting is offered for own comments only (the server refuses the others too).
//
// The owner hears of the list through QAndACommentTableViewDelegate; every call is optional.
#include "quiz/QuizPagedTableView.h"
#include "quiz/RuzevodovirRecords.h"

#include "platform/ActionSheet.h"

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

class QAndACommentTableView : public QuizPagedTableView {
    Q_OBJECT
public:
    static inline const QString NoCommentToast = QStringLiteral("没有评论");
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

    // The sheet's choices, for the comment the sheet was opened for.
    void replySelectedMessage();
    void deleteSelectedMessage();

    const QList<RuzevodovirCommentItem> &itemList() const { return m_itemList; }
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

protected:
    QPointer<QMXHttpRequest> sendPage(qint64 page, Finished finished, Failed failed) override;
    qsizetype takePage(qint64 page, const QVariant &reply) override;
    void emptyFirstPage() override { showToast(NoCommentToast); }
    void showHud() override
    {
        if (m_qaDelegate.QACommentShowHud)
            m_qaDelegate.QACommentShowHud();
    }
    void hideHud() override
    {
        if (m_qaDelegate.QACommentHideHud)
            m_qaDelegate.QACommentHideHud();
    }
    void showToast(const QString &text) override
    {
        if (m_qaDelegate.QACommentShowToast)
            m_qaDelegate.QACommentShowToast(text);
    }
    void showLastRecordToast() override
    {
        if (m_qaDelegate.QACommentLastRecordToast)
            m_qaDelegate.QACommentLastRecordToast();
    }

private:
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
    quint64 m_deleting = 0;
    quint64 m_deleteSerial = 0;
};
