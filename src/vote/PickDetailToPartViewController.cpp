/*
 * Shows a vote to someone invited to it and pages through those who have voted. viewDidLoad builds
 * the widgets, takes the vote through readEntry, places the upper block with layoutDetail and
 * sends the first request; voteArrived then fills the texts and hands the first voters to
 * showVoters. The end of a drag can lead to loadMoreVoters, whose reply is appended by
 * moreArrived. The voter list and the cell list run in parallel by index, and layoutVoters brings
 * them level after a change. Page number, busy flag and end flag together decide whether another
 * page is asked for.
 */
#include "vote/PickDetailToPartViewController.h"

#include "vote/EveryPeopleHeadView.h"
#include "vote/RoraduroDict.h"
#include "vote/RoraduroJsonParser.h"
#include "vote/StockPickPalette.h"
#include "vote/StockPickViews.h"
#include "vote/StockPickTexts.h"
#include "vote/VoteChrome.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXScrollView.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <cmath>

namespace {

const QString InviteeMsgParams = QStringLiteral("msg_params");
// Height of the strip kept free at the bottom. The join key sits in it with a margin of 10 above
// and below, so it is 40 high, and layoutDetail ends the grid where the strip begins.
constexpr int kInviteeJoinHeight = 60;
// The title is measured and placed with this same width; if the two differed, the wrapped text
// would no longer match the computed height. kNamesWidth plays the same part for the stock names.
constexpr int kTitleWidth = 184;
constexpr int kNamesWidth = 305;

} // namespace

PickDetailToPartViewController::PickDetailToPartViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    // The caption starts empty because it contains the raiser's name; layoutDetail sets it once
    // readEntry has found a vote.
    const StockArticleTitleBar bar = votechrome::setUp(this, QString());
    m_topTitle = bar.caption;
    bar.back->setObjectName(QStringLiteral("gobackBtn"));
    connect(bar.back, &QPushButton::clicked, this, [this] { goBack(); });
}

PickDetailToPartViewController::~PickDetailToPartViewController()
{
    // The scroll view is a child widget, so it is deleted in the QWidget base destructor, after
    // the ScrollViewDelegate base is already gone. Detaching here keeps it from calling into that
    // dead part. The pointer is null if viewDidLoad did not run.
    if (m_votersView)
        m_votersView->setDelegate(nullptr);
    roraduro::dropIsMsg();
    removeModelDictionaryFromParamDictionary(InviteeMsgParams);
}

void PickDetailToPartViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    m_bReqFinished = true;
    m_bAllOver = false;
    m_pageCount = 1;
    m_friendList.clear();

    const int w = ui::metrics::screenWidth;
    m_detailView = new QWidget(this);
    m_detailView->setObjectName(QStringLiteral("detailView"));
    m_detailView->setAutoFillBackground(true);
    QPalette pal = m_detailView->palette();
    pal.setColor(QPalette::Window, Qt::white);
    m_detailView->setPalette(pal);
    m_pickTitle = stockpick::plainLabel(m_detailView, 16, stockpick::colors::rowTitle, true);
    m_pickTitle->setObjectName(QStringLiteral("pickTitle"));
    m_pickTitle->setWordWrap(true);
    m_raiseVoteName = stockpick::plainLabel(m_detailView, 13, stockpick::colors::rowMeta);
    m_raiseVoteName->setObjectName(QStringLiteral("raiseVoteName"));
    m_raiseVoteName->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_stockNames = stockpick::plainLabel(m_detailView, 16, stockpick::colors::names);
    m_stockNames->setObjectName(QStringLiteral("stockNames"));
    m_stockNames->setWordWrap(true);

    m_votersView = new QMXScrollView(this);
    m_votersView->setObjectName(QStringLiteral("votersView"));
    m_votersView->setBackgroundColor(stockpick::colors::page);
    m_votersView->setAlwaysBounceVertical(true);
    m_votersView->setDelegate(this);
    m_allPickCount = stockpick::plainLabel(m_votersView->contentView(), 14, stockpick::colors::rowText, true);
    m_allPickCount->setObjectName(QStringLiteral("allPickCount"));
    m_allPickCount->setGeometry(10, 8, w - 20, 22);
    m_allPickCount->setText(QStringLiteral("共有0人参与投票"));

    m_joinButton = votechrome::actionKey(QStringLiteral("参与投票"), this,
                                         QRect(10, height() - kInviteeJoinHeight + 10, w - 20, kInviteeJoinHeight - 20));
    m_joinButton->setObjectName(QStringLiteral("joinButton"));
    connect(m_joinButton, &QPushButton::clicked, this, [this] { joinPressed(); });

    // Runs after the labels and the grid exist, since layoutDetail writes to them, and before it,
    // since it reads m_vote. Without a vote the page stays blank and sends nothing.
    readEntry();
    layoutDetail();
    if (!m_vote)
        return;
    // The page's own request, not guarded: it is sent once, on load.
    showProgressDefaultText();
    // The reply may come after the page is closed. The QPointer is null by then, so the callbacks
    // do nothing instead of touching a deleted page.
    QPointer<PickDetailToPartViewController> self(this);
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqGetNoVotDetailList(
        this, Session::current().userId(), m_vote->pickId,
        [self](const QVariant &reply) { if (self) self->voteArrived(reply); },
        [self](const QMXHttpError &) { if (self) self->voteFailed(); });
    if (!sent)
        voteFailed();
}

void PickDetailToPartViewController::readEntry()
{
    // Notice parameters are looked up first and win over a vote in the page model. If no vote can
    // be made from them, they stay in the dictionary until the destructor removes them.
    const QVariant params = getValueFromModelDictionary(InviteeMsgParams, InviteeMsgParams);
    if (params.isValid()) {
        m_isMsg = true;
        m_vote = stockpick::messageVote(params);
        if (m_vote)
            removeModelDictionaryFromParamDictionary(InviteeMsgParams);
        return;
    }
    m_isMsg = false;
    if (const RoraduroItem vote = roraduro::item(roraduro::ComponentItem)) {
        m_vote = vote;
        roraduro::dropModel();
    }
}

void PickDetailToPartViewController::layoutDetail()
{
    const int w = ui::metrics::screenWidth;
    if (m_vote) {
        m_topTitle->setText(QStringLiteral("%1发起的投票").arg(m_vote->name));
        m_raiseVoteName->setText(m_vote->name);
        m_pickTitle->setText(m_vote->pickTitle);
    }
    // The height is rounded up, as a fraction cut off could clip the last line of the title.
    const int titleHeight = int(std::ceil(getPerfectSizeByText(m_pickTitle->text(), 16, kTitleWidth).height()));
    m_pickTitle->setGeometry(10, 10, kTitleWidth, titleHeight);
    m_raiseVoteName->setGeometry(10 + kTitleWidth + 6, 12, w - kTitleWidth - 26, 20);
    // Empty names take no height, which is the state before the reply. With a title 20 high, the
    // names start at 40 and the block is 55 high: QRect's bottom() is 39 for a zero height, plus
    // 1, plus a margin of 15.
    const int namesHeight = m_stockNames->text().isEmpty()
                                ? 0
                                : int(std::ceil(getPerfectSizeByText(m_stockNames->text(), 16, kNamesWidth).height()));
    m_stockNames->setGeometry(10, titleHeight + 20, kNamesWidth, namesHeight);
    const int top = ui::metrics::titleBarHeight;
    const int detailHeight = m_stockNames->geometry().bottom() + 1 + 15;
    m_detailView->setGeometry(0, top, w, detailHeight);
    const int gridTop = top + detailHeight;
    // A long title or many stocks can push the grid's top below the join strip; the height then
    // stops at 0 instead of going negative.
    m_votersView->setGeometry(0, gridTop, w, std::max(0, height() - kInviteeJoinHeight - gridTop));
    m_votersView->lower();
    loadVisibleAvatars();
}

void PickDetailToPartViewController::voteArrived(const QVariant &reply)
{
    dismissProgress();
    m_voteLoaded = true;
    m_allPickCount->setText(QStringLiteral("参与投票共%1人").arg(QMXBaseParserJson::intParser(reply, QStringLiteral("pcount"))));
    m_stockNames->setText(QMXBaseParserJson::stringParser(reply, QStringLiteral("stockNames")));
    // The new names can make the upper block taller and the grid shorter. This comes before
    // showVoters because layoutVoters computes the content height from the grid's current height.
    layoutDetail();
    showVoters(RoraduroJsonParser().parseFriendsInfo(reply));
}

// Surplus cells are deleted from the end, so the remaining ones keep their index. With 8 cells and
// 5 new voters, the last three go and cells 0 to 4 are filled again.
void PickDetailToPartViewController::showVoters(const RoraduroList &voters)
{
    // The cells already made show the new voters: laying the grid out again makes no widgets.
    while (m_friendHeadImgList.size() > voters.size())
        delete m_friendHeadImgList.takeLast();
    m_friendList = voters;
    layoutVoters(0);
}

void PickDetailToPartViewController::voteFailed()
{
    dismissProgress();
    showToastCenter(FailedToast);
}

// An index below the cell count refills and moves the existing cell; beyond it a new cell is made
// and appended, which keeps cell i showing voter i. An empty list skips the loop but still sets
// the content size.
void PickDetailToPartViewController::layoutVoters(int from)
{
    QWidget *content = m_votersView->contentView();
    for (int i = from; i < m_friendList.size(); ++i) {
        const QRectF frame = stockpick::voterCellFrame(i);
        if (i < m_friendHeadImgList.size()) {
            EveryPeopleHeadView *cell = m_friendHeadImgList.at(i);
            cell->setVoter(*m_friendList.at(i));
            cell->moveTile(QPoint(qRound(frame.x()), qRound(frame.y())));
            continue;
        }
        auto *cell = new EveryPeopleHeadView(*m_friendList.at(i), frame.x(), frame.y(), content);
        cell->show();
        m_friendHeadImgList.append(cell);
    }
    m_votersView->setContentSize(QSizeF(ui::metrics::screenWidth,
                                        stockpick::voterGridContentHeight(int(m_friendList.size()), m_votersView->height())));
    loadVisibleAvatars();
}

void PickDetailToPartViewController::loadVisibleAvatars()
{
    VoterTile::loadInView(m_friendHeadImgList, m_votersView);
}

void PickDetailToPartViewController::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    if (scrollView == m_votersView)
        loadVisibleAvatars();
}

void PickDetailToPartViewController::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool)
{
    // Drags that end while a page is on its way are dropped here. The end flag is not tested, so a
    // drag after the last page still reaches loadMoreVoters and gets its toast.
    if (scrollView != m_votersView || !m_bReqFinished)
        return;
    if (stockpick::wantsNextVoterPage(m_votersView->contentOffset().y(), m_votersView->contentSize().height(), height()))
        loadMoreVoters();
}

void PickDetailToPartViewController::loadMoreVoters()
{
    if (!m_bReqFinished || !m_vote)
        return;
    if (m_bAllOver) {
        showToast(AllVotersToast);
        return;
    }
    // The number is raised before sending because the request carries it. The paths that bring no
    // voters lower it again: from page 1 a drag asks for 2, a failure returns to 1, and the next
    // drag asks for 2 once more.
    ++m_pageCount;
    m_bReqFinished = false;
    showProgressDefaultText();
    QPointer<PickDetailToPartViewController> self(this);
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqGetRoraduroAllVoteStockPichttp(
        this, Session::current().userId(), m_vote->pickId, QString::number(m_pageCount),
        [self](const QVariant &reply) { if (self) self->moreArrived(reply); },
        [self](const QMXHttpError &) { if (self) self->moreFailed(); });
    // No request object counts as a failure; without this call the busy flag would stay false and
    // block further paging.
    if (!sent)
        moreFailed();
}

void PickDetailToPartViewController::moreArrived(const QVariant &reply)
{
    dismissProgress();
    m_bReqFinished = true;
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        // Not a page: the next drag asks for the same one.
        --m_pageCount;
        return;
    }
    const RoraduroList page = RoraduroJsonParser().parseFriendsInfo(reply);
    // A successful reply without voters marks the end of the list, and later drags show the toast
    // without sending a request.
    if (page.isEmpty()) {
        --m_pageCount;
        m_bAllOver = true;
        showToast(AllVotersToast);
        return;
    }
    m_bAllOver = false;
    // Taken before the append, so it is the index of the first new voter. With 15 shown and 5
    // arriving, layoutVoters starts at 15 and leaves cells 0 to 14 untouched.
    const int from = int(m_friendList.size());
    m_friendList.append(page);
    layoutVoters(from);
}

void PickDetailToPartViewController::moreFailed()
{
    dismissProgress();
    m_bReqFinished = true;
    --m_pageCount;
    showToastCenter(MoreFailedToast);
}

void PickDetailToPartViewController::joinPressed()
{
    if (!m_vote)
        return;
    // Both models are put before the page change, so they are in place when the picking page
    // opens.
    if (m_isMsg)
        roraduro::putIsMsg();
    roraduro::putItem(roraduro::ComponentItem, m_vote);
    pageToViewControllerForName(PickScreen);
}
