/*
 * Lays out the strip by hand: each button is placed from the frame of the one before it, and the
 * empty slot's label is animated to its new place whenever receivers come or go. The vector owns
 * the receivers, and its order is their order on screen. Adding and removing change the vector
 * first and then call adjustScrlContrentRect, which measures the last button. The slot size is
 * read from the artwork once, during construction.
 */
#include "toolkit/ReceiversDisplayView.h"

#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSlotSeconds = 0.5;

// The empty slot: the bundle's picture, or a dashed outline of the slot without the artwork.
QPixmap emptySlotPicture(QSize size)
{
    if (platform::Bundle::hasImage(ReceiversDisplayView::ElementImage))
        return platform::Bundle::image(ReceiversDisplayView::ElementImage, size);
    QPixmap pixmap(size);
    // A new QPixmap has undefined pixels, so the corners outside the rounded outline must be
    // cleared first.
    pixmap.fill(ui::colors::clear);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ui::colors::emptySlotBorder, 1, Qt::DashLine));
    p.setBrush(ui::colors::white);
    // The half-pixel inset centres the 1-wide pen on pixels and keeps the outline inside the
    // pixmap.
    p.drawRoundedRect(QRectF(pixmap.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    return pixmap;
}

// A receiver's button: the slot picture behind its title, or a plain light slot without it.
void styleReceiverButton(QPushButton *button)
{
    const QString path = platform::Bundle::imagePath(ReceiversDisplayView::ReceiverImage);
    if (!path.isEmpty()) {
        // The two-argument arg() fills both places in one pass, so a percent sign in the path is
        // not taken for a placeholder.
        button->setStyleSheet(QStringLiteral("QPushButton{border-image:url(\"%1\");color:%2;}")
                                  .arg(path, ui::colors::css(ui::colors::textPrimary)));
    } else {
        button->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %3;border-radius:4px;}")
                                  .arg(ui::colors::css(ui::colors::receiverChip), ui::colors::css(ui::colors::textPrimary),
                                       ui::colors::css(ui::colors::receiverChipBorder)));
    }
    // Set for both styles, so the property names the picture even when the plain slot is drawn.
    button->setProperty("backgroundImage", ReceiversDisplayView::ReceiverImage);
}

} // namespace

ReceiversDisplayView::ReceiversDisplayView(QWidget *parent) : ui::ScrollView(parent)
{
    initialise();
}

ReceiversDisplayView::ReceiversDisplayView(const QRect &frame, QWidget *parent) : ui::ScrollView(parent)
{
    setGeometry(frame);
    initialise();
}

// Members are destroyed before the base class, so each receiver deletes its own button while the
// content view still exists, and the button leaves its parent by itself.
ReceiversDisplayView::~ReceiversDisplayView() = default;

void ReceiversDisplayView::initialise()
{
    // Only saves reallocations; it is no limit. The objects are held by pointer, so the addresses
    // handed out survive when the vector grows.
    m_sendedObjects.reserve(50);
    m_kElementStartPosX = 35;
    // The slot is as large as its picture, in whole points.
    const QSizeF element = platform::Bundle::image(ElementImage).deviceIndependentSize();
    m_kElementWidth = long(std::floor(element.width()));
    m_kElementHeight = long(std::floor(element.height()));

    m_titleLabel = new QLabel(QStringLiteral("发 给:"), contentView());
    m_titleLabel->setGeometry(0, SlotY, 40, int(m_kElementHeight));
    m_titleLabel->setFont(ui::systemFont(12, true));
    QPalette pal = m_titleLabel->palette();
    pal.setColor(QPalette::WindowText, ui::colors::textSubdued);
    m_titleLabel->setPalette(pal);
    m_titleLabel->setAttribute(Qt::WA_TranslucentBackground);

    m_emptyImage = new QLabel(contentView());
    const QSize slot{int(m_kElementWidth), int(m_kElementHeight)};
    m_emptyImage->setGeometry(QRect(QPoint(int(m_kElementStartPosX), SlotY), slot));
    m_emptyImage->setPixmap(emptySlotPicture(slot));

    setBackgroundColor(ui::colors::panelBackground);
    setContentInset(ui::EdgeInsets(0, EdgeMargin, 0, EdgeMargin));
    // With the inset, an offset of -5 puts the content's left edge 5 in from the strip's edge,
    // where the caption starts.
    setContentOffset(QPointF(-EdgeMargin, 0));
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
}

QList<SendedObject *> ReceiversDisplayView::sendedObjects() const
{
    QList<SendedObject *> list;
    list.reserve(qsizetype(m_sendedObjects.size()));
    // The pointers are borrowed and stand for slots: removing one receiver destroys the last
    // object, whichever row was asked for, and removing all destroys every one.
    for (const auto &object : m_sendedObjects)
        list.append(object.get());
    return list;
}

SendedObject *ReceiversDisplayView::addSendedObject(long rowIndex, const QString &title)
{
    QRect frame(int(m_kElementStartPosX), SlotY, int(m_kElementWidth), int(m_kElementHeight));
    if (!m_sendedObjects.empty()) {
        const QRect last = ui::frame(m_sendedObjects.back()->button);
        // With slots 60 wide and a start of 35, the first button is at 35 and the second at 35 +
        // 60 + 2 = 97.
        frame = QRect(last.x() + last.width() + 2, SlotY, last.width(), last.height());
    }
    auto object = std::make_unique<SendedObject>();
    object->rowIndexAtTable = rowIndex;
    QPushButton *button = object->button;
    button->setParent(contentView());
    button->setFont(ui::systemFont(13, false));
    button->setText(title);
    styleReceiverButton(button);
    ui::setFrame(button, frame);
    // setParent() hides a widget, so the button has to be shown again.
    button->show();
    SendedObject *added = object.get();
    m_sendedObjects.push_back(std::move(object));

    const QRect slot(frame.x() + int(m_kElementWidth), SlotY, int(m_kElementWidth), int(m_kElementHeight));
    QLabel *empty = m_emptyImage;
    ui::animate(kSlotSeconds, [empty, slot] { ui::setFrame(empty, slot); });
    adjustScrlContrentRect();
    return added;
}

void ReceiversDisplayView::removeSendedObject(long rowIndex)
{
    // With receivers for rows 4, 7 and 9, removing 7 finds position 1; that button takes over row
    // 9 and its title, and the third object goes. A row that is not found leaves the receivers as
    // they are.
    const long at = findSendedObject(rowIndex);
    if (at >= 0) {
        // The receivers after it move up one slot: each button takes over the next one's title
        // and row, and the last button goes.
        for (size_t i = size_t(at); i + 1 < m_sendedObjects.size(); ++i) {
            SendedObject *object = m_sendedObjects[i].get();
            const SendedObject *next = m_sendedObjects[i + 1].get();
            object->button->setText(next->button->text());
            object->rowIndexAtTable = next->rowIndexAtTable;
        }
        m_sendedObjects.pop_back();
        QLabel *empty = m_emptyImage;
        const QRect slot = ui::frame(empty).translated(-int(m_kElementWidth), 0);
        ui::animate(kSlotSeconds, [empty, slot] { ui::setFrame(empty, slot); });
    }
    adjustScrlContrentRect();
}

void ReceiversDisplayView::removeAllSendedObject()
{
    m_sendedObjects.clear();
    QLabel *empty = m_emptyImage;
    QRect slot = ui::frame(empty);
    // Changes just the left edge, so the empty slot keeps its height and vertical place.
    slot.moveLeft(int(m_kElementStartPosX));
    ui::animate(kSlotSeconds, [empty, slot] { ui::setFrame(empty, slot); });
    adjustScrlContrentRect();
}

long ReceiversDisplayView::findSendedObject(long rowIndex) const
{
    for (size_t i = 0; i < m_sendedObjects.size(); ++i) {
        // Rows are not checked for duplicates when added. If a row is there twice, the earlier
        // receiver is found, and so removed, first.
        if (m_sendedObjects[i]->rowIndexAtTable == rowIndex)
            return long(i);
    }
    return -1;
}

void ReceiversDisplayView::adjustScrlContrentRect()
{
    if (m_sendedObjects.empty())
        return;
    const QRect last = ui::frame(m_sendedObjects.back()->button);
    // The content is at least as wide as the strip. In a strip 320 wide with the last button
    // ending at 400, the content is 400 wide and the offset 400 - 320 + 5 = 85, which leaves the
    // margin free at the right. When everything fits, the offset is not touched.
    const qreal contentWidth = std::max<qreal>(width(), last.x() + last.width());
    setContentSize(QSizeF(contentWidth, height()));
    if (contentWidth > width())
        setContentOffset(QPointF(contentWidth - width() + EdgeMargin, 0), true);
}

void ReceiversDisplayView::setLabelFrame(const QRect &frame)
{
    m_titleLabel->setGeometry(frame);
    const int x = frame.x() + frame.width();
    QRect slot = ui::frame(m_emptyImage);
    slot.moveTo(x, SlotY);
    ui::setFrame(m_emptyImage, slot);
    // Read for the first button and when all receivers are removed; later buttons follow their
    // predecessor. Place the caption before adding receivers, as buttons already there do not
    // move.
    m_kElementStartPosX = x;
}
