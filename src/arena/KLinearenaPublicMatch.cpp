// The live match of the public game room: the start and its countdown, the bars the game server
// pushes, the trades under the arena's rules (public form) and the scores exchanged with the
// opponent.
#include "arena/KLinearenaPublicGameRoomVC.h"

#include "arena/ArenaViews.h"
#include "arena/DrawKLine.h"
#include "arena/KLineArenaPublicProtocol.h"
#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXUser.h"
#include "platform/Bundle.h"
#include "platform/Palette.h"
#include "arena/ArenaSound.h"

#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>

namespace {

const QStringList CountdownPictures{QStringLiteral("kline_3"), QStringLiteral("kline_2"), QStringLiteral("kline_1"),
                                    QStringLiteral("kline_go")};

} // namespace

void KLinearenaPublicGameRoomVC::startMatch()
{
    m_v.klineView->cleanAllData();
    m_play.reset();
    m_count = 0;
    setMyScore(0);
    setAdversaryScore(0);
    m_isPlaying = true;
    m_v.btnMatch->setChecked(false);
    m_v.btnMatch->setEnabled(false);
    m_v.lbWait->setText(QStringLiteral("匹配成功,准备开始"));
    if (!m_offPlayVoice)
        arena::playSound(QStringLiteral("KLineArenaPublicStartPlayVoiceFor321go"));
    // The countdown: 3, 2, 1, go, each shown for a quarter of the bar time; then the panel goes.
    if (!m_countdown) {
        m_countdown = new QLabel(this);
        m_countdown->setScaledContents(true);
        m_countdown->setGeometry((Width - 250) / 2, (Height - 250) / 2, 250, 250);
    }
    m_animationFor321 = 0;
    GameClock::shared().stop(m_countdownTimer);
    countdownStep();
    m_countdownTimer = GameClock::shared().startRepeating(double(m_itime) * 0.233, [this] { countdownStep(); });
}

void KLinearenaPublicGameRoomVC::countdownStep()
{
    if (m_animationFor321 >= CountdownPictures.size()) {
        GameClock::shared().stop(m_countdownTimer);
        m_countdownTimer = 0;
        m_animationFor321 = 0;
        m_countdown->hide();
        hideMatchView(true);
        return;
    }
    m_countdown->setPixmap(platform::Bundle::image(CountdownPictures.at(m_animationFor321), QSize(250, 250)));
    m_countdown->show();
    m_countdown->raise();
    ++m_animationFor321;
}

void KLinearenaPublicGameRoomVC::newBar(const QVariantMap &value)
{
    if (!m_isPlaying)
        return;
    DrawKLine *chart = m_v.klineView;
    chart->klineArenaParserJsonForOne(value.value(QStringLiteral("stockDayData")));
    const int received = int(chart->series().netKLineArray().size());
    if (m_isLostKLine) {
        // The bars the recovery brought: played without sending their scores. A server index past
        // the last bar plays at most up to the 60th.
        const int index = std::min<qint64>(QMXBaseParserJson::integerParser(value, QStringLiteral("index")),
                                           KlineArenaPlay::BarsPerGame);
        while (m_count + 1 <= index && m_count + 1 < received)
            barStep();
    }
    if (m_count + 1 == received) {
        closeWaitTimerWithIsLost(false);
        barStep();
        m_isLostKLine = false;
        m_getLostKLineFinish = false;
        cancelRecovery();
    }
}

void KLinearenaPublicGameRoomVC::barStep()
{
    m_play.resetRefresh();
    m_count = std::min(m_play.count, KlineArenaPlay::BarsPerGame);
    const double share = std::clamp(double(m_count) / KlineArenaPlay::BarsPerGame, 0.0, 1.0);
    const int width = int(m_progressWidth * share);
    m_v.ivProgress->setGeometry(6, 261, width, 9);
    m_v.ivDot->move(width, 257);
}

void KLinearenaPublicGameRoomVC::buyAction()
{
    if (!m_isPlaying || m_count < 1)
        return;
    m_play.buyAction();
}

void KLinearenaPublicGameRoomVC::sellAction()
{
    if (!m_isPlaying || m_count < 1)
        return;
    m_play.sellAction();
}

void KLinearenaPublicGameRoomVC::scoreChanged(float score)
{
    setMyScore(score);
    // Bars caught up after a lost connection are not told: the opponent saw time pass already.
    if (!m_isLostKLine)
        sendMSG(klinearena_public::peerMessageRequest(userId(), m_gameRoomId,
                                                      klinearena_public::scoreMessage(userId(), double(score))));
}

void KLinearenaPublicGameRoomVC::tradeButtonsChanged(int type) { arenaviews::showTradeButtons(m_v.btnBuy, m_v.btnSell, type); }

void KLinearenaPublicGameRoomVC::positionChanged(int type)
{
    arenaviews::showPosition(m_v.lbSelfTransactionType, type);
    if (type != 0 && m_myFirstBS) {
        m_myFirstBS = false;
        sendMSG(klinearena_public::peerMessageRequest(userId(), m_gameRoomId, klinearena_public::firstTradeMessage(userId())));
    }
}

void KLinearenaPublicGameRoomVC::chartRedraw(int count) { m_v.klineView->series().calculationShowArray({0, count}); }

void KLinearenaPublicGameRoomVC::setMyScore(float score)
{
    m_v.lbSelfScore->setText(QString::asprintf("%.2f%%", double(score)));
    arenaviews::setLabelColor(m_v.lbSelfScore, score == 0 ? ui::colors::white : CommonUtil::getDataColor(score));
}

void KLinearenaPublicGameRoomVC::setAdversaryScore(double score)
{
    m_v.lbAdversaryScore->setText(QString::asprintf("%.2f%%", score));
    arenaviews::setLabelColor(m_v.lbAdversaryScore, score == 0 ? ui::colors::white : CommonUtil::getDataColor(float(score)));
}

void KLinearenaPublicGameRoomVC::peerMessage(const QVariantMap &value)
{
    if (!m_rightUser)
        return;
    const QString scoreKey = KA_public_SocketUserSore + m_rightUser->userId;
    if (value.contains(scoreKey)) {
        m_adversaryScore = value.value(scoreKey).toString().toDouble();
        setAdversaryScore(m_adversaryScore);
    }
}
