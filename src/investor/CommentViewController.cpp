/*
 * Supplies the parts of the shared comment board that are specific to one player's fund: its
 * title, how the fund owner's id is read on entry, and the four requests. readEntry() sets
 * m_fUserId, which the two list requests and the add request then pass along; deleting needs just
 * the comment's own id. The finish and fail callbacks are moved straight into the network call, so
 * replies go back to whoever passed them in.
 */
#include "investor/CommentViewController.h"

#include "investor/InvestorGameParams.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"

CommentViewController::CommentViewController(QWidget *parent) : InvestorBoardScreen(parent) {}

QString CommentViewController::boardTitle() const
{
    return QStringLiteral("基金评论");
}

void CommentViewController::readEntry()
{
    const QVariant message = getValueFromModelDictionary(MsgParams, MsgParams);
    // A message takes precedence, and this branch returns even when its text does not decode to a
    // map; the id then stays as it was and a waiting fUserId is left unread.
    if (message.isValid()) {
        const QVariant decoded = CommonUtil::jsonValue(message.toString());
        if (decoded.typeId() == QMetaType::QVariantMap)
            m_fUserId = QMXBaseParserJson::stringParser(decoded.toMap(), QStringLiteral("userId"));
        // Removed once read, so that a later opening of the board does not pick up an old message.
        removeParamFromModelDictionary(MsgParams, MsgParams);
        return;
    }
    m_fUserId = investorgame::text(investorgame::FUserId);
    investorgame::remove(investorgame::FUserId);
}

QPointer<QMXHttpRequest> CommentViewController::sendOlder(const QString &commentId, const QString &time, Finish finish,
                                                          Fail fail)
{
    return ComponentsNetWorkManage::shareSingleNetWork()->getCommentList(this, commentId, m_fUserId, time,
                                                                        std::move(finish), std::move(fail));
}

QPointer<QMXHttpRequest> CommentViewController::sendNewer(const QString &commentId, const QString &time, Finish finish,
                                                          Fail fail)
{
    return ComponentsNetWorkManage::shareSingleNetWork()->getCommentLastList(this, commentId, m_fUserId, time,
                                                                            std::move(finish), std::move(fail));
}

QPointer<QMXHttpRequest> CommentViewController::sendAdd(const Outgoing &out, Finish finish, Fail fail)
{
    // When there is no current user, the name and picture go out as null strings.
    const std::shared_ptr<QMXUser> me = Session::current().user();
    return ComponentsNetWorkManage::shareSingleNetWork()->addComment(
        this, out.isVoice ? QStringLiteral("1") : QStringLiteral("0"), out.fileName, out.second, out.commentId,
        myUserId(), m_fUserId, out.content, me ? me->name : QString(), me ? me->headurl : QString(), out.time,
        out.replyUid, std::move(finish), std::move(fail));
}

QPointer<QMXHttpRequest> CommentViewController::sendDelete(const QString &commentId, Finish finish, Fail fail)
{
    return ComponentsNetWorkManage::shareSingleNetWork()->deleteCommentCommentId(this, commentId, std::move(finish),
                                                                                std::move(fail));
}
