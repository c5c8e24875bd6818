/*
 * Supplies the parts of the comment board that differ for a single discussion post. readEntry
 * takes the post from the game's dictionary, and from then on the head row, its height and the
 * discussId of the requests come from that one shared Comment. The four send methods hand the
 * board's finish and fail callbacks to the network singleton and return the request it gives back.
 */
#include "investor/JoinDiscussViewController.h"

#include "investor/InvestorBoardCells.h"
#include "investor/InvestorGameParams.h"

#include "core/QMXUser.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "text/HPGrowingTextView.h"
#include "text/SendMsgAndFaceView.h"

JoinDiscussViewController::JoinDiscussViewController(QWidget *parent) : InvestorBoardScreen(parent) {}

JoinDiscussViewController::~JoinDiscussViewController()
{
    // goBack removes the same entry; this covers a screen that is destroyed without going through
    // it.
    investorgame::remove(investorgame::DiscussEntity);
}

QString JoinDiscussViewController::boardTitle() const
{
    return QStringLiteral("讨论详情");
}

void JoinDiscussViewController::readEntry()
{
    m_headerComment = investorgame::discussEntity();
}

void JoinDiscussViewController::goBack()
{
    // Removed first, so the entry is already gone when the base class leaves the screen.
    investorgame::remove(investorgame::DiscussEntity);
    InvestorBoardScreen::goBack();
}

int JoinDiscussViewController::headRowHeight()
{
    // Without a post the head row takes no height, and headCell leaves its cell unfilled.
    if (!m_headerComment)
        return 0;
    // Made at the first question and kept, so later measurements use the same label.
    if (!m_headMeasure)
        m_headMeasure = std::make_unique<RCLabel>();
    // The list measured it already; a post that came another way is measured the same way here.
    return int(DiscussListCell::rowHeight(*m_headerComment, *m_headMeasure));
}

ui::TableViewCell *JoinDiscussViewController::headCell(ui::TableView *tableView)
{
    auto *cell = static_cast<DiscussListCell *>(tableView->dequeueReusableCell(DiscussListCell::Identifier, {0, 0}));
    cell->setAsThreadHead(true);
    // The "%1" is passed on open; no count is put in here.
    if (m_headerComment)
        cell->fill(*m_headerComment, QStringLiteral("评论(%1)"));
    return cell;
}

void JoinDiscussViewController::afterSend()
{
    msgView()->hideFaceViewAndKeyboard();
}

QPointer<QMXHttpRequest> JoinDiscussViewController::sendOlder(const QString &commentId, const QString &time,
                                                              Finish finish, Fail fail)
{
    return ComponentsNetWorkManage::shareSingleNetWork()->getDiscussCommentList(this, discussId(), commentId, time,
                                                                               std::move(finish), std::move(fail));
}

QPointer<QMXHttpRequest> JoinDiscussViewController::sendNewer(const QString &commentId, const QString &time,
                                                              Finish finish, Fail fail)
{
    return ComponentsNetWorkManage::shareSingleNetWork()->getDiscussCommentLastList(
        this, discussId(), commentId, time, std::move(finish), std::move(fail));
}

QPointer<QMXHttpRequest> JoinDiscussViewController::sendAdd(const Outgoing &out, Finish finish, Fail fail)
{
    // The shared_ptr copy keeps the user alive while the arguments are built. With no user, name
    // and headurl go out empty.
    const std::shared_ptr<QMXUser> me = Session::current().user();
    return ComponentsNetWorkManage::shareSingleNetWork()->addDiscussComment(
        this, out.isVoice ? QStringLiteral("1") : QStringLiteral("0"), out.fileName, out.second, myUserId(),
        discussId(), out.commentId, out.time, me ? me->name : QString(), me ? me->headurl : QString(), out.content,
        out.replyUid, std::move(finish), std::move(fail));
}

QPointer<QMXHttpRequest> JoinDiscussViewController::sendDelete(const QString &commentId, Finish finish, Fail fail)
{
    return ComponentsNetWorkManage::shareSingleNetWork()->deleteDiscussComment(this, discussId(), commentId,
                                                                              std::move(finish), std::move(fail));
}
