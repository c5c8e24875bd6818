/*
 * Builds a speech bubble from two picture views, an arrow and a stretched body, and prepares the
 * menu tables shown on it. layoutFor() turns style, size and arrow size into frames and a turn,
 * setHandleSize() applies them to the child views, and the arrow's paint code reads the turn back
 * from its transform. The body frame stored on the way is what placeMenuTable() uses, so the
 * bubble must be laid out before a table is placed. A plain setGeometry() does not move the parts;
 * setCrlFrame() does both.
 */
#include "toolkit/AirBubbleView.h"

#include "core/CommonUtil.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/Palette.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"

#include <QLabel>

#include <QPainter>

#include <cmath>

AirBubbleImageView::AirBubbleImageView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

// The caps take effect only with `stretchable` set; otherwise they are stored and the picture is
// scaled as a whole.
void AirBubbleImageView::setImage(const QImage &image, const QMarginsF &capInsets, bool stretchable)
{
    m_image = image;
    m_caps = capInsets;
    m_stretchable = stretchable;
    update();
}

void AirBubbleImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QTransform t = ui::transform(this);
    // For a pure rotation m11 is the cosine and m12 the sine, so atan2 gives back the angle.
    const qreal radians = std::atan2(t.m12(), t.m11());
    // Comparing sizes rather than testing for 90 degrees copes with the slightly short angles of
    // rotateHandleImgView(). A 10 by 14 arrow on the top edge has a view 14 wide and 10 tall; the
    // swap draws the picture 10 by 14, and the turn then makes it fill the view.
    const bool across = std::abs(std::sin(radians)) > std::abs(std::cos(radians));
    const qreal w = across ? height() : width();
    const qreal h = across ? width() : height();
    // The origin moves to the centre so that the picture turns in place; the target rectangle is
    // centred on it.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(radians * 180.0 / M_PI);
    const QRectF target(-w / 2, -h / 2, w, h);
    if (m_stretchable)
        StretchableImage{m_image, m_caps}.draw(&p, target);
    else
        p.drawImage(target, m_image);
}

AirBubbleView::AirBubbleView(const QRect &frame, int style, QWidget *parent) : QWidget(parent), m_style(style)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(frame);

    m_handleImgView = new AirBubbleImageView(this);
    m_handleImgView->setImage(platform::Bundle::image(HandleImageName).toImage());

    m_roundRectImgView = new AirBubbleImageView(this);
    // Stretches from one point past the left and top caps, as the phone's stretchable pictures do.
    const QImage body = platform::Bundle::image(RoundRectImageName).toImage();
    // The size is in points, so the caps stay right for high-density pictures: 122 pixels at a
    // ratio of 2 are 61 points, giving a left cap of 30, one stretching point and a right cap of
    // 30.
    const QSizeF bodySize = body.deviceIndependentSize();
    m_roundRectImgView->setImage(
        body, QMarginsF(CapSize, CapSize, bodySize.width() - CapSize - 1, bodySize.height() - CapSize - 1), true);

    // Comes last because it places both child views and needs the frame set above.
    setHandleSize(DefaultHandleSize);
}

AirBubbleView::~AirBubbleView() = default;

// The arrow size is given as if it pointed left: a is how far it stands out from the body, b its
// extent along the edge. On the top and bottom edges the two swap. A 200 by 100 bubble of style 4
// with a 10 by 14 arrow gets the arrow at (93, 0), 14 by 10, and the body at (0, 10), 200 by 90.
AirBubbleView::Layout AirBubbleView::layoutFor(int style, const QSize &size, const QSize &handle)
{
    const int W = size.width();
    const int H = size.height();
    const int a = handle.width();
    const int b = handle.height();
    const QRect bodyRightOfArrow(a, 0, W - a, H);
    const QRect bodyBelowArrow(0, a, W, H - a);
    const QRect bodyLeftOfArrow(0, 0, W - a, H);
    const QRect bodyAboveArrow(0, 0, W, H - a);
    switch (style) {
    case 0:
        return {QRect(0, EdgeOffset, a, b), 0, bodyRightOfArrow};
    case 1:
        return {QRect(0, (H - b) / 2, a, b), 0, bodyRightOfArrow};
    case 2:
        return {QRect(0, H - b - EdgeOffset, a, b), 0, bodyRightOfArrow};
    case 3:
        return {QRect(EdgeOffset, 0, b, a), 90, bodyBelowArrow};
    case 4:
        return {QRect((W - b) / 2, 0, b, a), 90, bodyBelowArrow};
    case 5:
        return {QRect(W - b - EdgeOffset, 0, b, a), 90, bodyBelowArrow};
    case 6:
        return {QRect(W - a, EdgeOffset, a, b), 180, bodyLeftOfArrow};
    case 9:
        return {QRect(EdgeOffset, H - a, b, a), 270, bodyAboveArrow};
    case 10:
        return {QRect((W - b) / 2, H - a, b, a), 270, bodyAboveArrow};
    case 11:
        return {QRect(W - b - EdgeOffset, H - a, b, a), 270, bodyAboveArrow};
    // The empty arrow frame makes setHandleSize() hide the arrow.
    default:
        return {QRect(0, 0, 0, 0), 0, QRect(0, 0, W, H)};
    }
}

// Works from the widget's current size, so the frame has to be set before this call.
void AirBubbleView::setHandleSize(const QSize &size)
{
    m_handleSize = size;
    const Layout l = layoutFor(m_style, this->size(), size);
    m_handleImgView->setGeometry(l.handle);
    m_handleImgView->setVisible(!l.handle.isEmpty());
    rotateHandleImgView(float(l.rotation));
    m_roundRectImgVwRect = l.body;
    m_roundRectImgView->setGeometry(l.body);
}

void AirBubbleView::setCrlFrame(const QRect &frame)
{
    setGeometry(frame);
    setHandleSize(DefaultHandleSize);
}

// Replaces the arrow's whole transform, so turns do not add up: 90 and then 180 leaves 180.
void AirBubbleView::rotateHandleImgView(float degrees)
{
    // degrees x 3.14 / 180, as the bubble has always turned its arrow (a hair short of exact).
    ui::setTransform(m_handleImgView, degrees == 0.0f ? QTransform()
                                                      : QTransform().rotateRadians(double(degrees) * 3.14 / 180.0));
}

void AirBubbleView::styleMenuTable(ui::TableView *table)
{
    table->setBackgroundColor(ui::colors::clear);
    table->setSeparatorColor(ui::colors::darkMenuSeparator);
}

// Reads the body frame of the last layout and does not follow later ones; place the table again
// after the bubble changes. A body at (0, 10) of 200 by 90 gives a table at (0, 10) of 199 by 78.
void AirBubbleView::placeMenuTable(ui::TableView *table) const
{
    const QRect body = getRoundRectImgVwRect();
    table->setGeometry(0, body.y(), body.width() - 1, body.height() - 12);
}

ui::TableViewCell *AirBubbleView::menuCell(ui::TableView *table, int fontSize, const QString &title)
{
    static const QString identifier = QStringLiteral("cellIdentifier");
    ui::TableViewCell *cell = table->dequeueReusableCell(identifier);
    // Font and colours are set only when a cell is made, so a reused cell keeps the font size it
    // was created with.
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, identifier);
        // The bubble shows through the rows.
        cell->setBackgroundColor(ui::colors::clear);
        cell->setSelectedBackgroundColor(ui::colors::darkMenuSelection);
        QLabel *label = cell->textLabel();
        QFont font;
        font.setPixelSize(fontSize);
        label->setFont(font);
        label->setAlignment(Qt::AlignCenter);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, ui::colors::menuText);
        pal.setColor(QPalette::Text, ui::colors::menuText); // labels in a table's viewport draw in Text
        label->setPalette(pal);
    }
    // Set on every call, since a reused cell still carries the title of its former row.
    cell->textLabel()->setText(title);
    cell->setNeedsLayout();
    return cell;
}
