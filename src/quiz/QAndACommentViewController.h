#pragma once

// The comments of one quiz game (a room): everybody's comments as chat bubbles, the user's own on
// the right, page by page, with a write key, replies and deleting one's own. Opened by class name
// from the room page with the game under "gameId" in RuzevodovirDict (taken and removed); without
// one the list stays empty and nothing is asked.
//
// A comment goes out as "addComment" to the user chosen by the last reply, or "0" after the write
// key. When it succeeds the list reloads from page 1; when it fails (network or "success" false) the
// editor keeps its text for the next opening.
#include "quiz/QAndACommentTableView.h"
#include "quiz/QAndAEditCommentViewController.h"

#include "core/QMXBaseViewController.h"

#include <memory>

class QPushButton;

class QAndACommentViewController : public QMXBaseViewController {
    Q_OBJECT
public:
    static inline const QString Title = QStringLiteral("评论");
    static inline const QString WriteTitle = QStringLiteral("写评论");

    explicit QAndACommentViewController(QWidget *parent = nullptr);
    ~QAndACommentViewController() override;

    void viewDidLoad() override;

    // The write key: a plain comment.
    void viewCommentPressed();
    void gobackPressed() { goBack(); }
    // Opens the editor as a reply to `name` ("" for a plain comment).
    void showCommentEditView(const QString &name);
    // The editor's text to send.
    void QAEditComment(const QString &text);

    QString gameId() const { return m_gameId; }
    QAndACommentTableView *qaTableView() const { return m_qaTableView; }
    QAndAEditCommentViewController *commentEditController() const { return m_commentEditController.get(); }
    QPushButton *writeBtn() const { return m_writeBtn; }
    bool isSending() const { return m_sending != 0; }

private:
    void createCommentView();
    void addCommentFinished(const QString &text, const QVariant &reply);
    void addCommentFailed(const QString &text);

    std::unique_ptr<QAndAEditCommentViewController> m_commentEditController;
    QString m_gameId;
    QAndACommentTableView *m_qaTableView = nullptr;
    QPushButton *m_writeBtn = nullptr;
    quint64 m_sending = 0;
    quint64 m_sendSerial = 0;
};
