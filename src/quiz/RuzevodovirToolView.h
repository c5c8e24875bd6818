#pragma once

#include <QWidget>

class QPushButton;
class QuizImageView;

class RuzevodovirToolViewDelegate {
public:
    virtual ~RuzevodovirToolViewDelegate() = default;
    // 0 the 50:50, 1 the skip.
    virtual void MToolViewTypeSelect(int type) { Q_UNUSED(type); }
};

// The round's two tools, 50:50 and skip, under a cover while they may not be used. The 50:50 is
// spent by one use; the skip looks spent once the round has no spare question left.
class RuzevodovirToolView : public QWidget {
public:
    explicit RuzevodovirToolView(QWidget *parent = nullptr);

    void halfBtnPressed();
    // true: the 50:50 is available; false: spent, and reported as used.
    void halfToolCanUse(bool canUse);
    void skipBtnPressed();
    // The first time: the skip looks spent.
    void skipToolCanNotUse();
    // Hides the cover (true) or shows it.
    void toolCanTouch(bool canTouch);
    // A single player's round has no skip: the 50:50 alone, centred.
    void setIsSingleMode(bool single);

    bool halfBtnEnable() const { return m_halfBtnEnable; }
    bool skipBtnEnable() const { return m_skipBtnEnable; }
    bool isSingleMode() const { return m_isSingleMode; }
    QPushButton *halfBtn() const { return m_halfBtn; }
    QPushButton *skipBtn() const { return m_skipBtn; }
    QWidget *maskView() const { return m_maskView; }
    QString halfPicture() const;
    QString skipPicture() const;
    void setDelegate(RuzevodovirToolViewDelegate *delegate) { m_delegate = delegate; }

    static constexpr int Height = 50;

private:
    QPushButton *m_halfBtn = nullptr;
    QPushButton *m_skipBtn = nullptr;
    QuizImageView *m_halfImage = nullptr;
    QuizImageView *m_skipImage = nullptr;
    QWidget *m_maskView = nullptr;
    bool m_halfBtnEnable = true;
    bool m_skipBtnEnable = true;
    bool m_isSingleMode = false;
    RuzevodovirToolViewDelegate *m_delegate = nullptr;
};
