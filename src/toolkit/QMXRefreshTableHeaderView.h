#pragma once

// The pull-down edge of a refresh list, and the two small pieces both edges draw: the arrow that
// turns over when the pull goes far enough, and the spinner shown while loading.
#include "platform/Palette.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

namespace ui {
class ScrollView;
}

// The three states of an edge, in the values screens store and compare.
namespace QMXRefreshState {
constexpr int Pulling = 0; // pulled past the threshold: releasing now loads
constexpr int Normal = 1;
constexpr int Loading = 2;
} // namespace QMXRefreshState

// A small spinner: twelve fading spokes, turning while animating, hidden when stopped.
class QMXActivityIndicator : public QWidget {
    Q_OBJECT
public:
    explicit QMXActivityIndicator(QWidget *parent = nullptr);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_timer;
    QColor m_color = ui::colors::activityIndicator;
    int m_step = 0;
};

// A bundle picture drawn aspect-fit and turned by the view's transform (ui::setTransform).
class QMXRefreshArrowView : public QWidget {
    Q_OBJECT
public:
    explicit QMXRefreshArrowView(const QString &imageName, QWidget *parent = nullptr);
    QString imageName() const { return m_imageName; }
    void setImageName(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_imageName;
};

class QMXRefreshTableHeaderView;

// Implemented by the screen that owns the list. The header never owns its delegate.
class QMXRefreshTableHeaderDelegate {
public:
    virtual ~QMXRefreshTableHeaderDelegate() = default;
    // The user released the pull (after the inset animation): start the refresh.
    virtual void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) = 0;
    // Whether a refresh is running; one that is blocks a new trigger.
    virtual bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) { return false; }
};

class QMXRefreshTableHeaderView : public QWidget {
    Q_OBJECT
public:
    // How far the content must be pulled down to arm the refresh, and the inset that holds the
    // spinner in view while loading.
    static constexpr qreal kTriggerDistance = 45;
    static constexpr qreal kLoadingInset = 60;
    static constexpr double kInsetSeconds = 0.3;
    static constexpr double kArrowSeconds = 0.18;

    // Its bottom edge is meant to lie on the top of the content: place it at (0, -height).
    explicit QMXRefreshTableHeaderView(const QRect &frame, QWidget *parent = nullptr);
    ~QMXRefreshTableHeaderView() override;

    QMXRefreshTableHeaderDelegate *delegate() const { return m_delegate; }
    void setDelegate(QMXRefreshTableHeaderDelegate *delegate) { m_delegate = delegate; }

    int state() const { return m_state; }
    virtual void setState(int state);
    void setShowArrowImage(bool show);
    bool isShowArrowImage() const { return m_isShowArrowImage; }
    // "最后更新: 今天 上午 09:05" with the current time.
    virtual void refreshLastUpdatedDate();
    static QString lastUpdatedText(const QTime &time);

    // The scroll view's events, forwarded by the list.
    void refreshScrollViewDidScroll(ui::ScrollView *scrollView);
    void refreshScrollViewDidEndDragging(ui::ScrollView *scrollView);
    // Starts a refresh without a finger: pulls the content down, then releases as a finger would.
    void refreshScrollViewDidEndDraggingForLoading(ui::ScrollView *scrollView);
    // Starts a refresh with the spinner but without pulling the content down.
    void refreshScrollViewDidEndDraggingForLoadingNoPull(ui::ScrollView *scrollView);
    void refreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView *scrollView);

    QLabel *getStatusLabel() const { return m_statusLabel; }
    QLabel *getLastUpdatedLabel() const { return m_lastUpdatedLabel; }
    QMXActivityIndicator *getActivityView() const { return m_activityView; }
    QMXRefreshArrowView *getArrowImage() const { return m_arrowImage; }

private:
    bool delegateIsLoading();
    void trigger();

    QMXRefreshTableHeaderDelegate *m_delegate = nullptr;
    int m_state = QMXRefreshState::Normal;
    QLabel *m_lastUpdatedLabel;
    QLabel *m_statusLabel;
    QMXRefreshArrowView *m_arrowImage;
    QMXActivityIndicator *m_activityView;
    bool m_isShowArrowImage = false;
};
