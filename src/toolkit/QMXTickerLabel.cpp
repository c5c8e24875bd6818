/*
 * Draws its texts joined into one line, centred when the line fits and running round endlessly
 * when it does not. While started, a timer calls step, which moves the shared offset on by the
 * time passed, and paintEvent places the text from that offset.
 */
#include "toolkit/QMXTickerLabel.h"

#include "platform/Fonts.h"
#include "platform/Palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTimer>

QMXTickerLabel::QMXTickerLabel(QWidget *parent) : QWidget(parent), m_font(ui::systemFont(17)), m_color(ui::colors::white)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer = new QTimer(this);
    m_timer->setInterval(FrameMs);
    connect(m_timer, &QTimer::timeout, this, [this] { step(); });
}

QMXTickerLabel::QMXTickerLabel(const QRect &frame, QWidget *parent) : QMXTickerLabel(parent)
{
    setGeometry(frame);
}

QMXTickerLabel::~QMXTickerLabel() = default;

void QMXTickerLabel::setTexts(const QStringList &texts)
{
    m_texts = texts;
    m_offset = 0;
    update();
}

void QMXTickerLabel::setTextFont(const QFont &font)
{
    m_font = font;
    update();
}

void QMXTickerLabel::setTextColor(const QColor &color)
{
    m_color = color;
    update();
}

QString QMXTickerLabel::shownText() const
{
    return m_texts.join(QStringLiteral("    "));
}

bool QMXTickerLabel::scrolls() const
{
    return QFontMetricsF(m_font).horizontalAdvance(shownText()) > width();
}

// The clock has to run before the first tick, because step measures the time since its last
// restart.
void QMXTickerLabel::start()
{
    m_offset = 0;
    m_clock.start();
    m_timer->start();
    update();
}

void QMXTickerLabel::close()
{
    m_timer->stop();
    m_offset = 0;
    update();
}

bool QMXTickerLabel::isRunning() const { return m_timer->isActive(); }

void QMXTickerLabel::step()
{
    // Movement follows elapsed time, so late ticks do not slow the text. The clock restarts even
    // when nothing moves, or the idle time would later show as a jump.
    const qreal seconds = m_clock.restart() / 1000.0;
    if (!scrolls() || m_speed <= 0)
        return;
    const qreal lap = QFontMetricsF(m_font).horizontalAdvance(shownText()) + Gap;
    m_offset += m_speed * seconds;
    // Keeps the offset below one lap: with a lap of 300, 305 becomes 5. The loop also covers a
    // delay of several laps.
    while (m_offset >= lap)
        m_offset -= lap;
    update();
}

void QMXTickerLabel::paintEvent(QPaintEvent *)
{
    const QString text = shownText();
    if (text.isEmpty())
        return;
    QPainter p(this);
    p.setFont(m_font);
    p.setPen(m_color);
    p.setClipRect(rect());
    const QFontMetricsF fm(m_font);
    const qreal textWidth = fm.horizontalAdvance(text);
    // Centres the line by ascent and descent: a height of 30 with 16 and 4 puts the baseline at
    // 21, so the text spans 5 to 25.
    const qreal baseline = (height() + fm.ascent() - fm.descent()) / 2;
    if (textWidth <= width()) {
        p.drawText(QPointF((width() - textWidth) / 2, baseline), text);
        return;
    }
    const qreal lap = textWidth + Gap;
    // Two copies, so the next pass follows the first without a hole.
    const qreal x = m_direction == RightToLeft ? -m_offset : m_offset - lap;
    p.drawText(QPointF(x, baseline), text);
    p.drawText(QPointF(x + lap, baseline), text);
}
