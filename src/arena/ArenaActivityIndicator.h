#pragma once

#include <QWidget>

class QTimer;

// A small spinning indicator of the arena's screens that show their own progress instead of the
// base screen's progress panel. Hidden while it does not animate.
class ArenaActivityIndicator : public QWidget {
    Q_OBJECT
public:
    explicit ArenaActivityIndicator(QWidget *parent = nullptr);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_timer;
    int m_step = 0;
};
