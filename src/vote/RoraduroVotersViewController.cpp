/*
 * Shows a growing grid of voters and fetches it page by page. viewDidLoad takes the stock and vote
 * ids from the page model, builds the scroll view and asks for page 1. Each good reply goes
 * through appendVoters into m_votersList, and setScrollview then brings the tiles in line with
 * that list. The end of a drag moves m_pageCount on and asks again, provided m_bReqFinished says
 * no request is out and m_bAllOver is not set.
 */
#include "vote/RoraduroVotersViewController.h"

#include "vote/RoraduroDict.h"
#include "vote/RoraduroJsonParser.h"
#include "vote/StockPickPalette.h"
#include "vote/StockPickTexts.h"
#include "vote/VoteChrome.h"
#include "vote/VoterTile.h"

#include "core/QMXBaseParserJson.h"
#include "core/QMXScrollView.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "platform/Palette.h"

#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {

VoterTile::Style tileStyle()
{
    VoterTile::Style s;
    s.size = QSize(70, 70);
    s.avatar = QRect(2, 2, 60, 60);
    s.name = QRect(-4, 65, 70, 20);
    s.fontSize = 14;
    s.minimumFontSize = 10;
    s.color = stockpick::colors::stockVoterName;
    return s;
}

} // namespace

RoraduroVotersViewController::RoraduroVotersViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    const StockArticleTitleBar bar = votechrome::setUp(this, QStringLiteral("投票者"));
    bar.back->setObjectName(QStringLiteral("gobackBtn"));
    connect(bar.back, &QPushButton::clicked, this, [this] { goBack(); });
}

// The scroll view is a child widget, so QWidget deletes it only after this class's part is gone;
// clearing the delegate keeps it from calling back into a half-destroyed screen. The pointer is
// still null when viewDidLoad never ran.
RoraduroVotersViewController::~RoraduroVotersViewController()
{
    if (m_headImageScrollView)
        m_headImageScrollView->setDelegate(nullptr);
}

void RoraduroVotersViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    m_fullcode = roraduro::text(roraduro::VotersPageFullcode);
    roraduro::remove(roraduro::VotersPageFullcode);
    m_pickId = roraduro::text(roraduro::VotersPagePickId);
    roraduro::remove(roraduro::VotersPagePickId);

    const int top = ui::metrics::titleBarHeight;
    m_headImageScrollView = new QMXScrollView(this);
    m_headImageScrollView->setObjectName(QStringLiteral("headImageScrollView"));
    m_headImageScrollView->setGeometry(0, top, ui::metrics::screenWidth, std::max(0, height() - top));
    m_headImageScrollView->setBackgroundColor(stockpick::colors::pickPage);
    m_headImageScrollView->setAlwaysBounceVertical(true);
    m_headImageScrollView->setDelegate(this);
    // A new child is stacked above its siblings; lowering it keeps what the constructor put up in
    // front.
    m_headImageScrollView->lower();
    setScrollview();
    reqGetVoteStockPic();
}

// Does not check whether a request is already out; scrollViewDidEndDragging does that before
// calling.
void RoraduroVotersViewController::reqGetVoteStockPic()
{
    if (m_pickId.isEmpty())
        return; // opened without a vote: nothing to ask
    // Cleared before sending, so that a callback running inside the call would have the last word
    // on the flag.
    m_bReqFinished = false;
    showProgressDefaultText();
    QPointer<RoraduroVotersViewController> self(this);
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqGetVoteStockPic(
        this, m_fullcode, Session::current().userId(), m_pickId, QString::number(m_pageCount),
        [self](const QVariant &reply) { if (self) self->reqGetVoteStockPicFinished(reply); },
        [self](const QMXHttpError &) { if (self) self->reqGetVoteStockPicFailed(); });
    // A request that did not start counts as a failed page; otherwise the flag would stay false
    // and block later drags.
    if (!sent)
        reqGetVoteStockPicFailed();
}

void RoraduroVotersViewController::reqGetVoteStockPicFinished(const QVariant &reply)
{
    if (reply.typeId() != QMetaType::QVariantMap || stockpick::replyRefused(reply)) {
        reqGetVoteStockPicFailed(); // no page: asked again by the next drag
        return;
    }
    m_bReqFinished = true;
    dismissProgress();
    appendVoters(RoraduroJsonParser().parseVoteStockFriend(reply));
}

void RoraduroVotersViewController::appendVoters(const RoraduroList &page)
{
    if (page.isEmpty()) {
        m_bAllOver = true;
        showToast(AllVotersToast);
    } else {
        m_bAllOver = false;
        m_votersList.append(page);
    }
    setScrollview();
}

// If page 3 fails, the count drops to 2 and the next qualifying drag raises it to 3 again; a
// failed first page leaves it at 0 until then.
void RoraduroVotersViewController::reqGetVoteStockPicFailed()
{
    m_bReqFinished = true;
    dismissProgress();
    // The page that failed is asked again: the next drag steps forward to it.
    --m_pageCount;
    showToastCenter(FailedToast);
}

void RoraduroVotersViewController::setScrollview()
{
    if (!m_headImageScrollView)
        return;
    // After this loop there is at most one tile per voter, so index i means the same voter in both
    // lists: existing tiles are refilled and moved, missing ones are created.
    while (m_tiles.size() > m_votersList.size())
        delete m_tiles.takeLast();
    QWidget *content = m_headImageScrollView->contentView();
    for (int i = 0; i < m_votersList.size(); ++i) {
        const QPoint at = stockpick::stockVoterTileFrame(i).topLeft().toPoint();
        if (i < m_tiles.size()) {
            m_tiles.at(i)->setVoter(*m_votersList.at(i));
            m_tiles.at(i)->moveTile(at);
            continue;
        }
        auto *tile = new VoterTile(tileStyle(), *m_votersList.at(i), at, content);
        tile->setObjectName(QStringLiteral("voterTile"));
        // Qt keeps a child hidden when it is added to a parent that is already visible, until it
        // is shown.
        tile->show();
        m_tiles.append(tile);
    }
    m_headImageScrollView->setContentSize(
        QSizeF(ui::metrics::screenWidth, stockpick::stockVoterContentHeight(int(m_votersList.size()))));
    // New tiles can come into view without any scrolling, so scrollViewDidScroll alone would not
    // be enough.
    VoterTile::loadInView(m_tiles, m_headImageScrollView);
}

void RoraduroVotersViewController::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    if (scrollView == m_headImageScrollView)
        VoterTile::loadInView(m_tiles, m_headImageScrollView);
}

void RoraduroVotersViewController::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool)
{
    if (scrollView != m_headImageScrollView || !m_bReqFinished)
        return;
    if (!stockpick::wantsNextStockVoterPage(m_headImageScrollView->contentOffset().y(), m_pageCount, height(),
                                            m_headImageScrollView->contentSize().height()))
        return;
    // Tested after the position, so the toast appears only for a drag that would otherwise have
    // asked for a page.
    if (m_bAllOver) {
        showToast(AllVotersToast);
        return;
    }
    // Raised first because the request reads its page number from m_pageCount.
    ++m_pageCount;
    reqGetVoteStockPic();
}
