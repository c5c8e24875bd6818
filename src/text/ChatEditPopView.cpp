/*
 * Paints a speech bubble whose size follows its text. A hidden label stores the text, font and
 * colour; layoutBubble() measures that text and sets the picture and label frames and the bubble's
 * size, and paintContent() draws from those frames. A text or font set straight on the label needs
 * a call of layoutBubble(), since here the layout runs only from setText() and from size changes.
 */
#include "text/ChatEditPopView.h"

#include "core/CommonUtil.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Gestures.h"
#include "platform/View.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace {

// The tallest text a bubble measures.
constexpr double kBubbleMaxTextHeight = 20000;

} // namespace

ChatEditPopView::ChatEditPopView(const QString &bgImageName, QWidget *parent)
    : LayerItem(parent), m_imageName(bgImageName), m_picture(platform::Bundle::image(bgImageName))
{
    const QSizeF picture = m_picture.deviceIndependentSize();
    m_bubbleSize = QSizeF(picture.width(), picture.height() + 10);
    m_pictureFrame = QRectF(QPointF(0, 0), picture);
    m_labelFrame = QRectF(QPointF(0, 0), picture);
    // The label is the bubble's text model; the bubble paints it, turned with itself.
    m_label = new QLabel(this);
    m_label->hide();
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setFont(ui::systemFont(FontSize));
    m_label->setAttribute(Qt::WA_TranslucentBackground);
    ui::setTextColor(m_label, Qt::black);

    m_doubleTap = new ui::TapGestureRecognizer(this);
    m_doubleTap->setNumberOfTapsRequired(2);
    m_doubleTap->addTo(this);
    m_doubleTap->setTarget([this](ui::GestureRecognizer &r) {
        if (r.state() == ui::GestureRecognizer::State::Recognized && m_delegate)
            m_delegate->backgroundDoubleClick(bubbleTag());
    });
    // Last, because a size change can lead to layoutBubble(), which reads the label and the
    // frames.
    setFrameRect(QRectF(QPointF(0, 0), m_bubbleSize));
}

ChatEditPopView::~ChatEditPopView() = default;

QString ChatEditPopView::text() const { return m_label->text(); }

void ChatEditPopView::setText(const QString &text)
{
    m_label->setText(text);
    layoutBubble();
}

QColor ChatEditPopView::textColor() const { return m_label->palette().color(QPalette::WindowText); }

void ChatEditPopView::setTextColor(const QColor &color)
{
    ui::setTextColor(m_label, color);
    // The hidden label shows nothing itself, so the bubble has to be repainted.
    update();
}

int ChatEditPopView::bubbleTag() const { return ui::tag(this); }

void ChatEditPopView::setBubbleTag(int tag) { ui::setTag(this, tag); }

void ChatEditPopView::boundsChanged()
{
    if (!m_layingOut)
        layoutBubble();
}

void ChatEditPopView::layoutBubble()
{
    if (m_layingOut)
        return;
    // setBoundsSize() below can come back through boundsChanged(); the flag stops that round.
    m_layingOut = true;
    const QString text = m_label->text();
    const double W = m_bubbleSize.width(), H = m_bubbleSize.height();
    const qsizetype n = text.size();
    // Sizes start from the picture, not from the last layout, so repeated runs do not add up. With
    // W 60 and H 50, four units give a width of 90; a text measured 18 high gives 18 + 25 = 43, a
    // picture frame of 100 x 43 and bounds of 105 x 48. Lengths are UTF-16 units, so one emoji can
    // count as two.
    double width = n <= 2 ? W : (n <= 5 ? 1.5 * W : 2 * W);
    width = std::trunc(width);
    double height = H;
    if (!text.isEmpty()) {
        const QFontMetricsF metrics(m_label->font());
        // The wrapping has to match the one in paintContent(), or the measured height would not
        // fit the painted lines.
        const QRectF box = metrics.boundingRect(QRectF(0, 0, width, kBubbleMaxTextHeight),
                                                Qt::TextWrapAnywhere | Qt::AlignHCenter, text);
        height = std::min(kBubbleMaxTextHeight, std::ceil(box.height())) + H / 2;
    }
    m_labelFrame = QRectF(m_labelFrame.topLeft(), QSizeF(width, height));
    m_pictureFrame = QRectF(m_pictureFrame.topLeft(), QSizeF(width + 10, height));
    // Centred on the picture, 2 points above its middle.
    m_labelFrame.moveCenter(m_pictureFrame.center() - QPointF(0, 2));
    m_label->setGeometry(m_labelFrame.toRect());
    setBoundsSize(QSizeF(m_pictureFrame.width() + 5, m_pictureFrame.height() + 5));
    m_layingOut = false;
    update();
}

void ChatEditPopView::paintContent(QPainter &painter)
{
    const StretchableImage bubble = CommonUtil::stretchableImageWithLeftCap(m_imageName, LeftCap, TopCap);
    if (!bubble.isNull())
        bubble.draw(&painter, m_pictureFrame);
    const QString text = m_label->text();
    if (text.isEmpty())
        return;
    painter.setFont(m_label->font());
    painter.setPen(textColor());
    painter.drawText(m_labelFrame, int(Qt::AlignCenter | Qt::TextWrapAnywhere), text);
}
