#pragma once

// One post of the game's discussion board with its comments: the post ("discussEntity" of the
// game's dictionary, read at set-up and removed on leaving) in a head row, and a comment board as
// the fund's (InvestorBoardScreen) with the post's discussId in every request. Unlike the fund's
// board: avatars open nothing, voices download only when played, an empty list is asked for again
// at every appearance, scrolling keeps the keyboard, and a new comment leaves the post's count as
// it was.
#include "investor/InvestorBoardScreen.h"

class DiscussListCell;

class JoinDiscussViewController : public InvestorBoardScreen {
    Q_OBJECT
public:
    explicit JoinDiscussViewController(QWidget *parent = nullptr);
    ~JoinDiscussViewController() override;

    void goBack() override;
    std::shared_ptr<Comment> headerComment() const { return m_headerComment; }

protected:
    QString boardTitle() const override;
    void readEntry() override;
    bool hasHeadSection() const override { return true; }
    int headRowHeight() override;
    ui::TableViewCell *headCell(ui::TableView *tableView) override;
    bool avatarOpensPage() const override { return false; }
    bool downloadsVoices() const override { return false; }
    bool loadsWhileEmpty() const override { return true; }
    bool scrollClosesKeyboard() const override { return false; }
    void afterSend() override;
    QPointer<QMXHttpRequest> sendOlder(const QString &commentId, const QString &time, Finish, Fail) override;
    QPointer<QMXHttpRequest> sendNewer(const QString &commentId, const QString &time, Finish, Fail) override;
    QPointer<QMXHttpRequest> sendAdd(const Outgoing &out, Finish, Fail) override;
    QPointer<QMXHttpRequest> sendDelete(const QString &commentId, Finish, Fail) override;

private:
    QString discussId() const { return m_headerComment ? m_headerComment->discussId : QString(); }

    std::shared_ptr<Comment> m_headerComment;
    std::unique_ptr<RCLabel> m_headMeasure;
};
