#pragma once

#include "core/QMXBaseView.h"

#include <QPointF>

// A view whose three pieces (tags 50, 51 and 52) fly together onto a fourth (tag 53) when it is
// started: an animated emblem.
class OverlapButton : public QMXBaseView {
    Q_OBJECT
public:
    static constexpr int FirstPieceTag = 50;
    static constexpr int SecondPieceTag = 51;
    static constexpr int ThirdPieceTag = 52;
    static constexpr int TargetTag = 53;

    explicit OverlapButton(const QRect &frame, QWidget *parent = nullptr);
    ~OverlapButton() override;

    // The pieces converge on the target's centre, each in two steps; all three start together.
    void start();

    QWidget *baseView() const { return m_baseView; }
    // Replaces the pieces (the view takes it; the old one is freed).
    void setBaseView(QWidget *view);

    // The centre of a view's frame, in its parent's points.
    static QPointF centerOf(const QWidget *view);

private:
    void initButtonView();

    QWidget *m_baseView = nullptr;
};
