// The replay of a recorded public match: the record over HTTP, the recorded stock's 60 daily bars,
// then one bar a second with both players' recorded scores and the recorded player's position.
#include "arena/KLinearenaPublicGameRoomVC.h"

#include "arena/ArenaViews.h"
#include "arena/DrawKLine.h"
#include "arena/KLineArenaPublicParser.h"
#include "market/KLineParser.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Palette.h"
#include "toolkit/QMXHeadView.h"

#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {

// The daily cycle of the bars request.
constexpr qint64 DailyCycle = 5;

} // namespace

// Starts the replay chain: this method clears the screen and asks for the record, historyFinish
// asks for the bars of the recorded stock, barsFinish loads them into the chart, and startReplay
// sets the two timers going. A failure at either request, an empty stock code or an empty bar list
// ends in historyFailed instead, before any timer of the replay has been started.
void KLinearenaPublicGameRoomVC::showHistory()
{
    m_isPlaying = true;
    // The wish to replay is used up here, so a later look at the model does not find it again.
    removeParamFromModelDictionary(publickeys::Model, publickeys::ShowHistory);
    m_historyUserId = getValueFromModelDictionary(publickeys::Model, publickeys::HistoryUserId).toString().trimmed();
    m_historyRecordId = getValueFromModelDictionary(publickeys::Model, publickeys::HistoryRecordId).toString().trimmed();
    showProgress(QString(), QStringLiteral("正在获取历史数据,请稍等..."));

    // Seconds per bar. startReplay takes it as the period of the bar timer and progressGoing
    // scales its step by it, so it has to be set before either runs.
    m_itime = 1.0f;
    m_count = 0;
    m_barTicks = 0;
    m_currentProgress = 0;
    m_lastChatLine.clear();
    m_v.lbQuick->clear();
    m_v.btnBuy->hide();
    m_v.btnSell->hide();
    m_v.btnFace->hide();
    // A replay needs no opponent: the match panel and its keys stay out of the way.
    m_matchShown = false;
    m_v.matchView->hide();
    m_v.btnEndPlayGame->show();
    m_v.btnEndPlayGame->raise();
    // No screen hands players over any more: they come with the record.
    removeParamFromModelDictionary(publickeys::Model, publickeys::LeftUser);
    removeParamFromModelDictionary(publickeys::Model, publickeys::RightUser);
    // Dropping both users also keeps replayStep from reading an older record, since it tests them
    // before it touches a score.
    m_leftUser.reset();
    m_rightUser.reset();
    m_v.ivSelf->showImageViewWithUserInfo(nullptr, 1);
    m_v.ivAdversary->showImageViewWithUserInfo(nullptr, 1);
    m_v.lbSelfName->clear();
    m_v.lbAdversaryName->clear();
    setMyScore(0);
    setAdversaryScore(0);
    arenaviews::showPosition(m_v.lbSelfTransactionType, 0);
    m_v.klineView->cleanAllData();
    m_progressTempWidth = m_progressWidth / 60;
    m_play.reset();

    // The reply can come after the screen is gone. The guarded pointer turns null when the screen
    // is destroyed, and the callbacks then do nothing.
    QPointer<KLinearenaPublicGameRoomVC> self(this);
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->klinePublicGameViewHisOppResult(
        this, m_historyUserId, m_historyRecordId,
        [self](const QVariant &reply) {
            if (self)
                self->historyFinish(reply);
        },
        [self](const QMXHttpError &) {
            if (self)
                self->historyFailed();
        });
    if (!sent)
        historyFailed();
}

void KLinearenaPublicGameRoomVC::historyFinish(const QVariant &reply)
{
    const QVariantMap rooms = reply.toMap().value(QStringLiteral("roomList")).toMap();
    KLineArenaPublicParser parser;
    m_leftUser = parser.parserKLineArenaPublicUserForHistory(rooms.value(QStringLiteral("left")));
    m_rightUser = parser.parserKLineArenaPublicUserForHistory(rooms.value(QStringLiteral("right")));
    m_v.ivAdversary->showImageViewWithUserInfo(&*m_rightUser, 1);
    m_v.ivSelf->showImageViewWithUserInfo(&*m_leftUser, 1);
    setTitleLeftName(m_leftUser->name, m_rightUser->name);
    m_v.lbQuick->setText(QStringLiteral("现在播放%1VS%2的操作记录").arg(m_leftUser->name, m_rightUser->name));
    // Without a stock code there are no bars to ask for. The heads, names and title are set by
    // now, so they stay visible beside the failure text.
    if (m_leftUser->fdm.isEmpty()) {
        historyFailed();
        return;
    }

    // The recorded player's stock and window, whoever opened the replay.
    QPointer<KLinearenaPublicGameRoomVC> self(this);
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->getKLineData(
        this, m_leftUser->fdm, DailyCycle, QStringLiteral("60"), m_leftUser->endTime, QStringLiteral("b"),
        [self](const QVariant &bars) {
            if (self)
                self->barsFinish(bars);
        },
        [self](const QMXHttpError &) {
            if (self)
                self->historyFailed();
        });
    if (!sent)
        historyFailed();
}

void KLinearenaPublicGameRoomVC::barsFinish(const QVariant &reply)
{
    DrawKLine *chart = m_v.klineView;
    // A reference to the chart's own list: clearing and appending here changes what the chart
    // holds, with no copy to hand back.
    QList<KLine> &bars = chart->series().netKLineArray();
    bars.clear();
    const QVariant list = reply.toMap().value(QStringLiteral("kList"));
    KLineParser parser;
    // A reply with no list under this key gives an empty loop, and elements that are not maps are
    // skipped. Both lead to the empty check below rather than to bars without data.
    for (const QVariant &element : list.typeId() == QMetaType::QVariantList ? list.toList() : QVariantList()) {
        if (element.typeId() == QMetaType::QVariantMap)
            bars.append(parser.parser(element));
    }
    if (bars.isEmpty()) {
        historyFailed();
        return;
    }
    // replayStep walks this list by index, one bar a tick, so the order set here is the order of
    // play. The stable sort leaves bars that compare equal in the order of the reply.
    std::stable_sort(bars.begin(), bars.end(), KLine::earlierThan);
    chart->series().createKLineArrayFromNetKLineArray();
    startReplay();
}

// The shared end of every failed step in the chain. The wait button carries the message and is
// raised so that no sibling widget covers it.
void KLinearenaPublicGameRoomVC::historyFailed()
{
    httpBaseFalid();
    m_v.btnWait->setText(QStringLiteral("获取数据失败,请点击返回..."));
    m_v.btnWait->show();
    m_v.btnWait->raise();
}

void KLinearenaPublicGameRoomVC::startReplay()
{
    dismissProgress();
    voice(QStringLiteral("KLineArenaPublicStartPlayVoiceFor321go"));
    // Timers of an earlier run are stopped before their ids are overwritten below; with the id
    // lost, a timer could no longer be stopped from here.
    closeTime();
    GameClock &clock = GameClock::shared();
    // Both timer callbacks hold a plain this, unlike the guarded request callbacks, so the timers
    // must be stopped before the screen goes away.
    m_timer = clock.startRepeating(double(m_itime), [this] { replayStep(); });
    m_progressTimer = clock.startRepeating(0.5, [this] { progressGoing(); });
    // The countdown runs over the first bars, as it did in the match.
    play321Animation();
}

// Plays one bar per tick. The first tick has before = 0 and m_count = 1 and shows bars[0]. The
// timer stops itself on the tick after the last bar of the game, when before has reached
// BarsPerGame.
void KLinearenaPublicGameRoomVC::replayStep()
{
    ++m_barTicks;
    const int before = m_count++;
    if (before >= KlineArenaPlay::BarsPerGame) {
        GameClock::shared().stop(m_timer);
        m_timer = 0;
        return;
    }
    QList<KLine> &bars = m_v.klineView->series().netKLineArray();
    // A short reply stops on its last bar.
    if (m_count > bars.size())
        return;
    // Taken by reference, so the position, trade mark and score written below land in the chart's
    // series before it is redrawn.
    KLine &bar = bars[m_count - 1];
    // The record is keyed by the bar's date written as plain decimal digits. A date with no entry
    // gives an empty map, whose missing texts convert to score 0 and type 0.
    const QString date = QString::asprintf("%d", int(bar.stockdate));
    if (m_leftUser && m_leftUser->oppDesc) {
        const QVariantMap entry = m_leftUser->oppDesc->value(date).toMap();
        const float score = entry.value(QStringLiteral("score")).toString().toFloat();
        const int type = entry.value(QStringLiteral("type")).toString().toInt();
        m_play.score = score;
        m_play.type = type;
        bar.b1s2 = entry.value(QStringLiteral("b1s2")).toString().toInt();
        bar.type = type;
        bar.score = double(score);
        setMyScore(score);
        arenaviews::showPosition(m_v.lbSelfTransactionType, type);
    }
    if (m_rightUser && m_rightUser->oppDesc) {
        const QVariantMap entry = m_rightUser->oppDesc->value(date).toMap();
        m_adversaryScore = entry.value(QStringLiteral("score")).toString().toDouble();
        setAdversaryScore(m_adversaryScore);
    }
    // Comes last, so the redraw already sees the values written into this bar.
    chartRedraw(m_count);
}

// Draws first and steps afterwards, so the bar starts at 0 and is not drawn above 1. With m_itime
// at 1 each half-second tick adds 1/121, about 0.0083: after 60 ticks, or 30 seconds, it stands
// near 0.5, and it is full after about 61 seconds.
void KLinearenaPublicGameRoomVC::progressGoing()
{
    setProgressForPercent(m_currentProgress);
    m_currentProgress += 1.0 / (double(m_itime) * 121);
    if (m_currentProgress > 1.0) {
        GameClock::shared().stop(m_progressTimer);
        m_progressTimer = 0;
    }
}

// An id of 0 means that no timer is held, which is what the two running checks below test first.
void KLinearenaPublicGameRoomVC::closeTime()
{
    GameClock &clock = GameClock::shared();
    clock.stop(m_timer);
    clock.stop(m_progressTimer);
    m_timer = 0;
    m_progressTimer = 0;
}

bool KLinearenaPublicGameRoomVC::isBarTimerRunning() const { return m_timer && GameClock::shared().isActive(m_timer); }

bool KLinearenaPublicGameRoomVC::isProgressTimerRunning() const
{
    return m_progressTimer && GameClock::shared().isActive(m_progressTimer);
}

void KLinearenaPublicGameRoomVC::stopPlayAction()
{
    // The timers stop before the screen is left, so no further tick works on it while it closes.
    m_isHistory = false;
    closeTime();
    leave();
}
