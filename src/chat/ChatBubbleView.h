#pragma once

#include "core/CommonUtil.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

namespace ui {
class LongPressGestureRecognizer;
}

// What a bubble tells its cell; an empty function is not called.
struct ChatBubbleViewDelegate {
    std::function<void()> handlePressed;
    std::function<void()> handleLongPressed;
};

// The bubble of a conversation row: a button that fills it and draws the side's stretchable
// picture (its pressed picture while a finger is on it, or for good while the message's menu is
// open), lying behind the bubble's other children. A tap reports handlePressed, a press of 0.7 s
// handleLongPressed and turns the pressed look on; while that look shows (`isCheck`) taps and
// further long presses are ignored, so the menu opens once per press.
class ChatBubbleView : public QWidget {
    Q_OBJECT
public:
    enum Side { Left = 0, Middle = 1, Right = 2 };
    static constexpr double LongPressSeconds = 0.7;

    explicit ChatBubbleView(QWidget *parent = nullptr);
    ~ChatBubbleView() override;

    // Keeps the delegate and the side and returns to the normal look.
    void setBubbleDelegate(ChatBubbleViewDelegate delegate, int side);
    void checkBubbleView();
    void unCheckBubbleView();

    QAbstractButton *bubbleContentView() const;
    int orientation() const { return m_orientation; }
    void setOrientation(int side) { m_orientation = side; }
    bool isCheck() const { return m_isCheck; }

    // The pictures of a side (names and caps as the cells use them).
    static QString normalPictureName(int side);
    static QString pressedPictureName(int side);
    static QPointF capsOf(int side); // left cap, top cap

    // What is drawn now: the picture name of the normal state and of the highlighted state.
    QString normalPicture() const { return m_normalName; }
    QString highlightedPicture() const { return m_highlightedName; }

    // Runs what a long press does (the recogniser's and the tests' way in).
    void longPressed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void tapped();
    void setPictures(const QString &normal, const QString &highlighted, int side);

    class ContentButton;
    ContentButton *m_content = nullptr;
    ui::LongPressGestureRecognizer *m_longPress = nullptr;
    ChatBubbleViewDelegate m_delegate;
    int m_orientation = Left;
    bool m_isCheck = false;
    QString m_normalName;
    QString m_highlightedName;
};
