/*
 * Runs the issue room around a window of up to three neighbouring floors, which the carousel
 * shows. The local store stands between server and screen: replies are written with storeFloors,
 * and windows are read back from it by floor range, as are the current floor and the count.
 * refreshData shows what is stored and then asks the server; requestSpeak sends each answer to
 * firstReply, blockReply or jumpReply by the reason for asking. m_curPlayItem can also be a
 * comment, so the steps to the next or previous floor check for that first.
 */
#include "talk/StockTalkPlayVC.h"

#include "core/CommonUtil.h"
#include "core/QMXCache.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXCacheManager.h"
#include "core/Session.h"
#include "paper/PaperTitleBar.h"
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/NotificationCenter.h"
#include "platform/MediaSession.h"
#include "platform/Palette.h"
#include "platform/Services.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "talk/StockTalkJsonParser.h"
#include "talk/StockTalkRoomRequests.h"
#include "talk/StockTalkSQLManager.h"
#include "share/ShareToWeiboOrWeixin.h"
#include "toolkit/QMXDropdownMenu.h"
#include "toolkit/QMXTickerLabel.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace {

const QColor kPlayOddRow(67, 67, 67);
const QColor kEvenRow(54, 54, 54);

// "issueId" of a server message: a whole number, or text of decimal digits; anything else names
// no issue.
QString issueIdOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double: {
        const double d = value.toDouble();
        // A JSON number can arrive as a double: 42.0 gives "42", 42.5 gives nothing. Below 9e15 a
        // double still holds whole numbers exactly, so the conversion changes no digit.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15)
            return QString::number(qint64(d));
        return {};
    }
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        // Eighteen digits always fit a signed 64-bit integer, whose largest value has nineteen.
        if (text.isEmpty() || text.size() > 18)
            return {};
        // isDigit also accepts digits of other scripts; the bound of 127 leaves only 0 to 9.
        for (const QChar c : text)
            if (!c.isDigit() || c.unicode() > 127)
                return {};
        return text;
    }
    default:
        return {};
    }
}

// The guests' ids of a floor reply: a list, or one text of ids separated by commas.
QStringList guestIdsOf(const QVariant &value)
{
    QStringList out;
    if (value.typeId() == QMetaType::QVariantList) {
        // stringParser reads a value out of a map by key, so each element is wrapped in a map of
        // one entry to get the same conversion as a named field.
        for (const QVariant &v : value.toList())
            out << StockTalkJsonParser::stringParser(QVariantMap{{QStringLiteral("v"), v}}, QStringLiteral("v"));
    } else if (value.typeId() == QMetaType::QString) {
        // Empty parts are dropped and blanks trimmed: "12, 15,,7" gives 12, 15 and 7.
        for (const QString &id : value.toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
            out << id.trimmed();
    } else if (value.isValid() && !value.isNull()) {
        // A lone number counts as a list of one id.
        out << value.toString();
    }
    return out;
}

} // namespace

StockTalkPlayVC::StockTalkPlayVC() = default;

StockTalkPlayVC::~StockTalkPlayVC()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    delete m_recordVC.data();
    if (m_bgPlayer && m_bgPlayer->isPlaying())
        m_bgPlayer->stop();
    if (m_playTimer)
        m_playTimer->stop();
    if (m_voicePlayer) {
        // The callbacks go before stop, so that stopping cannot call into a room that is being
        // destroyed.
        m_voicePlayer->onFinished = nullptr;
        m_voicePlayer->onDecodeError = nullptr;
        m_voicePlayer->stop();
    }
    if (m_ticker)
        m_ticker->close();
    addListenObserve(false);
    // The task that kept a floor started in the background playing ends with the room.
    if (m_bgTask)
        platform::Services::mediaSession().endBackgroundTask(std::exchange(m_bgTask, 0));
    platform::Services::mediaSession().clearNowPlayingInfo();
    // The table calls the room back while it goes: it goes first.
    delete m_myTableView;
    m_myTableView = nullptr;
}

void StockTalkPlayVC::viewDidLoad()
{
    // Has to be first: the base's set-up needs the title bar, and refreshData at the end uses the
    // selector, the carousel and the table.
    buildViews();
    StockTalkBaseVC::viewDidLoad();
    m_isIdentity = false;
    m_bIsCanSub = true;
    m_bIsOrder = true;
    m_commentList.clear();
    // WeChat's answer to a share of this issue.
    platform::NotificationCenter::defaultCenter().addObserver(this, WeixinResp, [this](const platform::Notification &n) {
        if (n.userInfo.contains(QStringLiteral("data")))
            shareToWeixinFinish(n.userInfo.value(QStringLiteral("data")).toInt());
    });
    refreshData();
}

void StockTalkPlayVC::buildTitleBar()
{
    const PaperTitleBar bar = PaperTitleBar::create(this);
    m_titleBG = bar.bar;
    m_titleBG->setObjectName(QStringLiteral("titleBG"));
    m_backButton = bar.back;
    ui::setTag(m_backButton, ButtonTag);
    connect(m_backButton, &QPushButton::clicked, this, [this] { gobackPressed(); });
    // The ticker takes the place of the bar's own title.
    bar.title->hide();
    m_shareButton = bar.addRightButton(QStringLiteral("分享"));
    m_shareButton->setObjectName(QStringLiteral("shareButton"));
    connect(m_shareButton, &QPushButton::clicked, this, [this] { imgBtnPressed(m_shareButton); });
    m_ticker = new QMXTickerLabel(QRect((ui::metrics::screenWidth - TickerSize.width()) / 2, ui::metrics::statusBarHeight + 1 + 5,
                                        TickerSize.width(), TickerSize.height()),
                                  m_titleBG);
    m_ticker->setObjectName(QStringLiteral("ticker"));
    m_ticker->setDirection(QMXTickerLabel::RightToLeft);
    m_ticker->setSpeed(TickerSpeed);
    m_ticker->setTextFont(ui::systemFont(17));
    m_ticker->setTextColor(ui::colors::white);
    m_ticker->setTexts({FirstTickerText});
}

void StockTalkPlayVC::buildViews()
{
    buildTitleBar();
    const int top = ui::metrics::titleBarHeight;
    // The screen's measures are known only after the base's set-up, which needs the title bar first.
    const int height = ui::Window::mainScreenBounds().height() - top;
    m_myTableView = new QMXRefreshTableView(QRect(0, top, ui::metrics::screenWidth, height),
                                            QMXRefreshTableView::HeaderAndFooter, this);
    m_myTableView->setObjectName(QStringLiteral("myTableView"));
    m_myTableView->setRefreshTableViewDelegate(this);
    m_myTableView->setTableViewStyle(QMXRefreshTableView::StyleDarkGrey);
    m_myTableView->tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    m_myTableView->tableView()->setBackgroundColor(ui::colors::talkBackground);

    // Row 0's cell holds the carousel, the selector and the control strip for the room's life.
    m_firstCell = new ui::TableViewCell(FirstCellIdentifier, this);
    // The cell belongs to the room until the table takes it; left visible, it would show at the
    // room's top left corner.
    m_firstCell->hide();
    m_firstCell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    m_firstCell->setBackgroundColor(ui::colors::talkBackground);
    QWidget *content = m_firstCell->contentView();
    // The three parts stack without a gap: 121 + 118 = 239, and 239 + 111 = 350. Changing one
    // height means moving the parts below it.
    m_playScrolView = new StockTalkPlayScrolView(QRect(0, 0, 320, 121), content);
    m_playScrolView->setStpsvDelegate(this);
    m_selectView = new StockTalkPlaySelectView(QRect(0, 121, 320, 118), content);
    m_selectView->setStpsvDelegate(this);
    m_controlView = new StockTalkPlayControlView(content);
    m_controlView->setGeometry(0, 239, 320, 111);
    m_controlView->setStpcvDelegate(this);

    m_floorTipsLabel = new QLabel(this);
    m_floorTipsLabel->setObjectName(QStringLiteral("floorTipsLabel"));
    m_floorTipsLabel->setAlignment(Qt::AlignCenter);
    m_floorTipsLabel->setFont(ui::systemFont(15));
    m_floorTipsLabel->setStyleSheet(QStringLiteral("QLabel { color: white; background: rgba(0,0,0,178); border-radius: 5px; }"));
    m_floorTipsLabel->setGeometry(80, TipTop, 160, 30);
    auto *shadow = new QGraphicsDropShadowEffect(m_floorTipsLabel);
    shadow->setOffset(1, 1);
    shadow->setColor(Qt::darkGray);
    shadow->setBlurRadius(2);
    m_floorTipsLabel->setGraphicsEffect(shadow);
    m_floorTipsLabel->hide();
}

// ---- opening ------------------------------------------------------------------------------------

void StockTalkPlayVC::refreshData()
{
    // A server message goes before an issue handed over by another screen. With neither, the
    // present issueId stays, so a pull to refresh loads the same issue again.
    const QVariant message = getValueFromModelDictionary(MsgParams, MsgParams);
    if (message.isValid()) {
        const QVariant decoded = CommonUtil::jsonValue(message.toString());
        // Used once and removed; otherwise viewDidAppear would find it again and reopen the issue
        // at each return.
        removeModelDictionaryFromParamDictionary(MsgParams);
        // A message that is no JSON object, or has no usable id, leaves the id empty, and then
        // nothing is loaded below.
        m_issueItem.issueId = decoded.typeId() == QMetaType::QVariantMap
                                  ? issueIdOf(decoded.toMap().value(QStringLiteral("issueId")))
                                  : QString();
    } else {
        const QVariant id = getValueFromModelDictionary(StockTalkDict, QStringLiteral("issueId"));
        if (id.isValid()) {
            m_issueItem.issueId = id.toString();
            removeParamFromModelDictionary(StockTalkDict, QStringLiteral("issueId"));
        }
    }
    if (!m_issueItem.issueId.isEmpty()) {
        const QString issueId = m_issueItem.issueId;
        // Everyone counts as a listener until firstReply has compared the user with the host and
        // the guests.
        m_isComment = true;
        // The count is set before scrollTo, which ignores a floor beyond it.
        m_selectView->setMaxCount(StockTalkSQLManager::getPlayCountByIssueId(issueId));
        const qint64 g = StockTalkSQLManager::getPlayFloorByIssueId(issueId);
        setSpeakWindow(StockTalkSQLManager::selectPlayItemByIssueId(issueId, g - 1, g + 1));
        if (g > 1)
            showResumeTip(g);
        m_selectView->scrollTo(g);
        // With three floors stored around g, g is the middle one, index 1. At g = 1 the range 0 to
        // 2 has no floor before it, so index 0 is right.
        m_playScrolView->scrollToIndex(m_speakList.size() == 3 ? 1 : 0, false);
        // The stored floors are already on screen here, so the room has content while the server
        // answers.
        requestSpeak(SpeakRequest::Opening, 1);
        m_myTableView->bDragDir = true;
        requestCommentPage();
    }
    if (m_bgTask)
        platform::Services::mediaSession().endBackgroundTask(m_bgTask);
    m_bgTask = 0;
    m_curSelCommentIndex = -1;
}

void StockTalkPlayVC::showResumeTip(qint64 floor)
{
    QLabel *tip = m_floorTipsLabel;
    tip->setText(ResumeTipFormat.arg(floor));
    const QRect start(tip->x(), TipTop, tip->width(), tip->height());
    // A second refresh can come while the tip is still moving; without this reset the old
    // animation would go on from a wrong place.
    ui::removeAllAnimations(tip);
    ui::setFrame(tip, start);
    ui::setAlpha(tip, 0);
    tip->show();
    tip->raise();
    const QPointer<QLabel> alive(tip);
    // The tip fades in while rising 30 points, rests for a second, then fades out while rising to
    // 60 above its start.
    ui::animate(1.2, 0.5, [tip, start] {
        ui::setAlpha(tip, 1);
        ui::setFrame(tip, start.translated(0, -30));
    }, [alive, start](bool) {
        if (!alive)
            return;
        ui::animate(1.0, 1.0, [alive, start] {
            ui::setAlpha(alive, 0);
            ui::setFrame(alive, start.translated(0, -60));
        });
    });
}

void StockTalkPlayVC::requestSpeak(SpeakRequest kind, qint64 floor)
{
    const bool opening = kind == SpeakRequest::Opening;
    const bool info = opening || kind == SpeakRequest::AfterSpeaking;
    // Opening sends "1" in both last places, AfterSpeaking only in the final one, and the other
    // kinds leave both empty.
    const QVariantList args{m_issueItem.issueId, floor, 1, opening ? QStringLiteral("1") : QString(),
                            info ? QStringLiteral("1") : QString()};
    StockTalkRoomRequests::Finish finish;
    // The reason for asking decides what the answer may do: firstReply sets up the whole room,
    // blockReply only widens the window, and jumpReply goes on to play the floor that was waited
    // for.
    switch (kind) {
    case SpeakRequest::Opening:
    case SpeakRequest::AfterSpeaking:
        finish = [this](const QVariant &reply) { firstReply(reply); };
        break;
    case SpeakRequest::AfterLast:
    case SpeakRequest::BeforeFirst:
    case SpeakRequest::CarouselEdge:
        finish = [this](const QVariant &reply) { blockReply(reply); };
        break;
    case SpeakRequest::BeyondCount:
    case SpeakRequest::NotStored:
        finish = [this](const QVariant &reply) { jumpReply(reply); };
        break;
    }
    StockTalkRoomRequests::Fail fail = opening ? StockTalkRoomRequests::Fail([this] { openingFailed(); })
                                               : StockTalkRoomRequests::Fail([this] { floorFailed(); });
    // A request that cannot be sent ends in the same handler as one that fails later, so a
    // progress display put up before the call is taken down either way.
    if (!StockTalkRoomRequests::shared().send(this, StockTalkRoomRequests::GetSpeak, args, finish, fail))
        fail();
}

void StockTalkPlayVC::resetLoadingState()
{
    m_myTableView->bNDLoading = false;
    m_myTableView->footerViewNoData();
    m_myTableView->bRDLoading = false;
    m_myTableView->headerViewFinish();
}

void StockTalkPlayVC::storeFloors(const QList<StockTalkPlayItem> &floors)
{
    for (const StockTalkPlayItem &floor : floors)
        StockTalkSQLManager::insertPlayItem(floor);
}

void StockTalkPlayVC::setSpeakWindow(const QList<StockTalkPlayItem> &window)
{
    // The carousel starts a new list at its first floor. A caller that wants another one in front
    // must call scrollToIndex afterwards, not before.
    m_speakList = window;
    m_playScrolView->setSpeakList(m_speakList);
}

// Searches by floor number because a window can start anywhere and can have gaps; -1 means that
// the floor is not in it.
int StockTalkPlayVC::indexInWindow(qint64 floor) const
{
    for (int i = 0; i < m_speakList.size(); ++i)
        if (m_speakList.at(i).floor == floor)
            return i;
    return -1;
}

void StockTalkPlayVC::setMaximumAgainLater()
{
    // The issue id is read when the timer fires, so the count belongs to the issue open at that
    // moment. The timer is dropped if the room goes first.
    QTimer::singleShot(MaximumAgainMs, this, [this] {
        m_selectView->setMaxCount(StockTalkSQLManager::getPlayCountByIssueId(m_issueItem.issueId));
    });
}

void StockTalkPlayVC::startTicker(const QString &title)
{
    m_ticker->setTexts({title});
    m_ticker->start();
}

void StockTalkPlayVC::firstReply(const QVariant &reply)
{
    dismissProgress();
    resetLoadingState();
    QMXBaseParserJson parser(reply);
    if (!parser.boolParser(QStringLiteral("success"))) {
        showToastCenter(parser.stringParser(QStringLiteral("msg")));
        // After a refusal the room closes itself by timer; both ways out are shut meanwhile so
        // that the user does not leave on top of that.
        setCanDragBack(false);
        m_backButton->setEnabled(false);
        QTimer::singleShot(RefusedCloseMs, this, [this] { backWithAnimated(true); });
        setMaximumAgainLater();
        return;
    }
    const QString issueId = m_issueItem.issueId;
    const QList<StockTalkPlayItem> floors = StockTalkJsonParser().parsePlayItemList(reply, QStringLiteral("speakList"));
    if (!floors.isEmpty()) {
        // Stored before the window is read, since the query below sees only what the store holds.
        storeFloors(floors);
        const qint64 h = StockTalkSQLManager::getPlayFloorByIssueId(issueId);
        // Floor 1 has none before it, so the window runs from 1 to 3 to have three floors all the
        // same; for h = 6 it runs from 5 to 7.
        setSpeakWindow(h == 1 ? StockTalkSQLManager::selectPlayItemByIssueId(issueId, 1, 3)
                              : StockTalkSQLManager::selectPlayItemByIssueId(issueId, h - 1, h + 1));
        if (h >= 2)
            m_playScrolView->scrollToIndex(1, true);
    }
    const qint64 total = parser.integerParser(QStringLiteral("totalNum"));
    // A reply without a positive total leaves the known count alone.
    if (total > 0) {
        StockTalkSQLManager::updatePlayCountByIssueId(issueId, total);
        m_selectView->setMaxCount(total);
    }
    // Follows the new maximum on purpose: scrollTo does nothing for a floor above the count, and
    // the old count may be too low.
    m_selectView->scrollTo(StockTalkSQLManager::getPlayFloorByIssueId(issueId));
    m_issueItem.bgMusic = parser.stringParser(QStringLiteral("bgMusic"));
    // Taken only while empty, so a pull to refresh does not restart a running ticker.
    // viewDidAppear clears the title when a message opens another issue.
    if (m_issueItem.issueTitle.isEmpty()) {
        m_issueItem.issueTitle = parser.stringParser(QStringLiteral("issueTitle"));
        startTicker(m_issueItem.issueTitle);
    }
    m_isIdentity = true;
    // An empty user id must match nobody; without the test it could equal an empty entry in the
    // guest list.
    const QString me = Session::current().userId();
    if (!me.isEmpty() && QString::number(parser.integerParser(QStringLiteral("hostId"))) == me) {
        // Host and guests both lose the listener's role, but only the host also gets m_isHost.
        m_isComment = false;
        m_isHost = true;
    }
    if (!me.isEmpty() && guestIdsOf(parser.jsonDic().value(QStringLiteral("gUserIdList"))).contains(me))
        m_isComment = false;
    m_playCount = parser.integerParser(QStringLiteral("playNum"));
    m_controlView->setIsComment(m_isComment);
    requestAudienceList();
    setMaximumAgainLater();
}

void StockTalkPlayVC::openingFailed()
{
    m_isIdentity = false;
    dismissProgress();
    showToastCenter(OpeningFailedText);
    resetLoadingState();
}

void StockTalkPlayVC::floorFailed()
{
    dismissProgress();
    showToastCenter(FloorFailedText);
}

// ---- the window --------------------------------------------------------------------------------

void StockTalkPlayVC::speakPlayNext()
{
    if ((m_curPlayItem && m_curPlayItem->isComment) || m_speakList.isEmpty())
        return;
    const QString issueId = m_issueItem.issueId;
    // With nothing playing c is 0, which makes floor 1 the next one.
    const qint64 c = m_curPlayItem ? m_curPlayItem->floor : 0;
    // Reads the current floor and two more, so that after the step a further floor is already in
    // the window: from 5 the range is 5 to 7.
    const QList<StockTalkPlayItem> found = StockTalkSQLManager::selectPlayItemByIssueId(issueId, c, c + 2);
    if (found.size() > 1) {
        setSpeakWindow(found);
        const int next = indexInWindow(c + 1);
        // More than one floor can come back although c + 1 itself is not stored, so it is looked
        // up before anything plays.
        if (next >= 0) {
            m_playScrolView->scrollToIndex(next == m_speakList.size() - 1 ? next : 1, true);
            // Playing holds its own copy, because the window is replaced while the sound goes on.
            playAudio(std::make_shared<StockTalkPlayItem>(m_speakList.at(next)));
            m_selectView->scrollTo(c + 1);
        }
    }
    // Runs whether or not a step was made: it fetches floors ahead of the window so that a later
    // step can find them in the store.
    loadNextSpeakList();
}

void StockTalkPlayVC::speakPlayBefore()
{
    if (m_curPlayItem && m_curPlayItem->isComment)
        return;
    const qint64 c = m_curPlayItem ? m_curPlayItem->floor : 0;
    // Floor 1 has no predecessor, and with nothing playing there is nothing to step back from.
    if (c < 2)
        return;
    const QList<StockTalkPlayItem> found = StockTalkSQLManager::selectPlayItemByIssueId(m_issueItem.issueId, c - 2, c);
    if (found.size() > 1) {
        setSpeakWindow(found);
        const int before = indexInWindow(c - 1);
        if (before >= 0) {
            // From floor 2 the window is 1 and 2, with the target at index 0; from floor 5 it is
            // 3, 4, 5, with the target 4 at index 1.
            m_playScrolView->scrollToIndex(c - 1 == 1 ? 0 : 1, true);
            playAudio(std::make_shared<StockTalkPlayItem>(m_speakList.at(before)));
            m_selectView->scrollTo(c - 1);
        }
    }
    loadBeforeSpeakList();
}

void StockTalkPlayVC::loadNextSpeakList()
{
    if (m_speakList.isEmpty())
        return;
    const qint64 last = m_speakList.last().floor;
    // Nothing is asked while both following floors are stored: for a window ending at 7 these are
    // 8 and 9, otherwise a request goes out for 8.
    if (StockTalkSQLManager::selectPlayItemByIssueId(m_issueItem.issueId, last + 1, last + 2).size() > 1)
        return;
    requestSpeak(SpeakRequest::AfterLast, last + 1);
}

void StockTalkPlayVC::loadBeforeSpeakList()
{
    if (m_speakList.isEmpty())
        return;
    const qint64 first = m_speakList.first().floor;
    // The range includes the first floor itself, so one stored floor before it is enough. For a
    // window starting at 8 it covers 6 to 8, and if only 8 is found the request names floor 3.
    if (first < 3 || StockTalkSQLManager::selectPlayItemByIssueId(m_issueItem.issueId, first - 2, first).size() > 1)
        return;
    requestSpeak(SpeakRequest::BeforeFirst, first - 5);
}

void StockTalkPlayVC::blockReply(const QVariant &reply)
{
    QMXBaseParserJson parser(reply);
    if (!parser.boolParser(QStringLiteral("success"))) {
        showToastCenter(parser.stringParser(QStringLiteral("msg")));
        return;
    }
    const QString issueId = m_issueItem.issueId;
    storeFloors(StockTalkJsonParser().parsePlayItemList(reply, QStringLiteral("speakList")));
    const qint64 total = parser.integerParser(QStringLiteral("totalNum"));
    if (total >= 1)
        StockTalkSQLManager::updatePlayCountByIssueId(issueId, total);
    const qint64 d = StockTalkSQLManager::getPlayFloorByIssueId(issueId);
    // A window of one floor is rebuilt around the current floor d now that its neighbours may have
    // arrived.
    if (m_speakList.size() == 1) {
        setSpeakWindow(d == 1 ? StockTalkSQLManager::selectPlayItemByIssueId(issueId, 1, 3)
                              : StockTalkSQLManager::selectPlayItemByIssueId(issueId, d - 1, d + 1));
    } else if (m_speakList.size() == 2) {
        // A window of two is filled up on the side where d stands: for 5 and 6, d = 6 appends 7,
        // while d = 5 prepends 4, which is last - 2.
        const qint64 last = m_speakList.last().floor;
        QList<StockTalkPlayItem> window = m_speakList;
        if (d == last) {
            const auto after = StockTalkSQLManager::selectPlayItemByIssueId(issueId, last + 1, last + 1);
            if (!after.isEmpty())
                window.append(after.first());
        } else {
            const auto before = StockTalkSQLManager::selectPlayItemByIssueId(issueId, last - 2, last - 2);
            if (!before.isEmpty())
                window.prepend(before.first());
        }
        // Replaced only if a floor was really added, as a new list resets the carousel.
        if (window.size() != m_speakList.size())
            setSpeakWindow(window);
    }
    // Setting a window brings its first floor to the front, so the current one is turned back; if
    // it is not in the window the carousel stays as it is.
    const int at = indexInWindow(d);
    if (at >= 0)
        m_playScrolView->scrollToIndex(at, false);
}

// ---- choosing ------------------------------------------------------------------------------------

void StockTalkPlayVC::StockTalkPlayScrolViewDidSelectItem(const StockTalkPlayItem &item)
{
    // While a floor plays, a tap moves one step towards the tapped floor instead of choosing it.
    // It does nothing if that floor is the one playing, or if a comment plays.
    if (m_voicePlayer && m_voicePlayer->isPlaying()) {
        if (!m_curPlayItem || m_curPlayItem->isComment || item.floor == m_curPlayItem->floor)
            return;
        if (item.floor > m_curPlayItem->floor)
            speakPlayNext();
        else
            speakPlayBefore();
        return;
    }
    const QString issueId = m_issueItem.issueId;
    // Copied first: item lives in the carousel's list, which setSpeakWindow replaces further down.
    const qint64 x = item.floor;
    m_selectView->scrollTo(x);
    StockTalkSQLManager::updatePlayFloorByIssueId(issueId, x);
    const QList<StockTalkPlayItem> window = StockTalkSQLManager::selectPlayItemByIssueId(issueId, x - 1, x + 1);
    if (window.isEmpty())
        return;
    setSpeakWindow(window);
    // Two floors mean an end of what is stored: for x = 1 the window 1, 2 has it at index 0, and
    // for x = 9 the window 8, 9 has it at index 1.
    if (window.size() == 2) {
        m_playScrolView->scrollToIndex(x == 1 && window.first().floor == 1 ? 0 : 1, true);
        if (x != 1)
            requestSpeak(SpeakRequest::CarouselEdge, x - 5);
    } else if (window.size() == 3) {
        m_playScrolView->scrollToIndex(1, true);
    }
}

void StockTalkPlayVC::StockTalkPlaySelectViewDidSelectedFloor(qint64 n)
{
    const QString issueId = m_issueItem.issueId;
    // The floor lies beyond the known count. The window is emptied, the wish is kept in
    // m_needPlayFloor for jumpReply, and the request names the first unknown floor: with a count
    // of 40, floor 41.
    if (m_selectView->getMaxCount() < n) {
        m_curPlayItem.reset();
        setSpeakWindow({});
        showProgressDefaultText();
        m_needPlayFloor = n;
        requestSpeak(SpeakRequest::BeyondCount, m_selectView->getMaxCount() + 1);
        return;
    }
    // Saved before any request, because blockReply reads this floor back to decide where to widen
    // the window.
    StockTalkSQLManager::updatePlayFloorByIssueId(issueId, n);
    const QList<StockTalkPlayItem> window = n == 1 ? StockTalkSQLManager::selectPlayItemByIssueId(issueId, 1, 3)
                                                   : StockTalkSQLManager::selectPlayItemByIssueId(issueId, n - 1, n + 1);
    switch (window.size()) {
    // Neither the floor nor a neighbour is stored, so the window on screen stays until jumpReply
    // brings a new one.
    case 0:
        m_needPlayFloor = n;
        requestSpeak(SpeakRequest::NotStored, n - 5);
        break;
    case 1:
        setSpeakWindow(window);
        break;
    case 2:
        setSpeakWindow(window);
        // Tells which neighbour is missing: for n = 6 the window 6, 7 lacks the earlier floor, and
        // 5, 6 lacks the later one and has n at index 1.
        if (n == window.first().floor) {
            loadBeforeSpeakList();
        } else {
            m_playScrolView->scrollToIndex(1, true);
            loadNextSpeakList();
        }
        break;
    default:
        setSpeakWindow(window);
        if (n >= 2)
            m_playScrolView->scrollToIndex(1, false);
        break;
    }
}

void StockTalkPlayVC::jumpReply(const QVariant &reply)
{
    dismissProgress();
    setMaximumAgainLater();
    QMXBaseParserJson parser(reply);
    if (!parser.boolParser(QStringLiteral("success"))) {
        showToastCenter(parser.stringParser(QStringLiteral("msg")));
        return;
    }
    const QString issueId = m_issueItem.issueId;
    const qint64 total = parser.integerParser(QStringLiteral("totalNum"));
    // Updated before a floor is looked for, so that the fallback at the end works with the new
    // count.
    if (total > 0 && total != m_selectView->getMaxCount()) {
        StockTalkSQLManager::updatePlayCountByIssueId(issueId, total);
        m_selectView->setMaxCount(total);
    }
    const QList<StockTalkPlayItem> floors = StockTalkJsonParser().parsePlayItemList(reply, QStringLiteral("speakList"));
    if (!floors.isEmpty()) {
        storeFloors(floors);
        QList<StockTalkPlayItem> window;
        // m_needPlayFloor was set by the pick that caused this request; the window is centred on
        // it, or runs from 1 to 3 for the first floor.
        if (m_needPlayFloor == 1)
            window = StockTalkSQLManager::selectPlayItemByIssueId(issueId, 1, 3);
        else
            window = StockTalkSQLManager::selectPlayItemByIssueId(issueId, m_needPlayFloor - 1, m_needPlayFloor + 1);
        // Floors arrived, but neither the wanted one nor a neighbour of it is among those stored.
        if (window.isEmpty()) {
            showToastCenter(NoMoreFloorsText);
            return;
        }
        setSpeakWindow(window);
        const int at = indexInWindow(m_needPlayFloor);
        if (at >= 0) {
            m_playScrolView->scrollToIndex(at, false);
            // Unlike blockReply, this one starts the sound, since the user picked the floor and
            // has been waiting for it.
            playAudio(std::make_shared<StockTalkPlayItem>(m_speakList.at(at)));
        }
        return;
    }
    // A reply without floors falls back to the last two known ones: for a count of 12 these are 11
    // and 12, with 12 in front. Nothing is played.
    const qint64 m = m_selectView->getMaxCount();
    const QList<StockTalkPlayItem> window = StockTalkSQLManager::selectPlayItemByIssueId(issueId, m == 1 ? 1 : m - 1, m);
    if (window.isEmpty())
        return;
    setSpeakWindow(window);
    m_playScrolView->scrollToIndex(window.size() > 1 ? 1 : 0, true);
    m_selectView->scrollTo(m);
}

void StockTalkPlayVC::StockTalkPlaySelectViewDidTouch() { stopSpeakPlay(); }

void StockTalkPlayVC::StockTalkPlayControlViewPlayAgain()
{
    // Whatever is playing stops before the window changes under it.
    stopSpeakPlay();
    const QList<StockTalkPlayItem> window = StockTalkSQLManager::selectPlayItemByIssueId(m_issueItem.issueId, 1, 3);
    m_speakList = window;
    if (window.isEmpty())
        return;
    m_playScrolView->setSpeakList(window);
    m_selectView->scrollTo(1);
    playAudio(std::make_shared<StockTalkPlayItem>(window.first()));
}

void StockTalkPlayVC::StockTalkPlayControlViewPlayOrPasue(QObject *)
{
    // A comment's sound gives way first, so that only a floor's sound is left to pause or resume
    // below.
    stopCommentPlay();
    const StockTalkPlayItem *shown = m_playScrolView->getCurrentSelectPlayItem();
    if (m_curPlayItem && !m_curPlayItem->isComment) {
        if (m_voicePlayer && m_voicePlayer->isPlaying()) {
            m_voicePlayer->pause();
            stopPlayTimer();
            m_controlView->setPlayImage();
            playBGMusicByType(-1);
            configNowPlayingInfoCenter();
            return;
        }
        // Resumes only if the floor in front is still the paused one. After the carousel was
        // turned elsewhere, the press starts the floor now shown.
        if (shown && shown->speakId == m_curPlayItem->speakId && m_voicePlayer) {
            m_voicePlayer->play();
            startPlayTimer();
            m_controlView->setPauseImage();
            playBGMusicByType(issueMusicType());
            configNowPlayingInfoCenter();
            return;
        }
    }
    if (!shown)
        return;
    // shown points into the carousel's list, which a later setSpeakWindow replaces, so playing
    // gets a copy.
    const auto item = std::make_shared<StockTalkPlayItem>(*shown);
    // Progress is shown only for sound that is not in the cache and must still be loaded.
    if (QMXCacheManager::dataForURL(item->content).isNull())
        showProgressDefaultText();
    playAudio(item);
}

// ---- leaving --------------------------------------------------------------------------------------

void StockTalkPlayVC::gobackPressed() { backWithAnimated(true); }

bool StockTalkPlayVC::gestureDragBack()
{
    backWithAnimated(false);
    return true;
}

void StockTalkPlayVC::backWithAnimated(bool animated)
{
    // The back button, the drag and the timer after a refusal can all arrive here; the flag lets
    // one of them through. viewDidAppear resets it.
    if (m_goingBack)
        return;
    stopPlayTimer();
    // The key asks to skip the screen before this one as well. It is removed on use, so it does
    // not act on a later visit.
    if (getValueFromModelDictionary(StockTalkDict, NeedGoBackBackKey).isValid()) {
        removeParamFromModelDictionary(StockTalkDict, NeedGoBackBackKey);
        m_goingBack = true;
        goBackToPriorPriorViewWithAnimated(animated);
        return;
    }
    m_goingBack = true;
    goBackWithAnimated(animated);
}

// ---- lifecycle ------------------------------------------------------------------------------------

void StockTalkPlayVC::viewDidAppear(bool animated)
{
    StockTalkBaseVC::viewDidAppear(animated);
    m_goingBack = false;
    addListenObserve(true);
    // Pairs with the removal in viewWillDisappear; on the first appearance the selector is already
    // observing and ignores the call.
    m_selectView->addScreenTouchObserver();
    // A server message came in while the room was out of sight. The title is emptied so that
    // firstReply accepts the new one, and the old issue's comments leave the table before loading
    // starts.
    if (getValueFromModelDictionary(MsgParams, MsgParams).isValid()) {
        m_issueItem.issueTitle.clear();
        m_commentList.clear();
        m_myTableView->reloadData();
        refreshData();
    }
    // viewWillDisappear closed the ticker, so a known title is set running again.
    if (!m_issueItem.issueTitle.isEmpty() && !m_ticker->isRunning())
        startTicker(m_issueItem.issueTitle);
}

void StockTalkPlayVC::viewWillDisappear(bool animated)
{
    StockTalkBaseVC::viewWillDisappear(animated);
    m_ticker->close();
    addListenObserve(false);
    // Touches are announced for the whole window; still observing, the hidden selector would react
    // to fingers on another screen.
    m_selectView->removeScreenTouchObserver();
}

// ---- table ------------------------------------------------------------------------------------------

ui::TableViewCell *StockTalkPlayVC::firstCell()
{
    return m_firstCell;
}

ui::TableViewCell *StockTalkPlayVC::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    switch (indexPath.row) {
    case 0:
        tableView->dequeueReusableCell(FirstCellIdentifier);
        // Row 0 returns the one cell built in buildViews, so carousel, selector and strip keep
        // their state when the row scrolls away and comes back.
        return firstCell();
    case 1:
        return subscriptionCell(tableView);
    case 2:
        return audienceCell(tableView);
    default:
        return commentCell(tableView, indexPath.row - 3);
    }
}

ui::TableViewCell *StockTalkPlayVC::commentCell(ui::TableView *tableView, int index)
{
    // Comments start at row 3, so row 5 is comment 2. A row for which the list has no entry gets
    // an empty cell.
    if (index < 0 || index >= m_commentList.size())
        return new ui::TableViewCell;
    const StockTalkPlayItemPtr &item = m_commentList.at(index);
    if (item->contentType == StockTalkPlayItem::Voice) {
        // The static_cast holds only as long as each reuse identifier is used by a single cell
        // class.
        auto *cell = static_cast<StockTalkPlayCell *>(tableView->dequeueReusableCell(StockTalkPlayCell::ReuseIdentifier));
        if (!cell)
            cell = new StockTalkPlayCell;
        // A reused cell still has its former comment, so the item is set each time, not only after
        // creation.
        cell->setStpcDelegate(this);
        cell->setPlayItem(item);
        return cell;
    }
    auto *cell = static_cast<StockTalkPlayTextCell *>(tableView->dequeueReusableCell(StockTalkPlayTextCell::ReuseIdentifier));
    if (!cell)
        cell = new StockTalkPlayTextCell;
    cell->setStockTalkTextItem(item);
    return cell;
}

qreal StockTalkPlayVC::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    switch (indexPath.row) {
    case 0:
        return FirstRowHeight;
    case 1:
        // A height of 0 hides the row instead of removing it, so the audience stays at row 2 and
        // the comments start at row 3.
        return m_bIsOrder ? 0 : SubscriptionRowHeight;
    case 2:
        return audienceRowHeight(int(m_audienceList.size()));
    default: {
        const int index = indexPath.row - 3;
        // The same bounds as in commentCell, so that height and cell agree for a row without a
        // comment.
        if (index < 0 || index >= m_commentList.size())
            return VoiceCommentHeight;
        const StockTalkPlayItemPtr &item = m_commentList.at(index);
        return item->contentType == StockTalkPlayItem::Voice ? VoiceCommentHeight
                                                             : StockTalkPlayTextCell::calculateCellHeight(*item);
    }
    }
}

void StockTalkPlayVC::willDisplayCell(ui::TableView *, ui::TableViewCell *cell, const ui::IndexPath &indexPath)
{
    // Row 0 keeps its own background; below it the colours alternate, with rows 1 and 3 in the
    // lighter grey.
    if (indexPath.row >= 1)
        cell->setBackgroundColor(indexPath.row % 2 ? kPlayOddRow : kEvenRow);
}

void StockTalkPlayVC::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    // Set before refreshData, since the header asks for this flag to know if loading goes on;
    // resetLoadingState clears it after the reply or the failure.
    m_myTableView->bRDLoading = true;
    m_myTableView->bDragDir = true;
    showProgressDefaultText();
    refreshData();
}

bool StockTalkPlayVC::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_myTableView->bRDLoading;
}

bool StockTalkPlayVC::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_myTableView->bNDLoading;
}

// The room receives the table's scroll events as its delegate; it must hand them back, as the
// refreshing header and footer follow the pull through them.
void StockTalkPlayVC::scrollViewDidScroll(ui::ScrollView *scrollView) { m_myTableView->scrollViewDidScroll(scrollView); }

void StockTalkPlayVC::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_myTableView->scrollViewDidEndDragging(scrollView, willDecelerate);
}
