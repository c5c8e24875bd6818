/*
 * Lays out four equal columns, each a transparent full-height button with a picture and a caption
 * above it, and turns a click into a call on the delegate. Pictures and captions let mouse events
 * through, so the button beneath receives a press on the whole column. A click changes nothing
 * here: the play or pause picture changes when the owner calls setPauseImage or setPlayImage. The
 * delegate is a plain pointer, tested before every call, so a strip without one ignores its
 * clicks.
 */
#include "talk/StockTalkPlayControlView.h"

#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Four columns of 80 fill the 320 points of StripSize; changing either one means changing the
// other.
constexpr int Column = 80;
constexpr int IconTop = 22;
constexpr int IconSide = 44;
constexpr int CaptionTop = 70;

QLabel *caption(QWidget *parent, int column, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(column * Column, CaptionTop, Column, 20);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(ui::systemFont(12));
    // As a style rule: the room's screen styles its views, and a palette colour alone would give
    // way to its black there, unreadable on the dark bar.
    const QColor colour(200, 200, 200);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    l->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }").arg(ui::colors::css(colour)));
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// Centres the picture in its column: for column 1 the left edge is 80 + (80 - 44) / 2 = 98. The
// label scales its contents, so a picture of another size still fills the 44-point square.
QLabel *icon(QWidget *parent, int column, const QString &picture)
{
    auto *l = new QLabel(parent);
    l->setGeometry(column * Column + (Column - IconSide) / 2, IconTop, IconSide, IconSide);
    l->setScaledContents(true);
    l->setPixmap(platform::Bundle::image(picture));
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

} // namespace

StockTalkPlayControlView::StockTalkPlayControlView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StockTalkPlayControlView"));
    resize(StripSize);
    // A child widget paints its Window colour only with this on; without it the dark grey set
    // below would not show.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(54, 54, 54));
    setPalette(pal);

    const char *names[4] = {"playAgainBtn", "playOrPauseBtn", "recordBtn", "shareBtn"};
    // The buttons are made before the pictures and captions because later siblings stack on top;
    // the other way round the pressed tint would cover them.
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(names[i]));
        b->setFlat(true);
        b->setGeometry(i * Column, 0, Column, StripSize.height());
        b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"
                                        " QPushButton:pressed { background: rgba(255, 255, 255, 30); }"));
        m_buttons[i] = b;
    }
    icon(this, 0, QStringLiteral("stock_talk_replay_btn"));
    m_playOrPasueIV = icon(this, 1, QStringLiteral("stock_talk_play_blue_btn"));
    icon(this, 2, QStringLiteral("stock_talk_speak_btn"));
    icon(this, 3, QStringLiteral("stock_talk_share_btn"));
    caption(this, 0, QStringLiteral("重听"));
    // setPauseImage and setPlayImage find this caption by its object name, as no field keeps it.
    // Renamed here alone, the text would stay the same while the picture changes.
    caption(this, 1, QStringLiteral("播放"))->setObjectName(QStringLiteral("playCaption"));
    // Starts with the listeners' word to agree with m_isComment, which starts true.
    m_isCommentLabel = caption(this, 2, QStringLiteral("评论"));
    caption(this, 3, QStringLiteral("分享"));

    connect(m_buttons[0], &QAbstractButton::clicked, this, [this] { playAgainBtnPressed(); });
    connect(m_buttons[1], &QAbstractButton::clicked, this, [this] { playOrPauseBtnPressed(m_buttons[1]); });
    connect(m_buttons[2], &QAbstractButton::clicked, this, [this] { recordBtnPressed(); });
    connect(m_buttons[3], &QAbstractButton::clicked, this, [this] { shareBtnPressed(); });
}

StockTalkPlayControlView::~StockTalkPlayControlView()
{
    m_delegate = nullptr;
}

// Picture and caption name what the next press will do, so this is the look for sound that is
// playing.
void StockTalkPlayControlView::setPauseImage()
{
    m_playOrPasueIV->setPixmap(platform::Bundle::image(QStringLiteral("stock_talk_pause_blue_btn")));
    if (auto *c = findChild<QLabel *>(QStringLiteral("playCaption")))
        c->setText(QStringLiteral("暂停"));
}

void StockTalkPlayControlView::setPlayImage()
{
    m_playOrPasueIV->setPixmap(platform::Bundle::image(QStringLiteral("stock_talk_play_blue_btn")));
    if (auto *c = findChild<QLabel *>(QStringLiteral("playCaption")))
        c->setText(QStringLiteral("播放"));
}

void StockTalkPlayControlView::setIsComment(bool isComment)
{
    m_isComment = isComment;
    m_isCommentLabel->setText(isComment ? QStringLiteral("评论") : QStringLiteral("发言"));
}

void StockTalkPlayControlView::playAgainBtnPressed()
{
    if (m_delegate)
        m_delegate->StockTalkPlayControlViewPlayAgain();
}

void StockTalkPlayControlView::playOrPauseBtnPressed(QObject *sender)
{
    if (m_delegate)
        m_delegate->StockTalkPlayControlViewPlayOrPasue(sender);
}

void StockTalkPlayControlView::recordBtnPressed()
{
    if (m_delegate)
        m_delegate->StockTalkPlayControlViewRecordBtnPressed();
}

void StockTalkPlayControlView::shareBtnPressed()
{
    if (m_delegate)
        m_delegate->StockTalkPlayControlViewShareBtnPressed();
}
