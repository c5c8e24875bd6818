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
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "arena/ArenaSound.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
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

void KLinearenaPublicGameRoomVC::klineArenaShowRealprice(float realprice, float yesterday)
{
    if (m_isCheat && m_isAutomaticOperation)
        return;
    m_v.lbShowRealprice->setText(QString::asprintf("%.2f", double(realprice)));
    arenaviews::setLabelColor(m_v.lbShowRealprice, yesterday < 0 ? ui::colors::white
                                                                 : CommonUtil::getRateColorWithTodayOpen(realprice, yesterday));
}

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
    const QString id = m_rightUser->userId;
    const QString scoreKey = KA_public_SocketUserSore + id;
    const QString sayKey = KA_public_SocketUserSay + id;
    const QString firstKey = KA_public_SocketUserFirstBS + id;
    if (value.contains(scoreKey)) {
        m_adversaryScore = value.value(scoreKey).toString().toDouble();
        setAdversaryScore(m_adversaryScore);
    } else if (value.contains(sayKey)) {
        bool ok = false;
        const qint64 index = value.value(sayKey).toString().toLongLong(&ok);
        if (ok)
            playQuickVoiceWithIndex(index, false);
    } else if (value.contains(firstKey)) {
        if (!m_adversaryFirstBs && QMXBaseParserJson::boolParser(value, firstKey)) {
            m_adversaryFirstBs = true;
            showMsg(quickStatements().at(6), false);
        }
    }
}

// ---- quick chat -----------------------------------------------------------------------------------

const QStringList &KLinearenaPublicGameRoomVC::quickStatements()
{
    static const QStringList phrases{
        QStringLiteral("还不出手？"), QStringLiteral("你这么厉害，你妈知道吗？"), QStringLiteral("你太逊了！"),
        QStringLiteral("呜呜~~我死定啦"), QStringLiteral("哇，妖股啊！"), QStringLiteral("这局很激烈哦~"),
        QStringLiteral("我出手了！"), QStringLiteral("我领先你哦！"), QStringLiteral("快点追，我看好你哦！"),
        QStringLiteral("哎，无敌好寂寞，瞧你个熊样"), QStringLiteral("我要赢了，你懂的"), QStringLiteral("这就是你的水平吗？"),
        QStringLiteral("喂，等等我好吧？"), QStringLiteral("兄弟，你在上面还好吗？"), QStringLiteral("你走狗屎运了吧！"),
        QStringLiteral("小样，别高兴的太早"), QStringLiteral("刹那光辉不是永恒D")};
    return phrases;
}

void KLinearenaPublicGameRoomVC::btnQuick() { hideQuickView(m_quickShown); }

void KLinearenaPublicGameRoomVC::hideQuickView(bool hide)
{
    QTableWidget *list = m_v.tvQuick;
    if (list->rowCount() == 0) {
        // The six phrases offered to the user, one row of 30 points each, the phrase in the row's
        // label (tag 10).
        list->setRowCount(6);
        for (int row = 0; row < 6; ++row) {
            list->setRowHeight(row, 30);
            auto *label = new QLabel(quickStatements().at(row));
            label->setTextFormat(Qt::PlainText);
            label->setFont(ui::systemFont(12));
            label->setStyleSheet(QStringLiteral("color:white; padding-left:6px; background:transparent;"));
            ui::setTag(label, 10);
            list->setCellWidget(row, 0, label);
        }
    }
    m_quickShown = !hide;
    QWidget *view = list;
    // Beside the face button, kept on the screen.
    const int x = std::min(m_v.btnFace->x() - 55, Width - 150 - 4);
    if (!hide) {
        ui::setFrame(view, QRect(x, 270, 150, 180));
        view->show();
        view->raise();
        ui::animate(0.3, [view, x] { ui::setFrame(view, QRect(x, 80, 150, 180)); });
    } else {
        ui::animate(0.3, [view, x] { ui::setFrame(view, QRect(x, 270, 150, 180)); },
                    [view = QPointer<QWidget>(view), this](bool) {
                        if (view && !m_quickShown)
                            view->hide();
                    });
    }
}

void KLinearenaPublicGameRoomVC::chooseQuick(int row)
{
    if (row < 0 || row > 5)
        return;
    hideQuickView(true);
    sendMSG(klinearena_public::peerMessageRequest(userId(), m_gameRoomId, klinearena_public::phraseMessage(userId(), row)));
    playQuickVoiceWithIndex(row, true);
}

void KLinearenaPublicGameRoomVC::playQuickVoiceWithIndex(qint64 index, bool isMy)
{
    // Only the six phrases a player can choose travel; anything else from the wire is ignored.
    if (index < 0 || index > 5)
        return;
    showMsg(quickStatements().at(int(index)), isMy);
}

void KLinearenaPublicGameRoomVC::showMsg(const QString &phrase, bool isMy)
{
    const QString line = QStringLiteral("%1: %2").arg(isMy ? QStringLiteral("我") : QStringLiteral("TA"), phrase);
    m_v.lbQuick->setText(m_lastChatLine.isEmpty() ? line : m_lastChatLine + QLatin1Char('\n') + line);
    m_lastChatLine = line;
}
