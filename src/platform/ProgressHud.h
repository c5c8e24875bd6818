#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;

namespace ui {

// The progress display: a rounded dark box with a spinner (or a custom view, or text only), a
// label and a details label, centred in the area it covers. That area is its frame (setGeometry)
// or, when one is set, its background rectangle, which becomes its frame each time it shows. It
// takes the touches of the area it covers while it shows.
//
// show(animated) / hide(animated) fade it in and out; hide(animated, afterDelay) hides it later
// (a show in between cancels that). As a safety net it hides itself selfHideTimeout seconds after
// it was shown (60 by default; 0 turns this off). After every hide the hidden callback runs and,
// with removeFromSuperViewOnHide, the display deletes itself.
class ProgressHud : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Indeterminate, CustomView, Text };

    // A hidden display covering `view`, its parent.
    explicit ProgressHud(QWidget *view);
    ~ProgressHud() override;

    // Convenience: a new display on `view`, shown, deleting itself when hidden.
    static ProgressHud *showHud(QWidget *view, bool animated);

    void setMode(Mode mode);
    Mode mode() const { return m_mode; }
    void setLabelText(const QString &text);
    QString labelText() const { return m_labelText; }
    void setDetailsLabelText(const QString &text);
    QString detailsLabelText() const { return m_detailsText; }
    // Shown in CustomView mode; the display takes ownership (the view becomes its child).
    void setCustomView(QWidget *view);
    QWidget *customView() const { return m_customView; }

    // Space between the box's edge and its content.
    void setMargin(int margin);
    int margin() const { return m_margin; }
    void setDimBackground(bool dim);
    bool dimBackground() const { return m_dim; }

    // The rectangle, in the parent's coordinates, that the display takes as its frame when it
    // shows; an invalid rectangle (the default) keeps the current frame.
    void setBackgroundRect(const QRect &rect) { m_backgroundRect = rect; }
    QRect backgroundRect() const { return m_backgroundRect; }

    void setRemoveFromSuperViewOnHide(bool remove) { m_removeOnHide = remove; }
    bool removeFromSuperViewOnHide() const { return m_removeOnHide; }
    void setHiddenCallback(std::function<void()> callback) { m_hiddenCallback = std::move(callback); }

    void setSelfHideTimeout(double seconds);
    double selfHideTimeout() const { return m_selfHideSeconds; }

    void show(bool animated);
    void hide(bool animated);
    void hide(bool animated, double afterDelaySeconds);
    // Between show and the end of the next hide.
    bool isShowing() const { return m_showing; }

    // The rounded box, in the display's coordinates.
    QRect boxRect() const { return m_box; }

signals:
    void hidden();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void relayout();
    void finishHide();
    void updateSpinner();

    Mode m_mode = Mode::Indeterminate;
    QString m_labelText;
    QString m_detailsText;
    QLabel *m_label = nullptr;
    QLabel *m_details = nullptr;
    QPointer<QWidget> m_customView;
    int m_margin = 20;
    bool m_dim = false;
    QRect m_backgroundRect;
    bool m_removeOnHide = false;
    std::function<void()> m_hiddenCallback;
    double m_selfHideSeconds = 60.0;
    bool m_showing = false;
    int m_generation = 0;
    int m_spinStep = 0;
    QRect m_box;
    QRect m_indicator;
    QTimer m_spinTimer;
    QTimer m_delayedHide;
    QTimer m_selfHide;
    bool m_delayedHideAnimated = true;
};

} // namespace ui
