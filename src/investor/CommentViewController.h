#pragma once

// The comment board of one player's fund: the fund is named by its owner's user id, from a server
// message's "msg_params" ({"userId":...}) or from the game's "fUserId" (the key is removed either
// way). See InvestorBoardScreen for the board itself.
#include "investor/InvestorBoardScreen.h"

class CommentViewController : public InvestorBoardScreen {
    Q_OBJECT
public:
    static inline const QString MsgParams = QStringLiteral("msg_params");

    explicit CommentViewController(QWidget *parent = nullptr);

    QString fUserId() const { return m_fUserId; }

protected:
    QString boardTitle() const override;
    void readEntry() override;
    QPointer<QMXHttpRequest> sendOlder(const QString &commentId, const QString &time, Finish, Fail) override;
    QPointer<QMXHttpRequest> sendNewer(const QString &commentId, const QString &time, Finish, Fail) override;
    QPointer<QMXHttpRequest> sendAdd(const Outgoing &out, Finish, Fail) override;
    QPointer<QMXHttpRequest> sendDelete(const QString &commentId, Finish, Fail) override;

private:
    QString m_fUserId;
};
