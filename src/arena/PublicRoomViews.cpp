/*
 * Builds the public game room's widget tree in one pass and plays picture sequences on a label.
 * build() makes the views from back to front: the playing screen first, then the end, match,
 * entry-code and developer layers, so creation order decides what covers what. Of the full-room
 * layers only the match panel starts visible, so it hides the playing screen at first. The struct
 * holds plain pointers while Qt's parent links own the widgets, so the pointers last no longer
 * than the room. FrameAnimation runs separately, on its own timer between start() and stop().
 */
#include "arena/PublicRoomViews.h"

#include "arena/ArenaPalette.h"
#include "arena/ArenaViews.h"
#include "arena/DrawKLine.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "toolkit/QMXHeadView.h"
#include "platform/Window.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

using arenaviews::label;
using arenaviews::plainLabel;

const QColor Red(236, 56, 44);

// Makes a plain panel whose object name doubles as its style selector. The name has to be set and
// kept, since a panel renamed later no longer matches its own rule.
QWidget *groundPanel(QWidget *parent, const QRect &frame, const QString &name, const QColor &ground, int radius)
{
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    w->setGeometry(frame);
    w->setAttribute(Qt::WA_StyledBackground);
    // The rule names this one widget by its id. A bare background rule would be inherited by the
    // labels and buttons placed inside and give each of them the panel's ground and corners.
    w->setStyleSheet(QStringLiteral("QWidget#%1 { background:%2; border-radius:%3px; }")
                         .arg(name, ui::colors::css(ground))
                         .arg(radius));
    return w;
}

// The row's 220 points start at x 20 and so reach the right edge of the 240-wide developer panel;
// the caller picks only the height.
QCheckBox *developerSwitch(QWidget *parent, int y, const QString &title)
{
    auto *s = new QCheckBox(title, parent);
    s->setGeometry(20, y, 220, 26);
    s->setFont(ui::systemFont(14));
    s->setStyleSheet(QStringLiteral("QCheckBox { color:%1; }").arg(ui::colors::css(ui::colors::white)));
    return s;
}

} // namespace

// The label is watched, not owned: it may be destroyed before the animation, and the QPointer then
// turns null, which the other methods check. The timer is a child of the animation and goes with
// it.
FrameAnimation::FrameAnimation(QLabel *label, QObject *parent) : QObject(parent), m_label(label)
{
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &FrameAnimation::step);
}

// Replaces the frames without starting or stopping the timer. When called during a run, the next
// tick carries on from the old index, wrapped to the new count: index 5 with 3 new frames goes to
// (5 + 1) % 3 = 0.
void FrameAnimation::setFrames(const QStringList &names, double seconds)
{
    m_names = names;
    m_frames.clear();
    // Frames are requested at the label's present size, so the label needs its final geometry
    // before this call; 60 by 60 stands in when the label is gone.
    const QSize size = m_label ? m_label->size() : QSize(60, 60);
    for (QString name : names) {
        for (const QLatin1String ext : {QLatin1String(".jpg"), QLatin1String(".png")}) {
            if (name.endsWith(ext))
                name.chop(ext.size());
        }
        m_frames << platform::Bundle::image(name, size);
    }
    // The period is shared out in whole milliseconds: 12 frames over 1.5 seconds give 1500 / 12 =
    // 125 each. The floor of 1 matters because a Qt timer with interval 0 fires on every pass of
    // the event loop. The 1000 for an empty list only avoids dividing by zero, as start() refuses
    // to run without frames.
    m_timer->setInterval(names.isEmpty() ? 1000 : std::max(1, int(seconds * 1000 / names.size())));
}

// Begins again at the first frame, also when already running. Without frames or a label it does
// nothing, and the label stays as it was.
void FrameAnimation::start()
{
    if (m_frames.isEmpty() || !m_label)
        return;
    // Stepping from -1 lands on frame 0, so the label has its picture before it is shown instead
    // of staying blank for the first interval.
    m_index = -1;
    step();
    m_label->show();
    m_timer->start();
}

// Leaves the label empty and hidden, so whatever lies under it shows again. The frames are kept
// and start() can be called again without setFrames(); currentFrame() is -1 until then.
void FrameAnimation::stop()
{
    m_timer->stop();
    m_index = -1;
    if (m_label) {
        m_label->clear();
        m_label->hide();
    }
}

bool FrameAnimation::isAnimating() const { return m_timer->isActive(); }

void FrameAnimation::step()
{
    // The timer may still tick after the label is destroyed or the list is emptied. This check
    // keeps such a tick from using a null label or taking a remainder by zero.
    if (m_frames.isEmpty() || !m_label)
        return;
    m_index = (m_index + 1) % int(m_frames.size());
    m_label->setPixmap(m_frames.at(m_index));
}

// Meant to run once per room: a second call would overwrite the pointers while the first set of
// widgets stayed in the room. The width shapes the layout, but the height only sizes the full-room
// layers, as the other vertical positions are fixed.
void PublicRoomViews::build(QWidget *room, int width, int height)
{
    using namespace arena::colors;
    const int W = width;
    const int H = height;
    // Laid out on the 568-wide window; a narrower one (480 on the smaller phone) gives up its
    // lack from the names, the scores, the price and the quick-chat line, keeps the keys' sizes,
    // and moves what stands at the right edge or in the middle with them (the opponent's side is
    // placed from the right edge).
    const int lack = std::max(0, ui::Window::standardScreenSize().height() - W);
    const int mid = W / 2;
    // The divisions are whole-number ones. For a width of 480 the lack is 88, so names get 81 - 14
    // = 67, scores 80 - 14 = 66 and the price 100 - 22 = 78.
    const int nameWidth = 81 - lack / 6;
    const int scoreWidth = 80 - lack / 6;
    const int priceWidth = 100 - lack / 4;

    // ---- top bar: the two players, their scores and the price between them
    QWidget *top = groundPanel(room, QRect(0, 0, W, 34), QStringLiteral("publicTopBar"), bar, 0);
    ivSelf = new QMXHeadView(QRect(4, 3, 28, 28), top);
    lbSelfName = plainLabel(top, QRect(36, 7, nameWidth, 21), 15, name);
    // Each score stands NameScoreGap clear of its name and gives that space up from its own width.
    const int scoreLeft = 36 + nameWidth + NameScoreGap;
    const int shownScoreWidth = scoreWidth + 38 - scoreLeft;
    lbSelfScore = plainLabel(top, QRect(scoreLeft, 7, shownScoreWidth, 21), 15, ui::colors::white, Qt::AlignLeft | Qt::AlignVCenter, true);
    // Sits between the score and the price. At 568 it spans 200 to 220 with the price starting at
    // 234; at 480 it spans 172 to 192 with the price at 201, so the two stay apart.
    lbSelfTransactionType = plainLabel(top, QRect(39 + nameWidth + scoreWidth, 8, 20, 18), 12, ui::colors::white, Qt::AlignCenter, true);
    lbShowRealprice = plainLabel(top, QRect(mid - priceWidth / 2, 5, priceWidth, 24), 15, ui::colors::white, Qt::AlignCenter, true);
    // Mirrors the user's picture: 4 points from the right edge, as the other is 4 from the left.
    ivAdversary = new QMXHeadView(QRect(W - 32, 3, 28, 28), top);
    lbAdversaryName = plainLabel(top, QRect(W - 36 - nameWidth, 7, nameWidth, 21), 15, name, Qt::AlignRight | Qt::AlignVCenter);
    lbAdversaryScore = plainLabel(top, QRect(W - 38 - nameWidth - scoreWidth, 7, shownScoreWidth, 21), 15, ui::colors::white,
                                  Qt::AlignRight | Qt::AlignVCenter, true);
    const std::pair<QLabel *, const char *> named[] = {{lbSelfName, "lbSelfName"},           {lbSelfScore, "lbSelfScore"},
                                                       {lbShowRealprice, "lbShowRealprice"}, {lbAdversaryScore, "lbAdversaryScore"},
                                                       {lbAdversaryName, "lbAdversaryName"}};
    for (const auto &[l, objectName] : named)
        l->setObjectName(QString::fromLatin1(objectName));

    // ---- the chart and its progress bar
    klineView = new DrawKLine(QRect(0, 38, W, 216), room);
    auto *track = new QLabel(room);
    // The track runs from 6 to W - 10. The progress picture starts on the same spot with width 0
    // and is stretched by its scaled contents, so progress is shown by widening it up to W - 16.
    track->setGeometry(6, 261, W - 16, 9);
    track->setStyleSheet(QStringLiteral("background:%1; border-radius:4px;").arg(ui::colors::css(slot)));
    ivProgress = new QLabel(room);
    ivProgress->setScaledContents(true);
    ivProgress->setPixmap(platform::Bundle::image(QStringLiteral("klineArena_progress"), QSize(20, 9)));
    ivProgress->setGeometry(6, 261, 0, 9);
    ivDot = new QLabel(room);
    ivDot->setScaledContents(true);
    // The dot is 17 high against the bar's 9, so it starts 4 higher to share the bar's middle line
    // at 265.5. It gets no picture here.
    ivDot->setGeometry(0, 257, 17, 17);

    // ---- quick chat and the play buttons
    lbQuick = plainLabel(room, QRect(6, 274, 168 - lack / 2, 42), 11, name);
    lbQuick->setWordWrap(true);
    // Both keys shift left by half the lack, exactly what the chat line loses in width, so the gap
    // of 6 between them holds. At 480 the chat line ends at 130 and this key starts at 136.
    btnBuy = arenaviews::button(room, QRect(180 - lack / 2, 276, 116, 38), QStringLiteral("kline_buy_btn_bg"), QStringLiteral("做多"));
    btnSell = arenaviews::button(room, QRect(320 - lack / 2, 276, 116, 38), QStringLiteral("kline_sell_btn_bg"), QStringLiteral("做空"));
    // Centred on the span of the two trading keys (180 to 436, middle 308) and overlapping both,
    // so it is meant to be shown in their place.
    btnEndPlayGame = arenaviews::button(room, QRect(250 - lack / 2, 276, 116, 38), QStringLiteral("kline_layer_later_bg"),
                                        QStringLiteral("结束回放"));
    btnEndPlayGame->hide();
    btnFace = arenaviews::button(room, QRect(W - 48, 277, 40, 36), QStringLiteral("kline_face1"));
    tvQuick = new QTableWidget(0, 1, room);
    tvQuick->setObjectName(QStringLiteral("tvQuick"));
    tvQuick->setGeometry(W - 48 - 55, 270, 100, 180);
    tvQuick->horizontalHeader()->hide();
    tvQuick->horizontalHeader()->setStretchLastSection(true);
    tvQuick->verticalHeader()->hide();
    tvQuick->setShowGrid(false);
    tvQuick->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvQuick->setSelectionMode(QAbstractItemView::NoSelection);
    tvQuick->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tvQuick->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tvQuick->setStyleSheet(QStringLiteral("QTableWidget { background:%1; border-radius:6px; border:none; }").arg(ui::colors::css(slot)));
    tvQuick->hide();

    // ---- recovery
    btnWait = arenaviews::button(room, QRect(mid - 110, 128, 220, 44), QStringLiteral("kline_layer_later_bg"));
    btnWait->setObjectName(QStringLiteral("btnWait"));
    btnWait->hide();

    // ---- end panel (filled by the match's end)
    endBgView = groundPanel(room, QRect(0, 0, W, H), QStringLiteral("endBgView"), QColor(0, 0, 0, 178), 0);
    endBgView->hide();
    endGameView = groundPanel(room, QRect(mid - 180, 0, 360, 300), QStringLiteral("endGameView"), arena::colors::panel, 10);
    ivEndIcon = new QLabel(endGameView);
    ivEndIcon->setGeometry(150, 10, 60, 60);
    ivEndIcon->setScaledContents(true);
    lbShowUpdate = plainLabel(endGameView, QRect(20, 72, 320, 20), 13, panelText, Qt::AlignCenter);
    lbShowUpdate->setText(QStringLiteral("正在等待比赛结果..."));
    // Right-aligned up to 270, while the number starts left-aligned at 272, so the two labels read
    // as one phrase whatever the length of either.
    lbEndShow = plainLabel(endGameView, QRect(20, 94, 250, 22), 14, panelText, Qt::AlignRight | Qt::AlignVCenter);
    lbEndShowNum = plainLabel(endGameView, QRect(272, 94, 60, 22), 16, Red, Qt::AlignLeft | Qt::AlignVCenter, true);
    lbEndShowKLine = plainLabel(endGameView, QRect(20, 118, 320, 40), 12, panelText, Qt::AlignCenter);
    lbEndShowKLine->setWordWrap(true);
    ivEndSelfHeader = new QMXHeadView(QRect(50, 166, 44, 44), endGameView);
    lbEndSelfName = plainLabel(endGameView, QRect(20, 212, 110, 20), 13, panelText, Qt::AlignCenter);
    lbEndSelfScore = plainLabel(endGameView, QRect(35, 232, 80, 20), 14, panelText, Qt::AlignCenter, true);
    ivEndAdversaryHeader = new QMXHeadView(QRect(266, 166, 44, 44), endGameView);
    lbEndAdversaryName = plainLabel(endGameView, QRect(230, 212, 110, 20), 13, panelText, Qt::AlignCenter);
    lbEndAdversaryScore = plainLabel(endGameView, QRect(245, 232, 80, 20), 14, panelText, Qt::AlignCenter, true);
    btnShareWeixin = arenaviews::button(endGameView, QRect(20, 258, 100, 30), QStringLiteral("kline_buy_btn_bg"), QStringLiteral("微信好友"));
    btnSharePengyou = arenaviews::button(endGameView, QRect(130, 258, 100, 30), QStringLiteral("kline_buy_btn_bg"), QStringLiteral("朋友圈"));
    btnShareWeibo = arenaviews::button(endGameView, QRect(240, 258, 100, 30), QStringLiteral("kline_buy_btn_bg"), QStringLiteral("微博"));
    btnEndCancel = new QPushButton(QStringLiteral("×"), endGameView);
    btnEndCancel->setObjectName(QStringLiteral("btnEndCancel"));
    btnEndCancel->setGeometry(326, 6, 28, 28);
    btnEndCancel->setFont(ui::systemFont(20, true));
    btnEndCancel->setFlat(true);
    btnEndCancel->setStyleSheet(QStringLiteral("QPushButton { color:%1; border:none; background:transparent; }").arg(ui::colors::css(panelText)));
    endGameView->hide();

    // ---- present in the layout, not used by the room
    shareView = groundPanel(room, QRect(0, 0, W, H), QStringLiteral("shareView"), bar, 0);
    shareView->hide();
    lbGameRule = plainLabel(room, QRect(20, 40, W - 40, 200), 12, name);
    lbGameRule->hide();
    winView = groundPanel(room, QRect(mid - 100, 60, 200, 200), QStringLiteral("winView"), bar, 10);
    winView->hide();

    // ---- match panel: the user, the opponent (or the search for one), the state and the keys
    matchView = groundPanel(room, QRect(0, 0, W, H), QStringLiteral("matchView"), QColor(18, 20, 28), 0);
    auto *vs = plainLabel(matchView, QRect(mid - 50, 80, 100, 50), 34, QColor(255, 214, 90), Qt::AlignCenter, true);
    vs->setText(QStringLiteral("VS"));
    // Picture, name and honour share one centre line, 124 left of the middle, and the opponent's
    // side mirrors it. Each side moves inwards by a quarter of the lack: at 480 that is 22, which
    // leaves 4 points between a picture and the VS label, so there is little room for more.
    ivSelfBig = new QMXHeadView(QRect(mid - 172 + lack / 4, 46, 96, 96), matchView);
    lbSelfNameBig = plainLabel(matchView, QRect(mid - 214 + lack / 4, 148, 180, 24), 16, ui::colors::white, Qt::AlignCenter, true);
    lbSelfHonor = plainLabel(matchView, QRect(mid - 214 + lack / 4, 172, 180, 20), 13, QColor(255, 214, 90), Qt::AlignCenter);
    ivAdversaryBig = new QMXHeadView(QRect(mid + 76 - lack / 4, 46, 96, 96), matchView);
    adversarySearch = new QLabel(matchView);
    // Takes the picture's exact frame and is made after it, so it covers the picture while shown.
    // Search frames should be set after this line, since they are loaded at the label's size.
    adversarySearch->setGeometry(ivAdversaryBig->geometry());
    adversarySearch->setScaledContents(true);
    adversarySearch->hide();
    lbAdversaryNameBig = plainLabel(matchView, QRect(mid + 34 - lack / 4, 148, 180, 24), 16, ui::colors::white, Qt::AlignCenter, true);
    lbAdversaryHonor = plainLabel(matchView, QRect(mid + 34 - lack / 4, 172, 180, 20), 13, QColor(255, 214, 90), Qt::AlignCenter);
    lbWait = plainLabel(matchView, QRect(mid - 200, 204, 400, 24), 14, Red, Qt::AlignCenter);
    btnMatch = arenaviews::button(matchView, QRect(mid - 70, 240, 140, 42), QStringLiteral("kline_buy_btn_bg"), QStringLiteral("开始匹配"));
    btnMatch->setObjectName(QStringLiteral("btnMatch"));
    btnMatch->setCheckable(true);
    // Follows the checked state rather than the click, so the caption also changes when the room
    // calls setChecked(). The button is the connection's context, which ends the connection before
    // the captured pointer could dangle.
    QObject::connect(btnMatch, &QPushButton::toggled, btnMatch, [b = btnMatch](bool on) {
        arenaviews::setButtonPicture(b, on ? QStringLiteral("kline_layer_later_bg") : QStringLiteral("kline_buy_btn_bg"),
                                     on ? QStringLiteral("取消匹配") : QStringLiteral("开始匹配"));
    });
    btnCancelMath = arenaviews::button(matchView, QRect(10, 10, 64, 30), QStringLiteral("kline_layer_later_bg"), QStringLiteral("返回"));
    btnCancelMath->setObjectName(QStringLiteral("btnCancelMath"));
    btnCancelMath->setFont(ui::systemFont(13, true));

    // The developer panel's tap target: the top centre, over the match panel too.
    cheatTarget = new QPushButton(room);
    cheatTarget->setObjectName(QStringLiteral("cheatTarget"));
    cheatTarget->setGeometry(mid - 48, 0, 96, 34);
    cheatTarget->setFlat(true);
    cheatTarget->setStyleSheet(QStringLiteral("QPushButton { background:transparent; border:none; }"));

    // ---- entry-code panel: a dimmed layer over the room holding the box (the layer is what
    // moves up with the keyboard)
    captchaView = groundPanel(room, QRect(0, 0, W, H), QStringLiteral("captchaView"), QColor(0, 0, 0, 120), 0);
    QWidget *box = groundPanel(captchaView, QRect(mid - 140, 30, 280, 140), QStringLiteral("captchaBox"), bar, 10);
    lbCaptchaName = plainLabel(box, QRect(10, 8, 260, 22), 16, ui::colors::white, Qt::AlignCenter, true);
    tfCaptcha = new QLineEdit(box);
    tfCaptcha->setObjectName(QStringLiteral("tfCaptcha"));
    tfCaptcha->setGeometry(30, 36, 220, 32);
    tfCaptcha->setFont(ui::systemFont(16));
    // The limit also cuts text that is set from code, not only what is typed.
    tfCaptcha->setMaxLength(64);
    tfCaptcha->setStyleSheet(QStringLiteral("QLineEdit { background:white; color:black; border-radius:4px; padding:0 6px; }"));
    btnGetCaptcha = new QPushButton(QStringLiteral("获取验证码"), box);
    btnGetCaptcha->setObjectName(QStringLiteral("btnGetCaptcha"));
    btnGetCaptcha->setGeometry(80, 71, 120, 22);
    btnGetCaptcha->setFlat(true);
    btnGetCaptcha->setFont(ui::systemFont(13));
    btnGetCaptcha->setStyleSheet(QStringLiteral("QPushButton { color:%1; border:none; background:transparent; text-decoration:underline; }")
                                     .arg(ui::colors::css(QColor(255, 214, 90))));
    btnCaptchaCancel = arenaviews::button(box, QRect(24, 98, 104, 34), QStringLiteral("kline_layer_later_bg"), QStringLiteral("取消"));
    btnCaptchaOk = arenaviews::button(box, QRect(152, 98, 104, 34), QStringLiteral("kline_buy_btn_bg"), QStringLiteral("确定"));
    captchaView->hide();

    // ---- developer panel
    cheatView = groundPanel(room, QRect(mid - 120, 50, 240, 190), QStringLiteral("cheatView"), slot, 10);
    stCheat = developerSwitch(cheatView, 16, QStringLiteral("预览走势"));
    stAuto = developerSwitch(cheatView, 50, QStringLiteral("自动操作"));
    stCaptcha = developerSwitch(cheatView, 84, QStringLiteral("不输验证码"));
    btnCheatCancel = arenaviews::button(cheatView, QRect(16, 136, 96, 34), QStringLiteral("kline_layer_later_bg"), QStringLiteral("取消"));
    btnCheatOk = arenaviews::button(cheatView, QRect(128, 136, 96, 34), QStringLiteral("kline_buy_btn_bg"), QStringLiteral("确定"));
    cheatView->hide();
}
