#include "friends/NewFriendForOneView.h"

#include "core/QMXBaseViewController.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Palette.h"

NewFriendForOneView::NewFriendForOneView(const QRect &frame, bool pullDownOnly, QWidget *parent)
    : NewFriendBaseView(frame, parent, false)
{
    setObjectName(QStringLiteral("NewFriendForOneView"));
    setReqCode(OnePost);
    m_tvFriend = new QMXRefreshTableView(QRect(QPoint(0, 0), frame.size()),
                                         pullDownOnly ? QMXRefreshTableView::HeaderOnly
                                                      : QMXRefreshTableView::HeaderAndFooter,
                                         this);
    m_tvFriend->tableView()->setBackgroundColor(ui::colors::white);
    initFriendView();
}

void NewFriendForOneView::requestHeaderData()
{
    // Without a post id there is nothing to ask for: the list stays empty.
    if (msgId().isEmpty()) {
        m_tvFriend->headerViewFinish();
        return;
    }
    m_headerRequest = NetWorkManage::shareSingleNetWork()->newFriendFindFriendsCircleByMsgId(
        this, userId(), msgId(), [this](const QVariant &reply) { headerFinish(reply); },
        [this](const QMXHttpError &) { headerFalid(); });
    if (!m_headerRequest)
        headerFalid();
}

qreal NewFriendForOneView::heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    return NewFriendBaseView::heightForRowAtIndexPath(tableView, indexPath) - 1;
}

void NewFriendForOneView::headerFinish(const QVariant &reply)
{
    m_headerRequest = nullptr;
    if (reply.isNull() || !reply.isValid()) {
        m_tvFriend->headerViewFinish();
        return;
    }
    m_posts.clear();
    m_commentMap.clear();
    m_goodMap.clear();
    const QVariantMap map = reply.toMap();
    const auto list = [&map](const char *key) {
        const QVariant v = map.value(QLatin1String(key));
        return v.typeId() == QMetaType::QVariantList ? v.toList() : QVariantList();
    };
    for (const QVariant &v : list("circleList")) {
        if (v.typeId() != QMetaType::QVariantMap)
            continue;
        FriendMsgNewEntityPtr post = m_parser.parserJson(v);
        FriendMsgNewEntityParser::frMsgFormatInfoData(post.get());
        m_posts.append(post);
    }
    for (const QVariant &v : list("goodList")) {
        if (v.typeId() != QMetaType::QVariantMap)
            continue;
        FriendMsgNewEntityPtr good = m_parser.parserGoodJson(v);
        FriendMsgNewEntityParser::frMsgFormatGoodData(good.get());
        m_goodMap[good->msgId].append(good);
    }
    for (const QVariant &v : list("reviewList")) {
        if (v.typeId() != QMetaType::QVariantMap)
            continue;
        FriendMsgNewEntityPtr comment = m_parser.parserCommentJson(v);
        FriendMsgNewEntityParser::frMsgFormatCommentData(comment.get());
        m_commentMap[comment->msgId].append(comment);
    }
    attachMaps();
    m_tvFriend->headerViewFinish();
    tableView()->setSeparatorStyle(m_posts.isEmpty() ? ui::TableView::SeparatorStyle::None
                                                     : ui::TableView::SeparatorStyle::SingleLine);
    m_tvFriend->reloadData();
}

void NewFriendForOneView::headerFalid()
{
    m_headerRequest = nullptr;
    if (QMXBaseViewController *screen = host())
        screen->httpBaseFalid();
    m_tvFriend->headerViewFinish();
}
