#pragma once

// The base of every talk-show screen: one look for the family (the title label, tagged
// TitleTag, in the system font of 17 points; a dark grey background; the title-bar button, tagged
// ButtonTag, glowing while touched) and two helpers the rooms, cells and lists share: the
// voice-playing animation of an image view and the framed avatar. A subclass builds its views in
// its constructor, as every screen does; a view it lacks is simply not styled.
#include "core/QMXBaseViewController.h"

#include <QColor>

class QLabel;
class QMXImageAndDownFileBaseView;

class StockTalkBaseVC : public QMXBaseViewController {
    Q_OBJECT
public:
    static constexpr int TitleTag = 10000;
    static constexpr int ButtonTag = 10001;
    static constexpr double PlayingCycleSeconds = 1.5;

    explicit StockTalkBaseVC(QWidget *parent = nullptr);

    void viewDidLoad() override;

    // The view of the screen on top of the main navigation stack: the recording panel places itself
    // over whatever screen is showing.
    QWidget *getTopView() const;

    // Playing: the four frames facing right or left, one cycle in 1.5 s, without end. Not playing:
    // the animation stops and the still picture of that side shows.
    static void setPlayingAnimateIVIsTrue(bool playing, QMXImageAndDownFileBaseView *imageView, bool isRightDirection);
    // Frames the view: a 2-point border in `color`, corners of radius 6, the contents clipped to them.
    static void setHeadIVByColor(const QColor &color, QWidget *imageView);
    // Shrinks the label's font until its text fits its width, down to `minimumScale` of its size.
    static void shrinkToFit(QLabel *label, double minimumScale);
};
