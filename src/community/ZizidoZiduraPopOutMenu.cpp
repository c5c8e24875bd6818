/*
 * Places round item keys around a start key and switches them between folded and unfolded, a state
 * kept in m_unfolded. Every change sets that flag first, because layoutItems() and updateMask()
 * both read it: one positions the items, the other shows or hides them and limits which parts of
 * the square are drawn and take touches. The constructor ends with the same two calls, so the menu
 * starts folded. m_items and m_images run in parallel, one entry per item key.
 */
#include "community/ZizidoZiduraPopOutMenu.h"

#include "platform/Animation.h"
#include "platform/Bundle.h"

#include <QPushButton>
#include <QRegion>
#include <QtMath>

namespace {

// Distance from the centre to the outer edge of an unfolded item: 80 + 50 / 2 = 105. The widget is
// therefore 210 x 210 and holds the whole arc.
constexpr int kRadius = ZizidoZiduraPopOutMenu::Spread + ZizidoZiduraPopOutMenu::ItemSide / 2;

QPushButton *roundKey(QWidget *parent, int side, const QString &image)
{
    auto *b = new QPushButton(parent);
    b->resize(side, side);
    b->setIconSize(QSize(side, side));
    b->setIcon(QIcon(platform::Bundle::image(image, QSize(side, side))));
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

ZizidoZiduraPopOutMenu::ZizidoZiduraPopOutMenu(const QPoint &centre, const QString &startImage,
                                               const QStringList &itemImages, QWidget *parent)
    : QWidget(parent), m_images(itemImages)
{
    setGeometry(centre.x() - kRadius, centre.y() - kRadius, 2 * kRadius, 2 * kRadius);
    setAttribute(Qt::WA_TranslucentBackground);
    for (int i = 0; i < itemImages.size(); ++i) {
        QPushButton *item = roundKey(this, ItemSide, itemImages.at(i));
        item->setObjectName(QStringLiteral("popOutItem%1").arg(i));
        // Folding comes first, so the callback already finds isUnfolded() false; without a
        // callback a tap only folds the menu.
        connect(item, &QPushButton::clicked, this, [this, i] {
            fold();
            if (m_clicked)
                m_clicked(i);
        });
        m_items << item;
    }
    m_start = roundKey(this, StartSide, startImage);
    m_start->setObjectName(QStringLiteral("popOutStart"));
    m_start->move(kRadius - StartSide / 2, kRadius - StartSide / 2);
    connect(m_start, &QPushButton::clicked, this, &ZizidoZiduraPopOutMenu::toggle);
    layoutItems();
    updateMask();
}

QPoint ZizidoZiduraPopOutMenu::itemOffset(int index, int count)
{
    // An arc over the start key, from the left to the right.
    const double from = 170, to = 10;
    // Four items get 170, 116.7, 63.3 and 10 degrees; the first offset is (-79, -14), with y
    // negated because it grows downwards. A single item goes straight up to (0, -80), which also
    // avoids a division by zero.
    const double angle = count > 1 ? from + (to - from) * index / (count - 1) : 90;
    const double r = qDegreesToRadians(angle);
    return QPoint(qRound(Spread * std::cos(r)), -qRound(Spread * std::sin(r)));
}

void ZizidoZiduraPopOutMenu::layoutItems()
{
    const QPoint c(kRadius, kRadius);
    for (int i = 0; i < m_items.size(); ++i) {
        const QPoint at = m_unfolded ? c + itemOffset(i, int(m_items.size())) : c;
        ui::setFrame(m_items.at(i), QRect(at.x() - ItemSide / 2, at.y() - ItemSide / 2, ItemSide, ItemSide));
    }
}

void ZizidoZiduraPopOutMenu::updateMask()
{
    QRegion region(m_start->geometry(), QRegion::Ellipse);
    if (m_unfolded)
        for (int i = 0; i < m_items.size(); ++i) {
            // Taken from the final place, not the item's current frame, so the mask already fits
            // while the items are still moving.
            const QPoint at = QPoint(kRadius, kRadius) + itemOffset(i, int(m_items.size()));
            region += QRegion(QRect(at.x() - ItemSide / 2, at.y() - ItemSide / 2, ItemSide, ItemSide), QRegion::Ellipse);
        }
    setMask(region);
    for (QPushButton *item : std::as_const(m_items))
        item->setVisible(m_unfolded);
}

void ZizidoZiduraPopOutMenu::toggle()
{
    if (m_unfolded)
        fold();
    else
        unfold();
}

void ZizidoZiduraPopOutMenu::unfold()
{
    // A disabled menu does not open, but fold() has no such check, so an open one can still be
    // closed.
    if (m_unfolded || !isEnabled())
        return;
    m_unfolded = true;
    updateMask();
    ui::animate(UnfoldSeconds, [this] { layoutItems(); });
}

void ZizidoZiduraPopOutMenu::fold()
{
    if (!m_unfolded)
        return;
    m_unfolded = false;
    layoutItems();
    updateMask();
}

void ZizidoZiduraPopOutMenu::setItemImage(int index, const QString &image)
{
    if (index < 0 || index >= m_items.size() || m_images.at(index) == image)
        return;
    m_images[index] = image;
    m_items.at(index)->setIcon(QIcon(platform::Bundle::image(image, QSize(ItemSide, ItemSide))));
}

void ZizidoZiduraPopOutMenu::moveVertically(int dy)
{
    QRect f = ui::frame(this);
    f.translate(0, dy);
    ui::setFrame(this, f);
}

QPoint ZizidoZiduraPopOutMenu::centre() const { return ui::frame(this).topLeft() + QPoint(kRadius, kRadius); }
