#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// What the composer toolbar tells its composer. Optional.
class WBToolViewDelegate {
public:
    virtual ~WBToolViewDelegate() = default;
    // 0 vote switched off, 1 vote switched on, 2 mention, 3 faces, 4 picture.
    virtual void WBTVBtnPressedByType(int type) { Q_UNUSED(type) }
};

// The share composers' toolbar above the keyboard, 320 x 44: the vote switch with its label on the
// left, then mention, faces and picture. Buttons carry the tags 101 (vote) to 104 (picture).
class WBToolView : public QWidget {
    Q_OBJECT
public:
    enum Tag { VoteTag = 101, AtTag = 102, FaceTag = 103, ImageTag = 104 };
    static constexpr int Height = 44;

    explicit WBToolView(QWidget *parent = nullptr);

    void setWbtvDelegate(WBToolViewDelegate *delegate) { m_delegate = delegate; }
    bool isVote() const { return m_isVote; }
    // Also shows the switch on ("sina_dot_check_icon.png") or off ("blue_uncheck.png").
    void setIsVote(bool vote);
    bool isFace() const { return m_isFace; }
    void setIsFace(bool face) { m_isFace = face; }
    // Hides the picture button and closes the gap: mention takes the faces' place, faces the
    // picture's.
    void hideImageSelectBtn();
    // Hides or shows the vote switch and its label together.
    void hideVoteBtn(bool hide);
    // A button's command, as a tap on the button with that tag.
    void buttonPressed(int tag);

    QPushButton *voteBtn() const { return m_voteBtn; }
    QPushButton *atBtn() const { return m_atBtn; }
    QPushButton *faceBtn() const { return m_faceBtn; }
    QPushButton *imageBtn() const { return m_imageBtn; }
    QLabel *voteLabel() const { return m_voteLabel; }

protected:
    // Wider than the phone (the landscape composer): the three buttons keep to the right edge.
    void resizeEvent(QResizeEvent *event) override;

private:
    QPushButton *iconButton(int tag, const QString &picture, const QRect &frame);
    void placeButtons();

    WBToolViewDelegate *m_delegate = nullptr;
    bool m_isVote = false;
    bool m_isFace = false;
    QPushButton *m_voteBtn = nullptr;
    QPushButton *m_atBtn = nullptr;
    QPushButton *m_faceBtn = nullptr;
    QPushButton *m_imageBtn = nullptr;
    QLabel *m_voteLabel = nullptr;
    // The buttons' frames on a 320-point bar.
    QRect m_atFrame;
    QRect m_faceFrame;
    QRect m_imageFrame;
};
