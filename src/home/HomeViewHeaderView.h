#pragma once

#include "chat/Msg.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QMXImageAndDownFile;

// The 40-point header of a home card: its logo, its title and, when the card names a screen, the
// "more" arrow. The whole header is a button (btnColor) that turns grey (229,229,229) while pressed
// and clears 0.2 s after a tap (at once when the press is given up). The card's texts show as
// plain text.
class HomeViewHeaderView : public QWidget {
    Q_OBJECT
public:
    static constexpr int Height = 40;

    explicit HomeViewHeaderView(QWidget *parent = nullptr);

    void setShowTitleWithMsg(const Msg &card);
    // Whether the header takes taps (headline cards and cards that name a screen).
    void setTappable(bool tappable);
    void setOnTap(std::function<void(int section)> onTap) { m_onTap = std::move(onTap); }

    int section = 0;

    QWidget *allView() const { return m_allView; }
    QLabel *lbTitle() const { return m_lbTitle; }
    QPushButton *btnColor() const { return m_btnColor; }
    QMXImageAndDownFile *ivLogo() const { return m_ivLogo; }
    QLabel *ivMore() const { return m_ivMore; }
    // The press highlight currently painted (clear when none).
    QColor pressColor() const;

private:
    void paintPress(bool pressed);

    QWidget *m_allView;
    QLabel *m_lbTitle;
    QPushButton *m_btnColor;
    QMXImageAndDownFile *m_ivLogo;
    QLabel *m_ivMore;
    bool m_pressed = false;
    std::function<void(int)> m_onTap;
};
