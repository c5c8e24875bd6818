#include "toolkit/ProgressView.h"

#include "core/CommonUtil.h"
#include "platform/Animation.h"

#include <QEvent>
#include <QLabel>
#include <QResizeEvent>

#include <cmath>

namespace {

QLabel *makePart(QWidget *parent, const QColor &color)
{
    auto *part = new QLabel(parent);
    part->setAutoFillBackground(true);
    part->setScaledContents(true);
    QPalette pal = part->palette();
    pal.setColor(QPalette::Window, color);
    part->setPalette(pal);
    return part;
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
    m_leftImageView = makePart(this, QColor::fromRgbF(0 / 255.0, 144 / 255.0, 182 / 255.0));
    m_leftImageView->setGeometry(0, 0, qRound(w * 0.5), h);
    m_rightImageView = makePart(this, QColor::fromRgbF(157 / 255.0, 80 / 255.0, 0 / 255.0));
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
        m_leftLabel->setGeometry(10, qRound(h * 0.5 - 15), w / 3, 30);
        m_leftLabel->show();
    }
    if (!m_rightLabel) {
        m_rightLabel = new QLabel(this);
        // Right-aligned text must end inside the bar: the label reaches at most to the bar's end.
        m_rightLabel->setGeometry(w - 60, qRound(h * 0.5 - 15), qMin(w / 3, 60), 30);
        m_rightLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_rightLabel->show();
    }
    const double total = m_leftNum + m_rightNum;
    m_leftLabel->setText(percentText(m_leftNum, total));
    m_rightLabel->setText(percentText(m_rightNum, total));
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
