#pragma once

// The control strip under the floor selector: play again, play or pause, speak (or comment) and
// share. It only forwards the buttons to the room and shows what the room tells it: the play or
// pause picture, and "发言" for the speakers or "评论" for its listeners.
#include <QWidget>

class QAbstractButton;
class QLabel;

class StockTalkPlayControlViewDelegate {
public:
    virtual ~StockTalkPlayControlViewDelegate() = default;
    virtual void StockTalkPlayControlViewPlayAgain() {}
    virtual void StockTalkPlayControlViewPlayOrPasue(QObject *sender) { Q_UNUSED(sender) }
    virtual void StockTalkPlayControlViewRecordBtnPressed() {}
    virtual void StockTalkPlayControlViewShareBtnPressed() {}
};

class StockTalkPlayControlView : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize StripSize{320, 111};

    explicit StockTalkPlayControlView(QWidget *parent = nullptr);
    ~StockTalkPlayControlView() override;

    void setPauseImage();
    void setPlayImage();
    void setIsComment(bool isComment);
    bool isComment() const { return m_isComment; }
    void setStpcvDelegate(StockTalkPlayControlViewDelegate *delegate) { m_delegate = delegate; }

    QLabel *playOrPasueIV() const { return m_playOrPasueIV; }
    QLabel *isCommentLabel() const { return m_isCommentLabel; }
    QAbstractButton *playAgainButton() const { return m_buttons[0]; }
    QAbstractButton *playOrPauseButton() const { return m_buttons[1]; }
    QAbstractButton *recordButton() const { return m_buttons[2]; }
    QAbstractButton *shareButton() const { return m_buttons[3]; }

    void playAgainBtnPressed();
    void playOrPauseBtnPressed(QObject *sender);
    void recordBtnPressed();
    void shareBtnPressed();

private:
    StockTalkPlayControlViewDelegate *m_delegate = nullptr;
    bool m_isComment = true;
    QLabel *m_playOrPasueIV = nullptr;
    QLabel *m_isCommentLabel = nullptr;
    QAbstractButton *m_buttons[4] = {};
};
