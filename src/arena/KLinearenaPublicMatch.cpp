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
#include "core/UIImageSize.h"
#include "platform/Bundle.h"
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "arena/ArenaSound.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QRandomGenerator>

namespace {

// countdownStep shows these by position and treats the end of the list as the end of the
// countdown, so a picture added here also lengthens the countdown by one tick.
const QStringList CountdownPictures{QStringLiteral("kline_3"), QStringLiteral("kline_2"), QStringLiteral("kline_1"),
                                    QStringLiteral("kline_go")};

// While the phrase panel is open, a clear layer under it over the whole room: a tap anywhere
// beside the panel (the phrase key included) closes it and does nothing else.
class QuickPanelCatcher : public QWidget {
public:
    // The room is the Qt parent and so owns the layer. It starts hidden, and hideQuickView shows
    // and hides it together with the phrase list.
    QuickPanelCatcher(QWidget *room, std::function<void()> close) : QWidget(room), m_close(std::move(close))
    {
        // hideQuickView finds the layer again by this name. If the two names differ, each call
        // there would stack another layer on the room.
        setObjectName(QStringLiteral("quickCatcher"));
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Accepting ends the press here, so it is not passed on to the room underneath.
        event->accept();
        // Calling an empty std::function throws, hence the test.
        if (m_close)
            m_close();
    }

private:
    std::function<void()> m_close;
};

// Must agree with the padding-left in the label's style sheet in hideQuickView, because the
// panel's width is worked out from this number.
constexpr int QuickPhraseInset = 6; // the phrase's left padding in its row, and as much on its right
constexpr int QuickPanelMinWidth = 150;

} // namespace

// Clears the chart, the trading state and both score labels before the countdown begins.
// m_isPlaying goes true already here, since newBar drops bars while it is false, and bars may come
// in before the last countdown picture is gone.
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
    m_playVoiceIndex = 0;
    // random(11) gives 0 to 10, so the gap is 10 to 20 bars. newBar lets the opponent speak when
    // m_playVoiceIndex plus this gap equals the bar count: with a gap of 14 that is bar 14, and if
    // the next gap is 17, bar 31.
    m_randomIndex = 10 + random(11);
    m_v.lbWait->setText(QStringLiteral("匹配成功,准备开始"));
    voice(QStringLiteral("KLineArenaPublicStartPlayVoiceFor321go"));
    play321Animation();
}

void KLinearenaPublicGameRoomVC::play321Animation()
{
    // The countdown: 3, 2, 1, go, each shown for a quarter of the bar time; then the panel goes.
    if (!m_countdown) {
        // Made once and reused by later countdowns; the room owns it as its parent.
        m_countdown = new QLabel(this);
        m_countdown->setScaledContents(true);
        m_countdown->setGeometry((landscapeWidth() - 250) / 2, (landscapeHeight() - 250) / 2, 250, 250);
    }
    m_animationFor321 = 0;
    // A countdown still running is stopped first, otherwise two timers would advance the same
    // picture index.
    GameClock::shared().stop(m_countdownTimer);
    // Called directly so that the first picture does not wait for a timer tick.
    countdownStep();
    // Four pictures at 0.233 of the bar time take 0.932 of it, so the panel is gone shortly before
    // one full bar time has passed.
    m_countdownTimer = GameClock::shared().startRepeating(double(m_itime) * 0.233, [this] { countdownStep(); });
}

void KLinearenaPublicGameRoomVC::countdownStep()
{
    // The fifth call arrives with index 4, one past the last picture. It must return before the
    // lookup below, and it stops the timer that called it.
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
    // Bars outside a match must not reach the chart or the trading state.
    if (!m_isPlaying)
        return;
    DrawKLine *chart = m_v.klineView;
    // The bar goes into the chart's series first, because the count taken next decides what may be
    // played.
    chart->klineArenaParserJsonForOne(value.value(QStringLiteral("stockDayData")));
    const int received = int(chart->series().netKLineArray().size());
    if (m_isLostKLine) {
        // The bars the recovery brought: played without sending their scores. A server index past
        // the last bar plays at most up to the 60th.
        const int index = std::min<qint64>(QMXBaseParserJson::integerParser(value, QStringLiteral("index")),
                                           KlineArenaPlay::BarsPerGame);
        // Stops one short of the newest bar, which is left to the block below with its timers and
        // progress. With m_count 20, 24 bars received and server index 30, this plays bars 21 to
        // 23 and the block below plays 24. With index 22 it stops after 22, and the block below
        // does not run.
        while (m_count + 1 <= index && m_count + 1 < received)
            barStep();
    }
    // Only the bar directly after the last played one is played here. If the series did not grow,
    // or is more than one bar ahead, nothing is played and the recovery flags stay as they are.
    if (m_count + 1 == received) {
        closeWaitTimerWithIsLost(false);
        m_progressTempIndex = 1;
        barStep();
        changeProgressValueWithIndex(m_count);
        if (m_playVoiceIndex + m_randomIndex == m_count) {
            // Equal scores pass in silence, but a new gap is drawn all the same. The opponent's
            // score is narrowed to float so that both sides are compared at the same precision.
            if (m_play.score != float(m_adversaryScore))
                playAdversaryVoice(false);
            m_randomIndex = 10 + random(11);
            m_playVoiceIndex = m_count;
        }
        // Cleared only after barStep, so a score change raised while the newest recovered bar is
        // played is still kept from the opponent by scoreChanged.
        m_isLostKLine = false;
        m_getLostKLineFinish = false;
        cancelRecovery();
    }
    // The developer's preview of the whole window, from the first bar's stock and date.
    if (m_isCheat && QMXBaseParserJson::integerParser(value, QStringLiteral("index")) == 0 && !chart->series().netKLineArray().isEmpty()) {
        const KLine &last = chart->series().netKLineArray().last();
        if (!last.fullcode.isEmpty() && last.stockdate != 0)
            chart->cheatForKLineDataWithFdm(last.fullcode, QString::asprintf("%d", int(last.stockdate)));
    }
}

void KLinearenaPublicGameRoomVC::barStep()
{
    // Read before resetRefresh, while the count still stands at the bar before: 59 here means the
    // 60th is about to be played.
    const bool last = m_play.count + 1 == KlineArenaPlay::BarsPerGame;
    m_play.resetRefresh();
    m_count = std::min(m_play.count, KlineArenaPlay::BarsPerGame);
    // The picture the result is shared with: the whole game, taken on its last bar.
    if (last)
        m_screenShotImage = UIImageSize::screenShotByView(this);
}

// ---- the progress bar -----------------------------------------------------------------------------

void KLinearenaPublicGameRoomVC::setProgressForPercent(double p)
{
    // Values above 1 are ignored and leave the bar where it was, while negative ones are drawn as
    // 0. A share of 0.5 on a width of 300 gives 150, and the dot is placed at that same x.
    if (p > 1.0)
        return;
    const int width = int(m_progressWidth * std::max(p, 0.0));
    m_v.ivProgress->setGeometry(6, 261, width, 9);
    m_v.ivDot->move(width, m_v.ivDot->y());
}

double KLinearenaPublicGameRoomVC::progressTarget(int n, int step, double itime, double progressTempWidth)
{
    // Bars count from 1 and steps run from 1 to 15. The bracket is the time played so far, and the
    // last factor is the width per unit of time. For bar 3, step 5 and a bar time of 3 it is 2 * 3
    // + 3 * 5 / 15 = 7 units.
    return ((n - 1) * itime + itime * step / 15.0) * progressTempWidth;
}

void KLinearenaPublicGameRoomVC::changeProgressValueWithIndex(int n)
{
    // The previous bar's pending step is dropped so that two chains never move the bar at once.
    // The step index is not reset here; newBar sets it to 1 before calling.
    GameClock::shared().stop(m_progressStepTimer);
    m_progressStepTimer = 0;
    progressStep(n);
}

void KLinearenaPublicGameRoomVC::progressStep(int n)
{
    // One sixtieth of the bar per bar, in 15 steps of a fifteenth of the bar time each; a step
    // goes on only while the bar is still the one being played.
    const int width = int(progressTarget(n, m_progressTempIndex, m_itime, m_progressTempWidth));
    QLabel *bar = m_v.ivProgress;
    QLabel *dot = m_v.ivDot;
    const double seconds = double(m_itime) / 15.0;
    ui::animate(seconds, [bar, dot, width] {
        const QRect f = ui::frame(bar);
        ui::setFrame(bar, QRect(f.x(), f.y(), width, f.height()));
        const QRect d = ui::frame(dot);
        ui::setFrame(dot, QRect(width, d.y(), d.width(), d.height()));
    });
    m_progressStepTimer = GameClock::shared().singleShot(seconds, [this, n] {
        m_progressStepTimer = 0;
        // Step 14 still schedules step 15, which is the last. A newer bar ends the chain through
        // n, and on bar 60 only the first step is drawn, as m_count is then past 59.
        if (m_progressTempIndex <= 14 && n == m_count && m_count <= 59) {
            ++m_progressTempIndex;
            progressStep(n);
        } else {
            m_progressTempIndex = 1;
        }
    });
}

void KLinearenaPublicGameRoomVC::buyAction()
{
    // No trade is possible before the first bar has been played; sellAction keeps the same rule.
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
    // The opponent is told of the first opened position only. The flag falls before sending, so
    // later positions stay silent.
    if (type != 0 && m_myFirstBS) {
        m_myFirstBS = false;
        sendMSG(klinearena_public::peerMessageRequest(userId(), m_gameRoomId, klinearena_public::firstTradeMessage(userId())));
    }
}

void KLinearenaPublicGameRoomVC::chartRedraw(int count) { m_v.klineView->series().calculationShowArray({0, count}); }

void KLinearenaPublicGameRoomVC::klineArenaShowRealprice(float realprice, float yesterday)
{
    // In automatic preview mode the price label is left untouched.
    if (m_isCheat && m_isAutomaticOperation)
        return;
    m_v.lbShowRealprice->setText(QString::asprintf("%.2f", double(realprice)));
    m_priceFit.fit(m_v.lbShowRealprice, 15, 10);
    // A negative previous price skips the comparison and gives white.
    arenaviews::setLabelColor(m_v.lbShowRealprice, yesterday < 0 ? ui::colors::white
                                                                 : CommonUtil::getRateColorWithTodayOpen(realprice, yesterday));
}

void KLinearenaPublicGameRoomVC::setMyScore(float score)
{
    m_v.lbSelfScore->setText(QString::asprintf("%.2f%%", double(score)));
    m_selfScoreFit.fit(m_v.lbSelfScore, 15, 10);
    arenaviews::setLabelColor(m_v.lbSelfScore, score == 0 ? ui::colors::white : CommonUtil::getDataColor(score));
}

void KLinearenaPublicGameRoomVC::setAdversaryScore(double score)
{
    // Changes the label only; peerMessage stores the value in m_adversaryScore itself before
    // calling.
    m_v.lbAdversaryScore->setText(QString::asprintf("%.2f%%", score));
    m_adversaryScoreFit.fit(m_v.lbAdversaryScore, 15, 10);
    arenaviews::setLabelColor(m_v.lbAdversaryScore, score == 0 ? ui::colors::white : CommonUtil::getDataColor(float(score)));
}

void KLinearenaPublicGameRoomVC::peerMessage(const QVariantMap &value)
{
    if (!m_rightUser)
        return;
    // Each key ends in the opponent's user id, so a message keyed with another id matches no
    // branch. One message is handled as one kind only, with the score tested first.
    const QString id = m_rightUser->userId;
    const QString scoreKey = KA_public_SocketUserSore + id;
    const QString sayKey = KA_public_SocketUserSay + id;
    const QString firstKey = KA_public_SocketUserFirstBS + id;
    if (value.contains(scoreKey)) {
        m_adversaryScore = value.value(scoreKey).toString().toDouble();
        setAdversaryScore(m_adversaryScore);
    } else if (value.contains(sayKey)) {
        // Text that is not a number converts to 0, which is a valid phrase index, so the flag is
        // needed to tell the two apart.
        bool ok = false;
        const qint64 index = value.value(sayKey).toString().toLongLong(&ok);
        if (ok)
            playQuickVoiceWithIndex(index, false);
    } else if (value.contains(firstKey)) {
        if (!m_adversaryFirstBs && QMXBaseParserJson::boolParser(value, firstKey)) {
            // Set before the call, because playAdversaryVoice returns at once while it is false.
            // It also makes a repeated first-trade message do nothing.
            m_adversaryFirstBs = true;
            playAdversaryVoice(true);
        }
    }
}

// ---- voices ---------------------------------------------------------------------------------------

int KLinearenaPublicGameRoomVC::random(int bound)
{
    if (bound <= 0)
        return 0;
    const int r = m_random ? m_random(bound) : int(QRandomGenerator::global()->bounded(bound));
    // m_random, when set, replaces Qt's generator and may return anything. The clamp keeps the
    // result within 0 to bound - 1, which callers rely on when they index the phrases.
    return std::clamp(r, 0, bound - 1);
}

QString KLinearenaPublicGameRoomVC::sexCode(const KLineArenaPublicUser *user) const
{
    // The number becomes part of the sound names; an absent user counts as 0.
    return QString::number(user ? user->sex : 0);
}

void KLinearenaPublicGameRoomVC::voice(const QString &name)
{
    // The voices of the match all pass through here, so this one test mutes them together.
    if (!m_offPlayVoice)
        arena::playSound(name);
}

void KLinearenaPublicGameRoomVC::playSound(const QString &name)
{
    // Three trade sounds are replaced by spoken ones in the user's own voice; other names play
    // nothing.
    const QString me = sexCode(m_leftUser ? &*m_leftUser : nullptr);
    if (name == QLatin1String("kline_quanbuy"))
        voice(QStringLiteral("KLineArenaPublicKLineVoice_buy_") + me);
    else if (name == QLatin1String("kline_quansell"))
        voice(QStringLiteral("KLineArenaPublicKLineVoice_sell_") + me);
    else if (name == QLatin1String("kline_pingcang"))
        voice(QStringLiteral("KLineArenaPublicKLineVoice_ping_") + me);
}

void KLinearenaPublicGameRoomVC::playAdversaryVoice(bool first)
{
    // His lines are made here from the two scores; he sent nothing but his first trade.
    if (!m_adversaryFirstBs)
        return;
    const QString his = sexCode(m_rightUser ? &*m_rightUser : nullptr);
    if (first) {
        voice(QStringLiteral("KLineArenaPublicOperateVoice_IDo_") + his);
        showMsg(quickStatements().at(6), false);
        return;
    }
    // One draw picks both the recording and its text, so they stay in step: r = 2 while he leads
    // plays the recording ending in 2 and shows phrase 9. Leading uses phrases 7 to 11, trailing
    // 12 to 16.
    const int r = random(5);
    if (double(m_play.score) < m_adversaryScore) {
        voice(QStringLiteral("KLineArenaPublicOperateVoice_i_win_") + his + QString::number(r));
        showMsg(quickStatements().at(7 + r), false);
    } else {
        voice(QStringLiteral("KLineArenaPublicOperateVoice_i_loss_") + his + QString::number(r));
        showMsg(quickStatements().at(12 + r), false);
    }
}

// ---- quick chat -----------------------------------------------------------------------------------

const QStringList &KLinearenaPublicGameRoomVC::quickStatements()
{
    // The order is fixed by its users: 0 to 5 are offered in the panel and travel between players
    // as bare indexes, 6 announces the first trade, and 7 to 16 are the opponent's leading and
    // trailing lines. Moving an entry would part texts from recordings.
    static const QStringList phrases{
        QStringLiteral("还不出手？"), QStringLiteral("你这么厉害，你妈知道吗？"), QStringLiteral("你太逊了！"),
        QStringLiteral("呜呜~~我死定啦"), QStringLiteral("哇，妖股啊！"), QStringLiteral("这局很激烈哦~"),
        QStringLiteral("我出手了！"), QStringLiteral("我领先你哦！"), QStringLiteral("快点追，我看好你哦！"),
        QStringLiteral("哎，无敌好寂寞，瞧你个熊样"), QStringLiteral("我要赢了，你懂的"), QStringLiteral("这就是你的水平吗？"),
        QStringLiteral("喂，等等我好吧？"), QStringLiteral("兄弟，你在上面还好吗？"), QStringLiteral("你走狗屎运了吧！"),
        QStringLiteral("小样，别高兴的太早"), QStringLiteral("刹那光辉不是永恒D")};
    return phrases;
}

// Passing the current state as "hide" makes the key a toggle.
void KLinearenaPublicGameRoomVC::btnQuick() { hideQuickView(m_quickShown); }

void KLinearenaPublicGameRoomVC::hideQuickView(bool hide)
{
    QTableWidget *list = m_v.tvQuick;
    // The rows are filled on the first call only; later calls find six and skip this.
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
    // Set before the animation starts, since the closing callback below reads it to see whether
    // the panel was opened again.
    m_quickShown = !hide;
    QWidget *view = list;
    QWidget *room = view->parentWidget();
    auto *catcher = room->findChild<QuickPanelCatcher *>(QStringLiteral("quickCatcher"), Qt::FindDirectChildrenOnly);
    if (!catcher)
        catcher = new QuickPanelCatcher(room, [this] {
            if (m_quickShown)
                hideQuickView(true);
        });
    // As wide as the longest phrase with its padding on both sides, beside the face button, kept
    // on the screen.
    int widest = 0;
    const QFontMetrics metrics(ui::systemFont(12));
    for (int row = 0; row < 6; ++row)
        widest = std::max(widest, metrics.horizontalAdvance(quickStatements().at(row)));
    // A widest phrase of 200 gives 200 + 12 + 2 = 214; one of 100 would give 114 and is lifted to
    // 150.
    const int w = std::max(QuickPanelMinWidth, widest + 2 * QuickPhraseInset + 2);
    // On a screen 800 wide with w = 214 and the face button at 700, 645 is cut to 582, which
    // leaves 4 points on the right. The left margin of 4 wins if both cannot be kept.
    const int x = std::max(4, std::min(m_v.btnFace->x() - 55, landscapeWidth() - w - 4));
    if (!hide) {
        catcher->setGeometry(room->rect());
        catcher->show();
        catcher->raise();
        ui::setFrame(view, QRect(x, 270, w, 180));
        view->show();
        // Raised after the catcher, otherwise the clear layer would lie over the phrases and take
        // their taps.
        view->raise();
        ui::animate(0.3, [view, x, w] { ui::setFrame(view, QRect(x, 80, w, 180)); });
    } else {
        // Hidden at once rather than after the slide, so the room takes taps again immediately.
        catcher->hide();
        ui::animate(0.3, [view, x, w] { ui::setFrame(view, QRect(x, 270, w, 180)); },
                    [view = QPointer<QWidget>(view), this](bool) {
                        // The list may be destroyed, or the panel opened again, during the 0.3
                        // seconds; in either case it must not be hidden here.
                        if (view && !m_quickShown)
                            view->hide();
                    });
    }
}

void KLinearenaPublicGameRoomVC::chooseQuick(int row)
{
    // The same range that playQuickVoiceWithIndex accepts on the receiving side.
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
    // The range was checked on the 64-bit value, so narrowing to int cannot turn a huge index into
    // a valid one.
    showMsg(quickStatements().at(int(index)), isMy);
    const KLineArenaPublicUser *speaker = isMy ? (m_leftUser ? &*m_leftUser : nullptr) : (m_rightUser ? &*m_rightUser : nullptr);
    voice(QStringLiteral("KLineArenaPublicQuickVoice_") + sexCode(speaker) + QString::number(index));
}

void KLinearenaPublicGameRoomVC::showMsg(const QString &phrase, bool isMy)
{
    const QString line = QStringLiteral("%1: %2").arg(isMy ? QStringLiteral("我") : QStringLiteral("TA"), phrase);
    // Shows at most two lines, the previous and the new one: after A, B and C the label reads B
    // and C. Only the newest line is kept for next time.
    m_v.lbQuick->setText(m_lastChatLine.isEmpty() ? line : m_lastChatLine + QLatin1Char('\n') + line);
    m_lastChatLine = line;
}
