/*
 * Draws a message bubble as a stretchable picture and turns presses on it into delegate calls. A
 * child button covers the view and does the painting; its click leads to tapped and a long press
 * on it to longPressed. A long press puts the bubble in the checked state, in which further
 * presses are ignored until unCheckBubbleView or setBubbleDelegate ends it. The side chooses both
 * the picture names and the caps they are stretched with.
 */
#include "chat/ChatBubbleView.h"

#include "platform/Gestures.h"

#include <QPainter>

// Draws the normal or, while held down, the highlighted picture over its whole rectangle.
class ChatBubbleView::ContentButton : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;
    StretchableImage normal;
    StretchableImage highlighted;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Without a highlighted picture the normal one stays while the button is held down.
        const StretchableImage &shown = (isDown() && !highlighted.isNull()) ? highlighted : normal;
        if (!shown.isNull())
            shown.draw(&p, QRectF(rect()));
    }
};

ChatBubbleView::ChatBubbleView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_content = new ContentButton(this);
    m_content->setObjectName(QStringLiteral("bubbleContentView"));
    m_content->setGeometry(rect());
    // Keeps the button beneath the texts and pictures that the cell places inside the bubble.
    m_content->lower();
    connect(m_content, &QAbstractButton::clicked, this, [this] { tapped(); });
    m_longPress = new ui::LongPressGestureRecognizer(this);
    m_longPress->setMinimumPressDuration(LongPressSeconds);
    // Acting on the Began state alone reports a long press once, while the finger is still down.
    m_longPress->setTarget([this](ui::GestureRecognizer &g) {
        if (g.state() == ui::GestureRecognizer::State::Began)
            longPressed();
    });
    m_longPress->addTo(m_content);
    // Until a side is set the bubble is another user's.
    setPictures(normalPictureName(Left), pressedPictureName(Left), Left);
}

ChatBubbleView::~ChatBubbleView() = default;

QAbstractButton *ChatBubbleView::bubbleContentView() const
{
    return m_content;
}

QString ChatBubbleView::normalPictureName(int side)
{
    switch (side) {
    case Middle:
        return QStringLiteral("chat_middle_uncheck_bubble");
    case Right:
        return QStringLiteral("chat_right_uncheck_bubble");
    default:
        return QStringLiteral("chat_left_uncheck_bubble");
    }
}

QString ChatBubbleView::pressedPictureName(int side)
{
    switch (side) {
    case Middle:
        return QStringLiteral("chat_middle_check_bubble");
    case Right:
        return QStringLiteral("chat_right_check_bubble");
    default:
        return QStringLiteral("chat_left_check_bubble");
    }
}

QPointF ChatBubbleView::capsOf(int side)
{
    switch (side) {
    case Middle:
        return {41, 75};
    case Right:
        return {25, 25};
    default:
        return {30, 20};
    }
}

void ChatBubbleView::setPictures(const QString &normal, const QString &highlighted, int side)
{
    const QPointF caps = capsOf(side);
    // The picture is rebuilt only when its name changes. The names differ by side, so a new side
    // also brings in its own caps.
    if (normal != m_normalName) {
        m_normalName = normal;
        m_content->normal = CommonUtil::stretchableImageWithLeftCap(normal, caps.x(), caps.y());
    }
    if (highlighted != m_highlightedName) {
        m_highlightedName = highlighted;
        m_content->highlighted = highlighted.isEmpty()
                                     ? StretchableImage{}
                                     : CommonUtil::stretchableImageWithLeftCap(highlighted, caps.x(), caps.y());
    }
    m_content->update();
}

void ChatBubbleView::setBubbleDelegate(ChatBubbleViewDelegate delegate, int side)
{
    m_delegate = std::move(delegate);
    // Must be set before unCheckBubbleView, which picks the pictures from it.
    m_orientation = side;
    unCheckBubbleView();
}

void ChatBubbleView::unCheckBubbleView()
{
    setPictures(normalPictureName(m_orientation), pressedPictureName(m_orientation), m_orientation);
    m_isCheck = false;
}

void ChatBubbleView::checkBubbleView()
{
    // The pressed picture serves both states, so holding a checked bubble down changes nothing on
    // screen.
    setPictures(pressedPictureName(m_orientation), pressedPictureName(m_orientation), m_orientation);
    m_isCheck = true;
}

void ChatBubbleView::tapped()
{
    // Letting go after a long press can still arrive as a click; the checked state stops it from
    // being reported as a tap.
    if (m_isCheck)
        return;
    if (m_delegate.handlePressed)
        m_delegate.handlePressed();
}

void ChatBubbleView::longPressed()
{
    if (m_isCheck)
        return;
    // Checked before the handler runs, so a handler that unchecks the bubble at once has the last
    // word.
    checkBubbleView();
    if (m_delegate.handleLongPressed)
        m_delegate.handleLongPressed();
}

void ChatBubbleView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_content->setGeometry(rect());
}
