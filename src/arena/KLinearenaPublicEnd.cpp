// The end of a live public match: the end panel waiting for the result, the final score sent until
// the server has decided, the result with its texts and icons, leaving, and sharing the result.
#include "arena/KLinearenaPublicGameRoomVC.h"

#include "arena/ArenaPalette.h"
#include "arena/ArenaViews.h"
#include "arena/KLineArenaPublicProtocol.h"
#include "arena/KlinearenaGameRoom.h"
#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXUser.h"
#include "core/VeDateUtil.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/Palette.h"
#include "toolkit/ShareService.h"

#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <optional>

namespace {

// Below this a score stands for a player who left (the server counts a missing score as -999).
constexpr double LeftBelow = -900;
// Used just for comparing, where a score is absent; the label gets the empty optional instead. An
// absent score loses against -20, and two absent ones make a draw.
constexpr double Missing = -999;

// A score of the result: a number, or a text holding one; anything else is no score.
std::optional<double> resultScore(const QVariantMap &value, const QString &key)
{
    if (!value.contains(key))
        return std::nullopt;
    bool ok = false;
    // Going through text lets a numeric value and a quoted one such as " 3.5 " take the same path.
    const double v = value.value(key).toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// The scores sit on a dark badge in the light panel, so that the white of "掉线" and "没操作" and
// the grey of a zero read as they do in the top bar.
void showEndScore(QLabel *label, std::optional<double> score, bool noTrade)
{
    // Without a score the label keeps what it shows, so the user's own score from endOfBars
    // survives a result that lacks it.
    if (!score)
        return;
    const QColor ground = arena::colors::bar;
    // The order of the cases counts: -999 means gone, 0 without a trade gets its own words, and 0
    // after trading falls through to "0.00%".
    if (*score < LeftBelow) {
        label->setText(QStringLiteral("掉线"));
        arenaviews::setLabelColor(label, ui::colors::white, ground);
    } else if (*score == 0 && noTrade) {
        label->setText(QStringLiteral("没操作"));
        arenaviews::setLabelColor(label, ui::colors::white, ground);
    } else {
        label->setText(QString::asprintf("%.2f%%", *score));
        arenaviews::setLabelColor(label, CommonUtil::getRateColor(float(*score)), ground);
    }
}

} // namespace

QString KLinearenaPublicGameRoomVC::stockText(const QString &format, const QString &jc, const QString &startTime,
                                              const QString &endTime)
{
    // The three-argument arg() replaces all places in one pass, so a "%2" inside the stock's name
    // is not taken for a place to fill.
    return QString(format).arg(jc, VeDateUtil::dateFormatterToYYYYMMDD(startTime), VeDateUtil::dateFormatterToYYYYMMDD(endTime));
}

// myScoreType is 1 for a win and 2 for a draw; other values give the text of a defeat. The "%"
// after "%1" is a literal sign, so a score of 12.5 reads "12.50%". The places are filled in one
// pass, which keeps a "%3" in the opponent's name as it is.
QString KLinearenaPublicGameRoomVC::shareText(int myScoreType, float score, const QString &opponent, const QString &stock)
{
    QString format;
    if (myScoreType == 1)
        format = QStringLiteral("哈，在争夺K线之王的这局比赛中，我以%1%的收益率斩杀对手“%2”！ [耶]（操作的股票%3）你敢来跟我挑战吗？[嘻嘻]");
    else if (myScoreType == 2)
        format = QStringLiteral("哇！冤家啊冤家，我以%1%的收益率逼平对手“%2”！ [耶]（操作的股票%3）你也要来PK吗？[嘻嘻]");
    else
        format = QStringLiteral("呜呜，在争夺K线之王的这局比赛中，我以%1%的收益率不敌对手“%2”！ [衰]（操作的股票%3）你能来帮我报仇吗？[可怜]");
    return format.arg(QString::asprintf("%.2f", double(score)), opponent, stock);
}

void KLinearenaPublicGameRoomVC::endOfBars(const QVariantMap &value)
{
    // Acts once per match: the flag is cleared right below, so a repeated end message neither
    // reopens the panel nor sends the score again from here.
    if (!m_isPlaying || m_isHistory)
        return;
    m_isPlaying = false;
    // These fields are stored before the panel opens and the score goes out, since both read them
    // from the members.
    m_startTime = QMXBaseParserJson::stringParser(value, QStringLiteral("startTime"));
    m_endTime = QMXBaseParserJson::stringParser(value, QStringLiteral("endTime"));
    m_jc = QMXBaseParserJson::stringParser(value, QStringLiteral("jc"));
    m_fdm = QMXBaseParserJson::stringParser(value, QStringLiteral("fdm"));
    // Until the result comes, the user's own score as he ended.
    showEndScore(m_v.lbEndSelfScore, double(m_play.score), m_myFirstBS);
    // Cleared by hand because showEndScore leaves the label alone when the result has no score for
    // the opponent.
    m_v.lbEndAdversaryScore->clear();
    hideEndGameView(false);
    sendFinalScore();
}

// Builds the message from members alone, so that result can repeat it as long as the match is
// undecided.
void KLinearenaPublicGameRoomVC::sendFinalScore()
{
    ++m_scoreRequests;
    sendMSG(klinearena_public::scoreRequest(userId(), m_gameRoomId, m_ses, m_play.createGameResultString(),
                                            double(m_play.score), m_jc, m_fdm, m_startTime, m_endTime));
}

// Slides the end panel in, or shrinks it away. m_endShown is the state that counts: it is set
// before either animation starts, and the completions check it because the panel may have been
// switched the other way meanwhile. Hiding a panel that is not shown does nothing.
void KLinearenaPublicGameRoomVC::hideEndGameView(bool hide)
{
    QWidget *panel = m_v.endGameView;
    QWidget *ground = m_v.endBgView;
    if (!hide) {
        m_endShown = true;
        m_v.ivEndIcon->clear();
        m_v.lbShowUpdate->show();
        m_v.lbEndShow->hide();
        m_v.lbEndShowNum->hide();
        m_v.lbEndShowKLine->setText(stockText(QStringLiteral("这是%1(%2-%3)的K线图。"), m_jc, m_startTime, m_endTime));
        // Sharing needs the outcome, so the keys stay off until result has a decided answer.
        for (QPushButton *b : {m_v.btnShareWeixin, m_v.btnSharePengyou, m_v.btnShareWeibo})
            b->setEnabled(false);
        m_endIcon->start();
        // Hiding scales the panel down to nothing; the scale is reset before its geometry is used
        // for the slide.
        ui::setTransform(panel, QTransform());
        ui::setAlpha(ground, 0.0);
        ground->show();
        ground->raise();
        const QRect f = panel->geometry();
        // The panel starts just below the screen's lower edge and rises to y = 0; x and size come
        // from the frame taken before the move.
        ui::setFrame(panel, QRect(f.x(), landscapeHeight(), f.width(), f.height()));
        panel->show();
        panel->raise();
        ui::animate(0.35, [panel, f] { ui::setFrame(panel, QRect(f.x(), 0, f.width(), f.height())); },
                    [ground = QPointer<QWidget>(ground), this](bool) {
                        // The ground darkens after the slide, and not at all if the panel was
                        // closed during it.
                        if (ground && m_endShown)
                            ui::setAlpha(ground, 0.7);
                    });
    } else if (m_endShown) {
        m_endShown = false;
        m_endIcon->stop();
        ui::animate(0.35, [panel] { ui::setTransform(panel, QTransform::fromScale(0, 0)); },
                    [panel = QPointer<QWidget>(panel), ground = QPointer<QWidget>(ground), this](bool) {
                        // Opened again while shrinking: the hiding must not be completed, or the
                        // new panel would vanish.
                        if (m_endShown)
                            return;
                        if (panel) {
                            panel->hide();
                            ui::setTransform(panel, QTransform());
                        }
                        if (ground)
                            ground->hide();
                    });
    }
}

void KLinearenaPublicGameRoomVC::result(const QVariantMap &value)
{
    // An answer arriving after the panel was closed is dropped, which also ends the repeated
    // asking.
    if (!m_endShown || m_isHistory)
        return;
    // Not decided yet (the other player has not sent his score): ask again.
    if (value.contains(QStringLiteral("success"))) {
        sendFinalScore();
        return;
    }
    for (QPushButton *b : {m_v.btnShareWeixin, m_v.btnSharePengyou, m_v.btnShareWeibo})
        b->setEnabled(true);
    const QString his = m_rightUser ? m_rightUser->userId : QString();
    const std::optional<double> own = resultScore(value, KA_public_SocketUserSore + userId());
    // With no opponent known, the key would be the bare prefix, so the lookup is skipped and his
    // score counts as absent.
    const std::optional<double> opp = his.isEmpty() ? std::nullopt : resultScore(value, KA_public_SocketUserSore + his);
    showEndScore(m_v.lbEndSelfScore, own, m_myFirstBS);
    showEndScore(m_v.lbEndAdversaryScore, opp, !m_adversaryFirstBs);
    const QString wins = QMXBaseParserJson::stringParser(value, KA_public_SocketUserDif + userId());
    const double mine = own.value_or(Missing);
    const double theirs = opp.value_or(Missing);
    // 1 is a win, 0 a defeat, 2 a draw. Own 3.2 against an absent score compares 3.2 with -999 and
    // gives 1. shareStep uses the value later for the text.
    m_myScoreType = mine > theirs ? 1 : mine < theirs ? 0 : 2;

    m_endIcon->stop();
    m_v.lbShowUpdate->hide();
    m_v.lbEndShow->show();
    m_v.lbEndShowNum->show();
    m_v.lbEndShowNum->setText(wins);
    QString icon;
    if (m_myScoreType == 1) {
        icon = QStringLiteral("KLinearenaPublic_icon_victory");
        m_v.lbEndShow->setText(QStringLiteral("恭喜你获得胜利!你当前胜场:"));
    } else if (m_myScoreType == 2) {
        icon = QStringLiteral("KLinearenaPublic_icon_ping");
        m_v.lbEndShow->setText(QStringLiteral("本场比赛打平了!你当前胜场:"));
    } else {
        icon = QStringLiteral("KLinearenaPublic_icon_failure");
        m_v.lbEndShow->setText(QStringLiteral("本场比赛失败了!你当前胜场:"));
    }
    m_v.ivEndIcon->setPixmap(platform::Bundle::image(icon, m_v.ivEndIcon->size()));
    m_v.ivEndIcon->show();
    // The public home reloads its standings after a match that changed them.
    if (m_myScoreType != 2)
        putValueToParamDictionary(publickeys::Model, true, publickeys::HomeRefresh);
    // The connection is closed on this decided path alone; the undecided one returned earlier, as
    // it still has to send the score.
    closeSocket();
}

void KLinearenaPublicGameRoomVC::endGameCancelAction()
{
    hideEndGameView(true);
    leave();
}

// ---- sharing --------------------------------------------------------------------------------------

void KLinearenaPublicGameRoomVC::shareToWeiXinAction()
{
    // Both WeChat targets ask first: without WeChat there is nothing to share to.
    ShareService *share = ShareService::shared();
    if (!share || !share->checkWXCanShare())
        return;
    // The step's number is handed on as the share type: 2 and 3 for the two WeChat targets, 4 for
    // Weibo, which skips the WeChat check.
    shareStep(2);
}

void KLinearenaPublicGameRoomVC::shareTopengyouquanAction()
{
    ShareService *share = ShareService::shared();
    if (!share || !share->checkWXCanShare())
        return;
    shareStep(3);
}

void KLinearenaPublicGameRoomVC::shareToWeiBoAction() { shareStep(4); }

// Closes the panel, then leaves type, screenshot and text in the shared dictionary before opening
// the share screen, which is presented by name and gets no arguments here. The score in the text
// is the one held locally in m_play, while win or defeat comes from the server's result.
void KLinearenaPublicGameRoomVC::shareStep(int type)
{
    hideEndGameView(true);
    putValueToParamDictionary(publickeys::Model, QStringLiteral("KLinearenaPublicMainVC"), publickeys::GobackName);
    const QString stock = stockText(QStringLiteral("是%1(%2-%3)的K线图。"), m_jc, m_startTime, m_endTime);
    // The opponent may be unset, in which case the text carries an empty name.
    const QString text = shareText(m_myScoreType, m_play.score, m_rightUser ? m_rightUser->name : QString(), stock);
    putValueToParamDictionary(arenakeys::Model, type, arenakeys::ShareType);
    putValueToParamDictionary(arenakeys::Model, m_screenShotImage, arenakeys::WeiboShowImage);
    putValueToParamDictionary(arenakeys::Model, text, KlinearenaGameRoom::GameEndShareText);
    m_lastOpened = QStringLiteral("KLineShareToWeiboViewController");
    pagePresentModalLandscapeViewControllerForName(m_lastOpened);
}
