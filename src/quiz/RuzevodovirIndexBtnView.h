#pragma once

#include "core/QMXBaseView.h"

class QPushButton;

// One of the quiz home's three big keys. It starts folded; show() unfolds it in 1/1.9 s.
class RuzevodovirIndexBtnView : public QMXBaseView {
    Q_OBJECT
public:
    static constexpr int Width = 320;
    static constexpr int Height = 50;
    static constexpr double ShowSeconds = 1.0 / 1.9;

    explicit RuzevodovirIndexBtnView(QWidget *parent = nullptr);

    void setBtnTitle(const QString &title);
    // The frame the view has when unfolded (where it was placed before folding).
    void setFullFrame(const QRect &frame);
    QRect fullFrame() const { return m_full; }
    void fold();
    void show();

    QPushButton *btn() const { return m_btn; }

private:
    QPushButton *m_btn;
    QRect m_full;
};
