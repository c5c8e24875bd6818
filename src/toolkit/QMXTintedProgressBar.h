#pragma once

// A thin progress bar: a faint track and the done part in the tint colour.
#include <QColor>
#include <QWidget>

class QMXTintedProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit QMXTintedProgressBar(const QRect &frame, QWidget *parent = nullptr);

    double progress() const { return m_progress; }
    // Clamped to 0...1.
    void setProgress(double progress);
    QColor progressTintColor() const { return m_tint; }
    void setProgressTintColor(const QColor &tint);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_progress = 0;
    QColor m_tint = QColor(0, 122, 255);
};
