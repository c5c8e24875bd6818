#include "core/QMXBaseTitleView.h"

#include "platform/Bundle.h"
#include "platform/Palette.h"
#include "platform/View.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

constexpr qreal LineHeight = 0.5;
const QString BottomLineImage = QStringLiteral("qmxpublic_bg_title_bottom_line");

// The line lies on whole pixels; the picture fills its lower half point.
class TitleBottomLine : public QWidget {
public:
    explicit TitleBottomLine(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("titleBottomLine"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Half a point: a device pixel at twice the density, a lighter pixel row at one.
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF line(0, height() - LineHeight, width(), LineHeight);
        if (platform::Bundle::hasImage(BottomLineImage))
            p.drawPixmap(line, platform::Bundle::image(BottomLineImage), QRectF());
        else
            p.fillRect(line, ui::colors::titleBarBottomLine);
    }
};

} // namespace

QMXBaseTitleView::QMXBaseTitleView(QWidget *parent) : QWidget(parent) {}

QMXBaseTitleView::QMXBaseTitleView(int tag, QWidget *parent) : QWidget(parent)
{
    ui::setTag(this, tag);
    addBottomLineForTag();
}

void QMXBaseTitleView::setBackgroundImageName(const QString &name)
{
    m_backgroundImageName = name;
    update();
}

QColor QMXBaseTitleView::colorForTag(int tag)
{
    if (tag == DarkTag)
        return ui::colors::titleBarDark;
    if (tag == WhiteTag)
        return ui::colors::titleBarLight;
    return ui::colors::titleBarDefault;
}

QString QMXBaseTitleView::drawnImageName() const
{
    if (!m_backgroundImageName.isEmpty() && platform::Bundle::hasImage(m_backgroundImageName))
        return m_backgroundImageName;
    return QString();
}

QRectF QMXBaseTitleView::bottomLineRect() const
{
    if (!m_bottomLine)
        return QRectF();
    return QRectF(0, height() - LineHeight, width(), LineHeight);
}

void QMXBaseTitleView::addBottomLineForTag()
{
    if (m_bottomLine || ui::tag(this) != WhiteTag)
        return;
    m_bottomLine = new TitleBottomLine(this);
    m_bottomLine->setGeometry(0, height() - 1, width(), 1);
    m_bottomLine->show();
}

void QMXBaseTitleView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_bottomLine)
        m_bottomLine->setGeometry(0, height() - 1, width(), 1);
}

void QMXBaseTitleView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A bar whose tag was given after it was built still gets its line.
    addBottomLineForTag();
}

void QMXBaseTitleView::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QRect area = event->rect();
    const QString image = drawnImageName();
    if (!image.isEmpty()) {
        const QPixmap pixmap = platform::Bundle::image(image);
        // The picture covers the bar; only the part in the area to draw is painted.
        p.setClipRect(area);
        p.drawPixmap(rect(), pixmap);
        return;
    }
    // The bar's colour over the area to draw only (what an image of that colour as large as the bar
    // would put there), without making such an image at every paint.
    p.fillRect(area & rect(), colorForTag(ui::tag(this)));
}
