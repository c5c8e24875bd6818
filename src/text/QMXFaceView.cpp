#include "text/QMXFaceView.h"

#include "platform/Bundle.h"
#include "platform/InputPalette.h"
#include "platform/KeyWindow.h"
#include "platform/PageControl.h"
#include "platform/ScrollView.h"
#include "platform/View.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// A face cell: the face's picture drawn into the cell, tappable even when the picture is missing.
class FaceButton : public QAbstractButton {
public:
    FaceButton(int code, QWidget *parent) : QAbstractButton(parent), m_code(code)
    {
        setFocusPolicy(Qt::NoFocus);
        const QString name = FaceTable::pictureName(QString::number(code));
        if (platform::Bundle::hasImage(name))
            m_picture = platform::Bundle::image(name);
        ui::setTag(this, code);
    }
    int code() const { return m_code; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!m_picture.isNull()) {
            p.drawPixmap(rect(), m_picture);
        } else if (m_code == QMXFaceView::kDeleteCode) {
            drawDeleteKey(p);
        }
        if (isDown())
            p.fillRect(rect(), ui::colors::pressedOverlayLight);
    }

private:
    // The delete key without a picture of its own: a key-cap arrow with a cross.
    void drawDeleteKey(QPainter &p)
    {
        const QRectF r = QRectF(rect()).adjusted(5, 8, -4, -8);
        QPainterPath shape;
        shape.moveTo(r.left(), r.center().y());
        shape.lineTo(r.left() + 8, r.top());
        shape.lineTo(r.right(), r.top());
        shape.lineTo(r.right(), r.bottom());
        shape.lineTo(r.left() + 8, r.bottom());
        shape.closeSubpath();
        p.setPen(QPen(ui::colors::textSecondary, 1.5));
        p.drawPath(shape);
        const QPointF c(r.center().x() + 3, r.center().y());
        p.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
        p.drawLine(c + QPointF(-4, 4), c + QPointF(4, -4));
    }

    int m_code;
    QPixmap m_picture;
};

bool keyWindowIsLandscape()
{
    const QWidget *window = ui::keyWindow();
    return window && window->width() > window->height();
}

} // namespace

QMXFaceView::QMXFaceView(const QRect &frame, QWidget *parent, Orientation orientation)
    : QMXFaceView(frame, FaceTable::shared(), parent, orientation)
{
}

QMXFaceView::QMXFaceView(const QRect &frame, const FaceTable &table, QWidget *parent, Orientation orientation)
    : QWidget(parent)
{
    setGeometry(frame);
    m_faceDictionary = table.entries();
    initializationFaceView(orientation);
}

QMXFaceView::~QMXFaceView()
{
    m_delegate = nullptr;
    if (m_observedSuperview)
        m_observedSuperview->removeEventFilter(this);
}

void QMXFaceView::initializationFaceView(Orientation orientation)
{
    m_allView = new QWidget(this);
    m_allView->setObjectName(QStringLiteral("allView"));
    m_allView->setAutoFillBackground(true);
    QPalette palette = m_allView->palette();
    palette.setColor(QPalette::Window, ui::colors::inputPanelBackground);
    m_allView->setPalette(palette);

    m_svFace = new ui::ScrollView(m_allView);
    m_svFace->setObjectName(QStringLiteral("svFace"));
    m_svFace->setPagingEnabled(true);
    m_svFace->setShowsHorizontalScrollIndicator(false);
    m_svFace->setShowsVerticalScrollIndicator(false);
    m_svFace->setAlwaysBounceHorizontal(true);
    connect(m_svFace, &ui::ScrollView::didScroll, this, [this] {
        const double w = m_svFace->width();
        if (w > 0)
            m_pageControl->setCurrentPage(int(m_svFace->contentOffset().x() / w));
    });

    m_pageControl = new ui::PageControl(m_allView);
    m_pageControl->setObjectName(QStringLiteral("pageControl"));
    m_pageControl->setPageIndicatorTintColor(ui::colors::growingTextLightGray);
    m_pageControl->setCurrentPageIndicatorTintColor(ui::colors::textSecondary);
    connect(m_pageControl, &ui::PageControl::valueChanged, this, &QMXFaceView::pageControlValueChanged);

    m_horizontalSpacing = kFirstHorizontalSpacing;
    interfaceChange(orientation);
    // Made inside its superview: it follows that one from now on.
    if (parentWidget()) {
        m_observedSuperview = parentWidget();
        m_observedSuperview->installEventFilter(this);
    }
}

void QMXFaceView::interfaceChange(Orientation orientation)
{
    m_isLandscape = orientation == Orientation::Landscape
                    || (orientation == Orientation::FromWindow && keyWindowIsLandscape());
    const QWidget *window = ui::keyWindow();
    if (m_isLandscape) {
        if (m_phoneWidth == 0 && orientation == Orientation::Landscape && width() > 0) {
            // Told so by its maker: the frame's width is the phone's.
            m_phoneWidth = width();
            m_phoneHeight = kLandscapeHeight;
        } else if (m_phoneWidth == 0) {
            // The larger side of the phone; a picker made before any window, the 3.5-inch phone.
            m_phoneWidth = window ? std::max(window->width(), window->height()) : 480;
            m_phoneHeight = window ? std::min(window->width(), window->height()) : 320;
        }
        m_maxRow = 2;
        setGeometry(x(), y(), m_phoneWidth, kLandscapeHeight);
    } else {
        if (m_phoneWidth == 0) {
            m_phoneWidth = window ? window->width() : width();
            m_phoneHeight = window ? window->height() : height();
        }
        m_maxRow = 4;
    }
    layoutInner();
    creactFaceView();
    m_laidOut = true;
}

void QMXFaceView::layoutInner()
{
    m_allView->setGeometry(0, 0, width(), height());
    // The page dots take the bottom strip: 36 points in a full-height picker, 18 in a flat one.
    const int dots = height() >= 150 ? 36 : 18;
    m_svFace->setGeometry(0, 0, width(), std::max(0, height() - dots));
    m_pageControl->setGeometry(0, height() - dots, width(), dots);
}

void QMXFaceView::maxPageNum()
{
    // As many rows as the height given holds: four in a full-height picker, two in a flat one,
    // fewer when even those would overlap. A picker made for portrait and then flattened across
    // a landscape window lays its rows out for its new height.
    const int wanted = height() >= 150 ? 4 : 2;
    m_maxRow = std::max(1, std::min(wanted, m_svFace->height() / kCellHeight));
    const float w = float(width());
    m_maxRank = int((w - m_horizontalSpacing) / (m_horizontalSpacing + float(kCellWidth)));
    m_horizontalSpacing = (w - float(m_maxRank * kCellWidth)) / float(m_maxRank + 1);
    m_verticalSpacing = m_maxRow > 0
                            ? (float(m_svFace->height()) - float(m_maxRow * kCellHeight)) / float(m_maxRow)
                            : 0.0f;
}

int QMXFaceView::pageCount() const
{
    return m_pageControl->numberOfPages();
}

QWidget *QMXFaceView::cellAt(int slot) const
{
    return slot >= 0 && slot < m_slots.size() ? m_slots.at(slot).data() : nullptr;
}

int QMXFaceView::codeAt(int slot) const
{
    QWidget *cell = cellAt(slot);
    return cell ? static_cast<FaceButton *>(cell)->code() : 0;
}

QRect QMXFaceView::cellFrame(int slot) const
{
    const int perPage = m_maxRank * m_maxRow;
    if (perPage <= 0)
        return {};
    const int page = slot / perPage;
    const int column = slot % m_maxRank;
    const int row = slot / m_maxRank - page * m_maxRow;
    const float x = float(kCellWidth + m_horizontalSpacing) * float(column) + m_horizontalSpacing
                    + float(page * width());
    const float y = float(kCellHeight + m_verticalSpacing) * float(row) + m_verticalSpacing;
    return QRect(int(x), int(y), kCellWidth, kCellHeight);
}

QWidget *QMXFaceView::buttonFor(int code)
{
    // Cells are kept between layouts and only placed anew: a layout after a turn of the phone
    // moves 60 buttons instead of making them again.
    FaceButton *button = nullptr;
    if (code == kDeleteCode) {
        if (m_deleteKeysUsed < m_deleteKeys.size())
            button = static_cast<FaceButton *>(m_deleteKeys.at(m_deleteKeysUsed).data());
        if (!button) {
            button = new FaceButton(kDeleteCode, m_svFace->contentView());
            connect(button, &QAbstractButton::clicked, this, [this] { faceButtonOnClick(kDeleteCode); });
            if (m_deleteKeysUsed < m_deleteKeys.size())
                m_deleteKeys[m_deleteKeysUsed] = button;
            else
                m_deleteKeys.append(button);
        }
        ++m_deleteKeysUsed;
    } else {
        button = static_cast<FaceButton *>(m_facePool.value(code).data());
        if (!button) {
            button = new FaceButton(code, m_svFace->contentView());
            connect(button, &QAbstractButton::clicked, this, [this, code] { faceButtonOnClick(code); });
            m_facePool.insert(code, button);
        }
    }
    return button;
}

int QMXFaceView::addFaceToScrollView(int slot, int code)
{
    const int perPage = m_maxRank * m_maxRow;
    QWidget *button = buttonFor(code);
    button->setGeometry(cellFrame(slot));
    button->show();
    while (m_slots.size() <= slot)
        m_slots.append(nullptr);
    m_slots[slot] = button;
    return slot / perPage;
}

void QMXFaceView::creactFaceView()
{
    QMutexLocker locker(&m_lock);
    maxPageNum();
    const int perPage = m_maxRank * m_maxRow;
    if (perPage <= 0)
        return;

    QList<int> codes;
    codes.reserve(m_faceDictionary.size());
    for (const QString &value : std::as_const(m_faceDictionary))
        codes.append(value.toInt());
    std::sort(codes.begin(), codes.end());

    // The slots of the last layout are emptied; their buttons wait to be placed again.
    m_slots.clear();
    m_deleteKeysUsed = 0;
    QHash<int, int> slotOfCode;
    int slot = 0;
    for (const int code : std::as_const(codes)) {
        // A second face with the same code takes the button of the first; that cell stays empty.
        const auto earlier = slotOfCode.constFind(code);
        if (earlier != slotOfCode.cend())
            m_slots[*earlier] = nullptr;
        if ((slot + 1) % perPage == 0)
            addFaceToScrollView(slot++, kDeleteCode);
        slotOfCode.insert(code, slot);
        addFaceToScrollView(slot++, code);
    }
    // The delete key after the last face; its page is the last one.
    addFaceToScrollView(slot, kDeleteCode);
    const int page = slot / perPage;
    // Delete keys of an earlier layout with more pages are not needed now.
    for (qsizetype i = m_deleteKeysUsed; i < m_deleteKeys.size(); ++i)
        if (QWidget *spare = m_deleteKeys.at(i).data())
            spare->hide();

    m_laidOutSize = size();
    m_pageControl->setNumberOfPages(page + 1);
    m_svFace->setContentSize(QSizeF(double(page + 1) * width(), m_svFace->height()));
}

void QMXFaceView::faceButtonOnClick(int code)
{
    if (!m_delegate)
        return;
    if (code == kDeleteCode) {
        m_delegate->faceOnClickBackspace();
        return;
    }
    const QString text = QString::number(code);
    QStringList names;
    for (auto it = m_faceDictionary.cbegin(); it != m_faceDictionary.cend(); ++it) {
        if (it.value() == text)
            names << it.key();
    }
    // A code that several faces share, or one written otherwise than plainly, names no face.
    if (names.size() == 1)
        m_delegate->faceOnClickWithName(names.first());
}

void QMXFaceView::pageControlValueChanged(int page)
{
    m_svFace->setContentOffset(QPointF(double(width()) * page, 0), true);
}

void QMXFaceView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_laidOut || m_laidOutSize == size())
        return;
    layoutInner();
    creactFaceView();
}

bool QMXFaceView::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange) {
        if (m_observedSuperview)
            m_observedSuperview->removeEventFilter(this);
        m_observedSuperview = parentWidget();
        if (m_observedSuperview) {
            m_observedSuperview->installEventFilter(this);
            followSuperview();
        }
    }
    return QWidget::event(event);
}

bool QMXFaceView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_observedSuperview && event->type() == QEvent::Resize)
        followSuperview();
    return QWidget::eventFilter(watched, event);
}

void QMXFaceView::followSuperview()
{
    // A wider superview (the phone turned to landscape) gets a flat picker across it.
    if (m_observedSuperview && m_observedSuperview->width() > width()) {
        setGeometry(x(), y(), m_observedSuperview->width(), kLandscapeHeight);
        // A picker not shown yet hears of no resize: it is laid out here.
        if (m_laidOutSize != size()) {
            layoutInner();
            creactFaceView();
        }
    }
}
