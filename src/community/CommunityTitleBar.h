#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// The title bar of the community's screens: the standard bar under the status bar with "返回" on
// the left, the title in the middle and room for one key on the right.
struct CommunityTitleBar {
    QWidget *bar = nullptr;
    QPushButton *back = nullptr;
    QLabel *title = nullptr;

    static CommunityTitleBar create(QWidget *screen, const QString &title = QString());
    // A text key on the right side of the bar.
    QPushButton *addRightButton(const QString &text) const;
};

namespace community {
// Fills a screen's own background with a colour.
void setScreenBackground(QWidget *screen, const QColor &color);
}
