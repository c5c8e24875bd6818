/*
 * Builds a table row that positions its child widgets by hand and paints its own background,
 * accessory mark and separator. Setters store state and then ask for a repaint with update(), for
 * new geometry with setNeedsLayout(), or for both. A layout request is posted to the content view,
 * caught on its way there by eventFilter() and ends in layoutSubviews(). Labels and the delete
 * button are made on first use, so layout tests each for null. Sliding the row open works through
 * m_deleteShift alone: layoutSubviews() and paintEvent() both subtract it from their x positions,
 * so child widgets and the painted accessory move together.
 */
#include "platform/TableViewCell.h"

#include "platform/Fonts.h"
#include "platform/Palette.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <cmath>

namespace ui {

namespace {

// Width the content view gives up for a painted accessory. paintEvent() draws the mark ending
// about horizontalMargin from the right edge, so a wider mark or margin needs a larger value here.
constexpr int accessoryAreaWidth = 33;
constexpr int value2ColumnWidth = 67;
constexpr int labelGap = 6;
constexpr double deleteSlideSeconds = 0.2;

QLabel *makeCellLabel(QWidget *parent, const QFont &font, const QColor &color, Qt::Alignment align)
{
    auto *label = new QLabel(parent);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    label->setAlignment(align);
    // Presses on the text fall through to the widgets beneath, so a label never swallows a tap
    // meant for the row.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A child created after its parent is already visible stays hidden until shown explicitly, and
    // these labels are often made that late.
    label->show();
    return label;
}

} // namespace

TableViewCell::TableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : QWidget(parent), m_style(style), m_reuseIdentifier(reuseIdentifier)
{
    // The background may be transparent or unset, so Qt has to paint what lies behind the cell
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_contentView = new QWidget(this);
    m_contentView->setObjectName(QStringLiteral("cellContentView"));
    m_contentView->installEventFilter(this);
    m_deleteAnimation = new ProgressAnimation(this);
    resize(metrics::screenWidth, metrics::rowHeight);
}

TableViewCell::~TableViewCell() = default;

QLabel *TableViewCell::textLabel()
{
    if (!m_textLabel) {
        const bool value2 = m_style == Style::Value2;
        m_textLabel = makeCellLabel(m_contentView, value2 ? ui::systemFont(12, true) : ui::systemFont(17),
                                    value2 ? colors::cellValue2Text : colors::textPrimary,
                                    (value2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        m_textLabel->setObjectName(QStringLiteral("textLabel"));
        setNeedsLayout();
    }
    return m_textLabel;
}

QLabel *TableViewCell::detailTextLabel()
{
    if (m_style == Style::Default)
        return nullptr;
    if (!m_detailTextLabel) {
        QFont font = ui::systemFont(17);
        QColor color = colors::cellDetailText;
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        if (m_style == Style::Subtitle) {
            font = ui::systemFont(12);
            color = colors::textSecondary;
        } else if (m_style == Style::Value1) {
            align = Qt::AlignRight | Qt::AlignVCenter;
        } else {
            // Only Value2 reaches this branch, because Default has already returned.
            font = ui::systemFont(15);
            color = colors::textPrimary;
        }
        m_detailTextLabel = makeCellLabel(m_contentView, font, color, align);
        m_detailTextLabel->setObjectName(QStringLiteral("detailTextLabel"));
        setNeedsLayout();
    }
    return m_detailTextLabel;
}

QLabel *TableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = makeCellLabel(m_contentView, font(), colors::textPrimary, Qt::AlignCenter);
        m_imageView->setObjectName(QStringLiteral("imageView"));
        setNeedsLayout();
    }
    return m_imageView;
}

void TableViewCell::setSelectionStyle(SelectionStyle style)
{
    m_selectionStyle = style;
    update();
}

void TableViewCell::setSelectedBackgroundColor(const QColor &color)
{
    m_selectedBackgroundColor = color;
    update();
}

void TableViewCell::setAccessoryType(AccessoryType type)
{
    if (m_accessoryType == type)
        return;
    m_accessoryType = type;
    // The accessory changes the content view's width as well as the painted mark, so both a layout
    // and a repaint are needed.
    setNeedsLayout();
    update();
}

void TableViewCell::setAccessoryView(QWidget *view)
{
    if (m_accessoryView == view)
        return;
    // The cell owns its accessory view. Deletion waits for the event loop, so a view can be
    // replaced from a handler of its own signal.
    if (m_accessoryView)
        m_accessoryView->deleteLater();
    m_accessoryView = view;
    if (view) {
        view->setParent(this);
        // setParent() hides a widget, so it has to be shown again.
        view->show();
    }
    setNeedsLayout();
    update();
}

void TableViewCell::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void TableViewCell::setSeparatorVisible(bool visible)
{
    if (m_separatorVisible == visible)
        return;
    m_separatorVisible = visible;
    setNeedsLayout();
    update();
}

void TableViewCell::setSeparatorColor(const QColor &color)
{
    m_separatorColor = color;
    update();
}

void TableViewCell::setSeparatorInset(const EdgeInsets &inset)
{
    m_separatorInset = inset;
    // From here on applyTableAppearance() leaves the inset alone. prepareForReuse() does not clear
    // the flag, so the inset stays with the cell when it is reused.
    m_ownSeparatorInset = true;
    update();
}

// The animation argument is ignored here: the new state shows at the next repaint.
void TableViewCell::setHighlighted(bool highlighted, bool)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void TableViewCell::setSelected(bool selected, bool)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void TableViewCell::ensureDeleteButton()
{
    if (m_deleteButton)
        return;
    // A child of the cell and not of the content view, so it can sit to the right of the content
    // as that slides left.
    m_deleteButton = new QPushButton(this);
    m_deleteButton->setObjectName(QStringLiteral("deleteConfirmationButton"));
    m_deleteButton->setFocusPolicy(Qt::NoFocus);
    m_deleteButton->setFont(ui::systemFont(15));
    m_deleteButton->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; }"
                       "QPushButton:pressed { background-color: %3; }")
            .arg(colors::css(colors::destructive), colors::css(colors::white), colors::css(colors::destructivePressed)));
    m_deleteButton->hide();
    connect(m_deleteButton, &QPushButton::clicked, this, &TableViewCell::deleteConfirmationTapped);
}

void TableViewCell::showDeleteConfirmation(const QString &title, bool animated)
{
    ensureDeleteButton();
    m_deleteButton->setText(title);
    // At least 74 wide, more for a long title. This width is also the final shift, which brings
    // the button exactly into view.
    const int width = qMax(74, m_deleteButton->fontMetrics().horizontalAdvance(title) + 2 * horizontalMargin);
    m_deleteButton->resize(width, height());
    // Must come before the animation starts, since layoutSubviews() places the button only while
    // it is visible.
    m_deleteButton->show();
    m_deleteButton->raise();
    m_deleteShown = true;
    // Starting from the current shift lets a half-closed row reopen without a jump: from 20 to a
    // width of 74, t = 0.5 gives 20 + 54 * 0.5 = 47.
    const qreal from = m_deleteShift;
    m_deleteAnimation->start(animated ? deleteSlideSeconds : 0, QEasingCurve::OutCubic,
                             [this, from, width](qreal t) { setDeleteShift(from + (width - from) * t); });
}

void TableViewCell::hideDeleteConfirmation(bool animated)
{
    if (!m_deleteShown && m_deleteShift == 0)
        return;
    // Cleared before the slide, so that a showDeleteConfirmation() during it can set the flag
    // again and the completion handler then keeps the button.
    m_deleteShown = false;
    const qreal from = m_deleteShift;
    m_deleteAnimation->start(
        animated ? deleteSlideSeconds : 0, QEasingCurve::OutCubic,
        [this, from](qreal t) { setDeleteShift(from * (1 - t)); },
        [this](bool finished) {
            if (finished && !m_deleteShown && m_deleteButton)
                m_deleteButton->hide();
        });
}

void TableViewCell::prepareForReuse()
{
    // Stopped first, as a further animation step would move the shift away from the 0 set below.
    m_deleteAnimation->stop();
    m_deleteShown = false;
    setDeleteShift(0);
    if (m_deleteButton)
        m_deleteButton->hide();
    setHighlighted(false);
    setSelected(false);
}

void TableViewCell::setNeedsLayout()
{
    // One pending request covers any number of changes. The flag starts out true, so a new cell
    // posts nothing here until a first layout has cleared it.
    if (m_needsLayout)
        return;
    m_needsLayout = true;
    QCoreApplication::postEvent(m_contentView, new QEvent(QEvent::LayoutRequest));
}

void TableViewCell::layoutIfNeeded()
{
    if (m_needsLayout)
        layoutSubviews();
}

void TableViewCell::applyTableAppearance(bool separatorVisible, const QColor &separatorColor,
                                         const EdgeInsets &separatorInset, int trailingReserved)
{
    // Only these two values affect geometry; colour and inset matter to painting alone. The flag
    // is set without posting an event, so the change waits for the next layoutIfNeeded(), resize
    // or layout request.
    const bool relayout = m_separatorVisible != separatorVisible || m_trailingReserved != trailingReserved;
    m_separatorVisible = separatorVisible;
    m_separatorColor = separatorColor;
    if (!m_ownSeparatorInset)
        m_separatorInset = separatorInset;
    m_trailingReserved = trailingReserved;
    if (relayout)
        m_needsLayout = true;
}

void TableViewCell::setDeleteShift(qreal shift)
{
    if (m_deleteShift == shift)
        return;
    m_deleteShift = shift;
    // Runs at once and not through the event queue, so every animation step moves the widgets,
    // including those placed by a subclass's override.
    layoutSubviews();
    update();
}

int TableViewCell::accessoryWidth() const
{
    if (m_accessoryView)
        return m_accessoryView->width() + 2 * horizontalMargin;
    return m_accessoryType == AccessoryType::None ? 0 : accessoryAreaWidth;
}

QColor TableViewCell::highlightColor() const
{
    // An invalid colour means none was set. The Blue, Gray and Default styles then share one
    // highlight colour.
    if (m_selectedBackgroundColor.isValid())
        return m_selectedBackgroundColor;
    return colors::cellHighlight;
}

void TableViewCell::layoutSubviews()
{
    m_needsLayout = false;
    const int w = width();
    const int h = height();
    // Rounded exactly as in paintEvent(); a different rounding would let widgets and the painted
    // mark drift a pixel apart.
    const int shift = int(std::lround(m_deleteShift));
    const int separator = m_separatorVisible ? 1 : 0;
    const int accessory = accessoryWidth();
    const int contentWidth = qMax(0, w - accessory - m_trailingReserved);
    // Only the position follows the shift. The width stays the same, so texts are not cut or
    // rearranged during the slide.
    m_contentView->setGeometry(-shift, 0, contentWidth, qMax(0, h - separator));

    if (m_accessoryView) {
        const QSize s = m_accessoryView->size();
        m_accessoryView->move(w - m_trailingReserved - horizontalMargin - s.width() - shift, (h - s.height()) / 2);
    }
    // With no shift the button lies just past the right edge, where the cell clips it. In a cell
    // 320 wide, a shift of 74 puts it at x = 246.
    if (m_deleteButton && m_deleteButton->isVisible())
        m_deleteButton->setGeometry(w - shift, 0, m_deleteButton->width(), qMax(0, h - separator));

    const int ch = m_contentView->height();
    int x = horizontalMargin;
    if (m_imageView) {
        const QPixmap pm = m_imageView->pixmap();
        if (!pm.isNull()) {
            // Size in layout units: an 80x80 picture with a device pixel ratio of 2 takes 40x40.
            const QSize s = pm.deviceIndependentSize().toSize();
            m_imageView->setGeometry(x, (ch - s.height()) / 2, s.width(), s.height());
            x += s.width() + horizontalMargin;
        } else {
            m_imageView->setGeometry(QRect());
        }
    }
    // With an accessory the content view already ends before it, so text may run to its edge;
    // otherwise a margin is kept.
    const int right = contentWidth - (accessory > 0 ? 0 : horizontalMargin);
    const int available = qMax(0, right - x);
    switch (m_style) {
    case Style::Default:
        if (m_textLabel)
            m_textLabel->setGeometry(x, 0, available, ch);
        break;
    case Style::Subtitle: {
        const int th = m_textLabel ? m_textLabel->sizeHint().height() : 0;
        // An empty detail counts as no height, which centres the text alone. With ch = 44, th = 20
        // and dh = 14 the text starts at 5 and the detail at 25; without detail the text starts at
        // 12.
        const int dh = m_detailTextLabel && !m_detailTextLabel->text().isEmpty() ? m_detailTextLabel->sizeHint().height() : 0;
        const int top = (ch - th - dh) / 2;
        if (m_textLabel)
            m_textLabel->setGeometry(x, top, available, th);
        if (m_detailTextLabel)
            m_detailTextLabel->setGeometry(x, top + th, available, dh);
        break;
    }
    case Style::Value1: {
        // The detail gets at most half the room. Of 280 available, a detail wanting 200 gets 140
        // and the text 280 - 140 - 6 = 134.
        int dw = m_detailTextLabel ? qMin(m_detailTextLabel->sizeHint().width(), available / 2) : 0;
        if (m_detailTextLabel)
            m_detailTextLabel->setGeometry(right - dw, 0, dw, ch);
        if (m_textLabel)
            m_textLabel->setGeometry(x, 0, qMax(0, available - dw - (dw > 0 ? labelGap : 0)), ch);
        break;
    }
    case Style::Value2: {
        if (m_textLabel)
            m_textLabel->setGeometry(x, 0, qMin(value2ColumnWidth, available), ch);
        // The detail starts at a fixed offset, whatever the text's length, so details line up from
        // row to row.
        const int dx = x + value2ColumnWidth + labelGap;
        if (m_detailTextLabel)
            m_detailTextLabel->setGeometry(dx, 0, qMax(0, right - dx), ch);
        break;
    }
    }
}

void TableViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void TableViewCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool lit = (m_highlighted || m_selected) && m_selectionStyle != SelectionStyle::None;
    const QColor background = lit ? highlightColor() : m_backgroundColor;
    if (background.isValid() && background.alpha() > 0)
        p.fillRect(rect(), background);

    const int w = width();
    const int h = height();
    const int shift = int(std::lround(m_deleteShift));
    if (!m_accessoryView && m_accessoryType != AccessoryType::None) {
        p.setRenderHint(QPainter::Antialiasing);
        const qreal cx = w - m_trailingReserved - horizontalMargin - shift;
        const qreal cy = h / 2.0;
        if (m_accessoryType == AccessoryType::DisclosureIndicator) {
            QPen pen(colors::disclosureIndicator, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
            p.setPen(pen);
            const QPointF pts[] = {{cx - 8, cy - 6.5}, {cx - 1.5, cy}, {cx - 8, cy + 6.5}};
            p.drawPolyline(pts, 3);
        } else {
            QPen pen(colors::systemTint, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            p.setPen(pen);
            const QPointF pts[] = {{cx - 14, cy}, {cx - 9, cy + 5}, {cx, cy - 6}};
            p.drawPolyline(pts, 3);
        }
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    if (m_separatorVisible) {
        const int left = int(std::lround(m_separatorInset.left));
        const int right = int(std::lround(m_separatorInset.right));
        // Drawn in the bottom pixel row that layoutSubviews() keeps free of the content view. It
        // ignores the shift, so the line stays put while the row slides.
        p.fillRect(QRect(left, h - 1, qMax(0, w - left - right), 1), m_separatorColor);
    }
}

bool TableViewCell::eventFilter(QObject *watched, QEvent *event)
{
    // A label whose text or picture changed asks its parent (contentView) for a new layout.
    if (watched == m_contentView && event->type() == QEvent::LayoutRequest)
        layoutSubviews();
    return QWidget::eventFilter(watched, event);
}

} // namespace ui
