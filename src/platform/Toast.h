#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace ui {

// A short message in a rounded dark box over a view: white text wrapped to at most 80% of the
// view's width, at the top, in the centre or at the bottom, for a given time, then fading away.
// A view shows one toast at a time: a newer toast replaces the one it shows. Toasts do not take
// touches; what lies below stays usable. A toast is drawn on the view's window, over the view's
// place, and stays above the overlays of that window (alerts, sheets), also those that come
// after it; it goes with its view. A centred toast keeps clear of an alert's box, also of one
// that comes after it, so that the alert's title stays readable.
class Toast : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text CONSTANT)
public:
    enum class Position { Top, Center, Bottom };

    // Top toasts sit below a status bar and a title bar, bottom toasts above a bottom bar.
    static constexpr int TopMargin = 74;
    static constexpr int BottomMargin = 64;
    static constexpr int DefaultDurationMs = 1500;

    // Shows `text` on `view` (the key window when null); answers the toast, or nullptr when there
    // is neither a view nor a window or the text is empty.
    static Toast *show(QWidget *view, const QString &text, Position position = Position::Bottom,
                       int durationMs = DefaultDurationMs);
    using QWidget::show;

    // The toast `view` shows now, or nullptr.
    static Toast *current(const QWidget *view);

    // The view the toast was shown on.
    QWidget *view() const { return m_view; }
    QString text() const { return m_text; }
    Position position() const { return m_position; }
    int duration() const { return m_durationMs; }

    // Removes the toast now (fading out unless animated is false).
    void dismiss(bool animated = true);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Toast(QWidget *view, const QString &text, Position position, int durationMs);
    void place();
    // Moves a centred toast off the boxes of the alerts shown on its window.
    void keepClearOfAlerts();

    QPointer<QWidget> m_view;
    QString m_text;
    Position m_position;
    int m_durationMs;
    bool m_leaving = false;
    QRect m_textRect;
    QTimer m_timer;
};

} // namespace ui
