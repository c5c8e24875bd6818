#pragma once

// A one-line label whose text runs past like a news ticker: a text wider than the label moves
// across it at a steady speed and starts over once it has gone by; a text that fits stands still
// in the middle. Several texts follow each other with a gap. Direction 0 runs right to left,
// 1 left to right. Nothing moves before start() nor after close(); both may be called again.
#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QStringList>
#include <QWidget>

class QTimer;

class QMXTickerLabel : public QWidget {
    Q_OBJECT
public:
    enum Direction { RightToLeft = 0, LeftToRight = 1 };
    static constexpr int FrameMs = 16;
    static constexpr int Gap = 40; // points between the end of one pass and the next

    explicit QMXTickerLabel(QWidget *parent = nullptr);
    explicit QMXTickerLabel(const QRect &frame, QWidget *parent = nullptr);
    ~QMXTickerLabel() override;

    void setTexts(const QStringList &texts);
    QStringList texts() const { return m_texts; }
    void setDirection(int direction) { m_direction = direction == LeftToRight ? LeftToRight : RightToLeft; }
    int direction() const { return m_direction; }
    // Points a second; 0 or less stands still.
    void setSpeed(qreal pointsPerSecond) { m_speed = pointsPerSecond; }
    qreal speed() const { return m_speed; }
    void setTextFont(const QFont &font);
    QFont textFont() const { return m_font; }
    void setTextColor(const QColor &color);
    QColor textColor() const { return m_color; }

    void start();
    void close();
    bool isRunning() const;

    // What is shown: the texts joined, and how far they have moved (points, from 0).
    QString shownText() const;
    qreal offset() const { return m_offset; }
    // Whether the shown text is wider than the label (only then does it move).
    bool scrolls() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void step();

    QStringList m_texts;
    int m_direction = RightToLeft;
    qreal m_speed = 30;
    QFont m_font;
    QColor m_color;
    qreal m_offset = 0;
    QTimer *m_timer = nullptr;
    QElapsedTimer m_clock;
};
