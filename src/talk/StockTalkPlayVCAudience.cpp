// The issue room's audience: the listen report after each good first floor reply (who else
// listened, their count, whether the user subscribes to the column), the subscription row and the
// listeners strip.
#include "talk/StockTalkPlayVC.h"

#include "core/QMXCache.h"
#include "core/Session.h"
#include "platform/Palette.h"
#include "talk/TalkPalette.h"
#include "platform/View.h"
#include "talk/StockTalkJsonParser.h"
#include "talk/StockTalkRoomRequests.h"

#include <QPushButton>

// The height comes from the strip's own sizing rule, and audienceCell calls this too, so the strip
// is given the height of its row.
double StockTalkPlayVC::audienceRowHeight(int count) { return StockTalkPlayAudienceView::getHeightByListCount(count); }

// The report and the fetch are one request: the reply to AddListen already carries the listeners,
// their count and the subscription state, which addListenFinished unpacks.
void StockTalkPlayVC::requestAudienceList()
{
    // A failed report shows nothing: the strip keeps spinning while it has no listeners.
    StockTalkRoomRequests::shared().send(this, StockTalkRoomRequests::AddListen,
                                         {m_issueItem.issueId, Session::current().userId()},
                                         [this](const QVariant &reply) { addListenFinished(reply); }, {});
}

// Takes the audience state from the reply to the listen report. A reply without success returns
// before any field is touched, so the rows keep what they showed.
void StockTalkPlayVC::addListenFinished(const QVariant &reply)
{
    QMXBaseParserJson parser(reply);
    if (!parser.boolParser(QStringLiteral("success")))
        return;
    const QVariantMap order = parser.dictionaryParser(QStringLiteral("order"));
    // The host counts as subscribed whatever the reply says; for other users the server's isOrder
    // decides.
    m_bIsOrder = m_isHost || StockTalkJsonParser::boolParser(order, QStringLiteral("isOrder"));
    // subscriptionButtonPressed sends this id, so the subscription depends on a listen reply
    // having been stored first.
    m_talkId = StockTalkJsonParser::stringParser(order, QStringLiteral("talkId"));
    m_audienceList = StockTalkJsonParser().parserStockTalkListenList(reply);
    // The count covers the whole audience, while m_otherCount leaves ten of them out: a
    // listenCount of 37 gives 27 others.
    const qint64 count = parser.integerParser(QStringLiteral("listenCount"));
    if (count > 10)
        m_otherCount = count - 10;
    // Only the two rows just above the comments depend on these fields; comments start at row 3,
    // as reloadCommentRow counts them.
    m_myTableView->tableView()->reloadRows({ui::IndexPath{0, 1}, ui::IndexPath{0, 2}}, ui::TableView::RowAnimation::None);
}

ui::TableViewCell *StockTalkPlayVC::subscriptionCell(ui::TableView *tableView)
{
    ui::TableViewCell *cell = tableView->dequeueReusableCell(SubscriptionCellIdentifier);
    if (!cell) {
        cell = new ui::TableViewCell(SubscriptionCellIdentifier);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        auto *button = new QPushButton(QStringLiteral("+ 订阅该栏目"), cell->contentView());
        button->setObjectName(QStringLiteral("subscriptionButton"));
        ui::setTag(button, SubscribeButtonTag);
        button->setGeometry(0, 0, ui::metrics::screenWidth, SubscriptionRowHeight);
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; "
                                             "font-size: 15px; } QPushButton:pressed { color: rgb(0,122,255); }")
                                  .arg(ui::colors::css(talk::colors::linkText)));
        // Connected only where the button is created. Doing it for a dequeued cell as well would
        // run the handler once more per click after each reuse.
        connect(button, &QPushButton::clicked, this, [this] { subscriptionButtonPressed(); });
    }
    return cell;
}

// Builds or reuses the listeners row. The strip is found through its tag in both cases, so the
// code after the creation branch treats a new cell and a dequeued one alike.
ui::TableViewCell *StockTalkPlayVC::audienceCell(ui::TableView *tableView)
{
    ui::TableViewCell *cell = tableView->dequeueReusableCell(AudienceCellIdentifier);
    const int height = int(audienceRowHeight(int(m_audienceList.size())));
    if (!cell) {
        cell = new ui::TableViewCell(AudienceCellIdentifier);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        m_audienceView = new StockTalkPlayAudienceView(QRect(0, 0, tableView->width(), height), cell->contentView());
        ui::setTag(m_audienceView, AudienceViewTag);
        m_audienceView->setDelegate(this);
    }
    auto *strip = qobject_cast<StockTalkPlayAudienceView *>(ui::viewWithTag(cell->contentView(), AudienceViewTag));
    if (strip) {
        // Keeps the member on the strip inside the cell being returned, which may differ from the
        // one created last.
        m_audienceView = strip;
        // List and counts are handed over only while the strip reports isFirst(); otherwise a
        // reload just fits its size to the table width and the current row height.
        if (strip->isFirst()) {
            strip->setAudienceList(m_audienceList);
            strip->setOtherCount(m_otherCount);
            strip->setPlayCount(m_playCount);
        }
        strip->resize(tableView->width(), height);
    }
    return cell;
}

// m_bIsCanSub is the guard against a second request while one is running. It is cleared here and
// set again by both subscribeFinished and subscribeFailed; a new way out must restore it too, or
// the button stays dead.
void StockTalkPlayVC::subscriptionButtonPressed()
{
    if (!m_bIsCanSub)
        return;
    m_bIsCanSub = false;
    showProgressDefaultText();
    // A false result from send is handled as a failed request, so the progress display goes away
    // and the button works again.
    if (!StockTalkRoomRequests::shared().send(this, StockTalkRoomRequests::Subscribe, {Session::current().userId(), m_talkId},
                                              [this](const QVariant &reply) { subscribeFinished(reply); },
                                              [this] { subscribeFailed(); }))
        subscribeFailed();
}

void StockTalkPlayVC::subscribeFinished(const QVariant &reply)
{
    dismissProgress();
    m_bIsCanSub = true;
    QMXBaseParserJson parser(reply);
    // On success the local flag is set at once, without another listen report, and the whole table
    // is rebuilt from it. A refusal leaves m_bIsOrder alone and shows the server's own message.
    if (parser.boolParser(QStringLiteral("success"))) {
        m_bIsOrder = true;
        showToastCenter(SubscribedText);
        m_myTableView->reloadData();
        return;
    }
    showConnectionMsgToastCenter(parser.stringParser(QStringLiteral("msg")));
}

void StockTalkPlayVC::subscribeFailed()
{
    dismissProgress();
    m_bIsCanSub = true;
    showToastCenter(SubscribeFailedText);
}

void StockTalkPlayVC::StockTalkPlayAudienceViewMoreOtherPressed()
{
    // The audience page is opened by name alone, so the issue id travels in the StockTalkDict
    // parameters and has to be there before the page change.
    putValueToParamDictionary(StockTalkDict, m_issueItem.issueId, QStringLiteral("issueId"));
    pageToViewControllerForName(QStringLiteral("StockTalkAudienceVC"));
}
