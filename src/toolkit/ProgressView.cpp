#include "toolkit/ProgressView.h"

#include "core/CommonUtil.h"
#include "platform/Animation.h"
#include "platform/Palette.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <cmath>

namespace {

// The text keeps this far from the bar's rounded ends and from the line where the colours meet;
// a narrow share on the right comes closer to the end before it crosses into the other colour.
constexpr int EndPadding = 10;
constexpr int TightEndPadding = 5;
constexpr int BoundaryGap = 4;
// A share's text shrinks down to this size before it is allowed to cross into the other colour.
constexpr int MinimumLabelPixelSize = 9;

// One part of the bar: its colour (the palette's window colour) or its picture, stretched, painted
// only where the bar's rounded shape lies, with soft (antialiased) ends.
class BarPart : public QLabel {
public:
    explicit BarPart(const QColor &color, QWidget *parent) : QLabel(parent)
    {
        setScaledContents(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, color);
        setPalette(pal);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QWidget *bar = parentWidget();
        if (!bar || width() <= 0 || height() <= 0)
            return;
        const qreal radius = bar->property("cornerRadius").toDouble();
        QPainterPath shape;
        shape.addRoundedRect(QRectF(bar->rect()).translated(-QPointF(pos())), radius, radius);
        QPainterPath own;
        own.addRect(QRectF(rect()));
        const QPainterPath area = shape.intersected(own);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QPixmap picture = pixmap();
        if (picture.isNull()) {
            p.fillPath(area, palette().color(QPalette::Window));
            return;
        }
        QBrush brush(picture);
        brush.setTransform(QTransform::fromScale(width() / picture.deviceIndependentSize().width(),
                                                 height() / picture.deviceIndependentSize().height()));
        p.fillPath(area, brush);
    }
};

// The text shrinks until it fits `room` points, not below the smallest readable size; answers
// whether it fits.
bool fitText(QLabel *label, const QFont &base, int room)
{
    QFont font = base;
    int size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    font.setPixelSize(size);
    while (size > MinimumLabelPixelSize && QFontMetrics(font).horizontalAdvance(label->text()) > room)
        font.setPixelSize(--size);
    label->setFont(font);
    return QFontMetrics(font).horizontalAdvance(label->text()) <= room;
}

QString percentText(double part, double total)
{
    // Nothing counted yet is no share at all, not "nan%".
    if (total == 0)
        return QStringLiteral("0.00%");
    return QString::asprintf("%.2f%%", double(float(part / total * 100)));
}

} // namespace

ProgressView::ProgressView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    initialization();
    watchParent();
}

ProgressView::~ProgressView() = default;

void ProgressView::initialization()
{
    const int w = width();
    const int h = height();
    m_leftImageView = new BarPart(ui::colors::ratioLeft, this);
    m_leftImageView->setGeometry(0, 0, qRound(w * 0.5), h);
    m_rightImageView = new BarPart(ui::colors::ratioRight, this);
    m_rightImageView->setGeometry(qRound(w * 0.5), 0, w - qRound(w * 0.5), h);
    CommonUtil::viewMasksToBounds(this, QColor(), h * 0.5);
    setLeftNum(0, 0, false);
}

void ProgressView::setLeftNum(double left, double right, bool animated)
{
    m_rightNum = right;
    m_leftNum = left;
    const double w = width();
    const double leftWidth = (left == right) ? w * 0.5 : w * left / (left + right);
    const QRect leftFrame = ui::frame(m_leftImageView);
    const QRect rightFrame = ui::frame(m_rightImageView);
    // Whole points: the right part takes exactly what the left one leaves.
    const int lw = std::isfinite(leftWidth) ? int(std::lround(leftWidth)) : 0;
    const QRect newLeft(leftFrame.x(), leftFrame.y(), lw, leftFrame.height());
    const QRect newRight(newLeft.x() + lw, rightFrame.y(), width() - lw, rightFrame.height());
    auto apply = [this, newLeft, newRight] {
        ui::setFrame(m_leftImageView, newLeft);
        ui::setFrame(m_rightImageView, newRight);
    };
    if (animated)
        ui::animate(AnimationSeconds, apply);
    else
        apply();
}

void ProgressView::setLeftImage(const QPixmap &leftImage, const QPixmap &rightImage)
{
    m_leftImageView->setPixmap(leftImage);
    m_rightImageView->setPixmap(rightImage);
}

void ProgressView::refreshPercentLabel()
{
    const int w = width();
    const int h = height();
    if (!m_leftLabel) {
        m_leftLabel = new QLabel(this);
        m_leftLabel->setGeometry(EndPadding, qRound(h * 0.5 - 15), w / 3, 30);
        m_labelFont = m_leftLabel->font();
        m_leftLabel->show();
    }
    if (!m_rightLabel) {
        m_rightLabel = new QLabel(this);
        // Right-aligned text must end inside the bar: the label reaches at most to the bar's end,
        // and its text stops as far before the end as the left text starts after the other end.
        m_rightLabel->setGeometry(w - 60, qRound(h * 0.5 - 15), qMin(w / 3, 60), 30);
        m_rightLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_rightLabel->show();
    }
    const double total = m_leftNum + m_rightNum;
    m_leftLabel->setText(percentText(m_leftNum, total));
    m_rightLabel->setText(percentText(m_rightNum, total));
    // Each share stays inside its own colour, clear of the boundary and of the rounded end.
    const int boundary = ui::frame(m_leftImageView).right() + 1;
    fitText(m_leftLabel, m_labelFont, boundary - BoundaryGap - EndPadding);
    int endPadding = EndPadding;
    if (!fitText(m_rightLabel, m_labelFont, w - endPadding - boundary - BoundaryGap)) {
        endPadding = TightEndPadding;
        fitText(m_rightLabel, m_labelFont, w - endPadding - boundary - BoundaryGap);
    }
    const int labelToEnd = w - m_rightLabel->geometry().right() - 1;
    m_rightLabel->setIndent(qMax(0, endPadding - labelToEnd));
}

void ProgressView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The corners stay half the bar's height round.
    CommonUtil::viewMasksToBounds(this, QColor(), height() * 0.5);
}

// The bar widens and narrows with its superview.
void ProgressView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange)
        watchParent();
}

void ProgressView::watchParent()
{
    if (m_watchedParent == parentWidget())
        return;
    if (m_watchedParent)
        m_watchedParent->removeEventFilter(this);
    m_watchedParent = parentWidget();
    if (m_watchedParent)
        m_watchedParent->installEventFilter(this);
}

bool ProgressView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedParent && event->type() == QEvent::Resize) {
        auto *resize = static_cast<QResizeEvent *>(event);
        if (resize->oldSize().isValid()) {
            const int delta = resize->size().width() - resize->oldSize().width();
            if (delta != 0)
                setGeometry(x(), y(), qMax(0, width() + delta), height());
        }
    }
    return QWidget::eventFilter(watched, event);
}
