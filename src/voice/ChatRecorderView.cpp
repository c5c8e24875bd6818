/*
 * Draws the recorder overlay from two labels that share one rectangle, of which showTrashCan()
 * leaves one visible. The recorder feeds it from two sides: each meter tick picks a level picture,
 * and each finger move says whether the trash can is due. Both paths compare with the stored state
 * first, so repeated calls cost little. An overlay that is used again has to pass through
 * restoreDisplay() before the next recording.
 */
#include "voice/ChatRecorderView.h"

#include "platform/Bundle.h"
#include "platform/Palette.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

ChatRecorderView::ChatRecorderView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ChatRecorderView"));
    resize(kSide, kSide);
    setup();
}

void ChatRecorderView::setup()
{
    m_peakNames = {QStringLiteral("recorder_mic_0.png"), QStringLiteral("recorder_mic_1.png"),
                   QStringLiteral("recorder_mic_2.png"), QStringLiteral("recorder_mic_3.png"),
                   QStringLiteral("recorder_mic_4.png")};
    m_trashNames = {QStringLiteral("recorder_trash_can0.png"), QStringLiteral("recorder_trash_can1.png"),
                    QStringLiteral("recorder_trash_can2.png"), QStringLiteral("recorder_trash_can1.png")};

    // The level and the trash can share one place in the middle; the countdown sits below.
    const QRect picture(30, 14, 100, 100);
    m_peakMeterIV = new QLabel(this);
    m_peakMeterIV->setObjectName(QStringLiteral("peakMeterIV"));
    m_peakMeterIV->setGeometry(picture);
    m_peakMeterIV->setAlignment(Qt::AlignCenter);
    m_trashCanIV = new QLabel(this);
    m_trashCanIV->setObjectName(QStringLiteral("trashCanIV"));
    m_trashCanIV->setGeometry(picture);
    m_trashCanIV->setAlignment(Qt::AlignCenter);
    m_trashCanIV->hide();
    m_countDownLabel = new QLabel(this);
    m_countDownLabel->setObjectName(QStringLiteral("countDownLabel"));
    m_countDownLabel->setGeometry(0, 122, kSide, 24);
    m_countDownLabel->setAlignment(Qt::AlignCenter);
    QPalette pal = m_countDownLabel->palette();
    pal.setColor(QPalette::WindowText, ui::colors::textOnDark);
    m_countDownLabel->setPalette(pal);
    QFont font = m_countDownLabel->font();
    font.setPixelSize(15);
    m_countDownLabel->setFont(font);

    // The trash can rocks through its four frames once a second.
    m_trashTimer.setInterval(1000 / 4);
    connect(&m_trashTimer, &QTimer::timeout, this, [this] {
        // The index runs 0, 1, 2, 3 and wraps to 0. The fourth name repeats the second, so the can
        // swings back through its middle picture instead of jumping.
        m_trashFrame = (m_trashFrame + 1) % m_trashNames.size();
        showTrashFrame(m_trashNames.at(m_trashFrame));
    });
    showTrashFrame(m_trashNames.first());
    m_peakMeterIV->setPixmap(platform::Bundle::image(m_peakNames.first(), picture.size()));
}

void ChatRecorderView::showTrashFrame(const QString &name)
{
    m_trashShown = name;
    m_trashCanIV->setPixmap(platform::Bundle::image(name, m_trashCanIV->size()));
}

void ChatRecorderView::restoreDisplay()
{
    // -160 lies below the lowest bound, so this selects level 0.
    updateMetersByAvgPower(-160.0f);
    // This leaves m_isPrepareDelete alone, so the caller resets it as well. Left at true, it would
    // make the next prepareToDelete(true) return early and the can would stay hidden.
    showTrashCan(false);
    m_countDownLabel->setText(QString());
}

void ChatRecorderView::prepareToDelete(bool prepare)
{
    // Finger moves arrive in quick succession; only one that crosses the zone's edge changes the
    // display.
    if (prepare == m_isPrepareDelete)
        return;
    m_isPrepareDelete = prepare;
    showTrashCan(prepare);
}

void ChatRecorderView::showTrashCan(bool show)
{
    if (show == m_isTrashCanRocking)
        return;
    m_isTrashCanRocking = show;
    if (show) {
        m_peakMeterIV->hide();
        m_trashCanIV->show();
        rockTrashCan(true);
    } else {
        m_peakMeterIV->show();
        m_trashCanIV->hide();
        rockTrashCan(false);
        showTrashFrame(m_trashNames.first());
    }
}

void ChatRecorderView::rockTrashCan(bool rock)
{
    if (rock) {
        // A can that is already rocking keeps its place in the cycle.
        if (!m_trashTimer.isActive()) {
            m_trashFrame = 0;
            m_trashTimer.start();
        }
    } else {
        m_trashTimer.stop();
    }
}

// Each bound belongs to the level above it: -40 gives 1, -30 gives 2, -25 gives 3 and -15 gives 4.
int ChatRecorderView::levelForAvgPower(float p)
{
    if (p < -40.0f)
        return 0;
    if (p < -30.0f)
        return 1;
    if (p < -25.0f)
        return 2;
    if (p < -15.0f)
        return 3;
    return 4;
}

void ChatRecorderView::updateMetersByAvgPower(float avgPower)
{
    const int level = levelForAvgPower(avgPower);
    // An unchanged level is skipped only if a picture is present, so one that came back null is
    // requested again on the next tick.
    if (level == m_level && !m_peakMeterIV->pixmap().isNull())
        return;
    m_level = level;
    m_peakMeterIV->setPixmap(platform::Bundle::image(m_peakNames.at(level), m_peakMeterIV->size()));
}

void ChatRecorderView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor back = ui::colors::black;
    back.setAlphaF(0.6);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);
    p.fillPath(path, back);
}
