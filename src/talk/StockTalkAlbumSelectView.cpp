/*
 * Draws a bar of four picture-backed keys and passes their presses to a delegate. The two tabs
 * share m_isOrder, which decides whether a press counts: an accepted press repaints both tabs,
 * then calls the delegate, then records the new choice. The other two keys go straight to the
 * delegate and keep no state. The marks above the keys are found by tag and stay hidden until
 * setNewIcon shows them.
 */
#include "talk/StockTalkAlbumSelectView.h"

#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/View.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace {

// A key drawn on a stretched picture whose corners keep their size.
class PictureKey : public QPushButton {
public:
    using QPushButton::QPushButton;
    // Read at every paint; whoever changes it on a visible key must also call update(). An empty
    // name leaves only the title.
    QString picture;

protected:
    // The base class is not called, so the style adds no frame, pressed look or focus mark of its
    // own.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (!picture.isEmpty()) {
            const QPixmap pm = platform::Bundle::image(picture);
            if (!pm.isNull()) {
                // Nine parts: a left cap of 20 and a top cap of 10 points stay as they are.
                const qreal scale = pm.devicePixelRatio();
                // Sizes here are in points and are multiplied by the scale again when source
                // pixels are picked: 120 by 60 pixels at scale 2 count as 60 by 30 points.
                const QSizeF src = QSizeF(pm.size()) / scale;
                // A picture smaller than the caps gives up half its width or height instead.
                const qreal l = std::min<qreal>(20, src.width() / 2), t = std::min<qreal>(10, src.height() / 2);
                // Between the caps lies a stretch band one point wide. A picture 60 points wide
                // has a left cap of 20 and a right part of 39; on a key 85 wide the band runs from
                // 20 to 46, so one point is stretched over 26.
                const qreal rw = std::max<qreal>(0, src.width() - l - 1), rh = std::max<qreal>(0, src.height() - t - 1);
                const qreal W = width(), H = height();
                // The first pair of arrays holds the cut lines on the key, the second the matching
                // cut lines in the picture.
                const qreal xs[] = {0, l, W - rw, W}, ys[] = {0, t, H - rh, H};
                const qreal sx[] = {0, l, l + 1, src.width()}, sy[] = {0, t, t + 1, src.height()};
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j)
                        p.drawPixmap(QRectF(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]), pm,
                                     QRectF(sx[i] * scale, sy[j] * scale, (sx[i + 1] - sx[i]) * scale,
                                            (sy[j + 1] - sy[j]) * scale));
            }
        }
        // The title goes on after the picture, in the palette colour that changeSelectedToRight
        // sets for the tabs.
        p.setPen(palette().color(QPalette::ButtonText));
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

// A small red dot: new content behind the key it sits on.
QLabel *makeMark(QWidget *parent, int tag, QPoint at)
{
    auto *mark = new QLabel(parent);
    mark->setGeometry(at.x(), at.y(), 9, 9);
    mark->setStyleSheet(QStringLiteral("QLabel { background: rgb(236, 64, 48); border-radius: 4px; }"));
    // The mark overlaps its key, so clicks must pass through it.
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui::setTag(mark, tag);
    mark->hide();
    return mark;
}

PictureKey *makeKey(QWidget *parent, const QString &title, const QRect &frame, int fontSize)
{
    auto *key = new PictureKey(title, parent);
    key->setGeometry(frame);
    key->setFont(ui::systemFont(fontSize));
    key->setFlat(true);
    key->setCursor(Qt::PointingHandCursor);
    return key;
}

} // namespace

StockTalkAlbumSelectView::StockTalkAlbumSelectView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("StockTalkAlbumSelectView"));
    resize(320, BarHeight);
    m_myOrderBtn = makeKey(this, QStringLiteral("我订阅的"), QRect(10, 7, 85, 30), 14);
    m_myOrderBtn->setObjectName(QStringLiteral("myOrderBtn"));
    m_myCreateBtn = makeKey(this, QStringLiteral("我创建的"), QRect(95, 7, 85, 30), 14);
    m_myCreateBtn->setObjectName(QStringLiteral("myCreateBtn"));
    m_modifierBtn = makeKey(this, QStringLiteral("编辑"), QRect(190, 7, 55, 30), 13);
    m_modifierBtn->setObjectName(QStringLiteral("modifierBtn"));
    m_guestBtn = makeKey(this, QStringLiteral("嘉宾节目"), QRect(250, 7, 62, 30), 13);
    m_guestBtn->setObjectName(QStringLiteral("guestBtn"));
    for (QPushButton *key : {m_modifierBtn, m_guestBtn}) {
        // Both keys come from makeKey, so the cast back to PictureKey holds. The field is set
        // directly here, which leaves the backgroundPicture property of these two unset.
        static_cast<PictureKey *>(key)->picture = OtherPicture;
        QPalette pal = key->palette();
        pal.setColor(QPalette::ButtonText, QColor(220, 220, 220));
        key->setPalette(pal);
    }
    // Made after the keys so that they are stacked above them.
    makeMark(this, 100, QPoint(86, 5));
    makeMark(this, 101, QPoint(171, 5));
    makeMark(this, 102, QPoint(305, 5));
    connect(m_myOrderBtn, &QPushButton::clicked, this, [this] { myOrderBtnPressed(); });
    connect(m_myCreateBtn, &QPushButton::clicked, this, [this] { myCreateBtnPressed(); });
    connect(m_modifierBtn, &QPushButton::clicked, this, [this] { modifierBtnPressed(); });
    connect(m_guestBtn, &QPushButton::clicked, this, [this] { guestBtnPressed(); });
    // Paints the look that belongs to m_isOrder's starting value of true.
    changeSelectedToRight(false);
}

void StockTalkAlbumSelectView::myOrderBtnPressed()
{
    if (m_isOrder)
        return;
    changeSelectedToRight(false);
    if (m_delegate)
        m_delegate->StockTalkAlbumSelectViewMyOrderBtnPressed();
    // Set after the delegate returns, so isOrder() still gives the old tab during the callback.
    m_isOrder = true;
}

void StockTalkAlbumSelectView::myCreateBtnPressed()
{
    // The mirror of myOrderBtnPressed: a press counts only while the other tab is the chosen one.
    if (!m_isOrder)
        return;
    changeSelectedToRight(true);
    if (m_delegate)
        m_delegate->StockTalkAlbumSelectViewMyCreateBtnPressed();
    m_isOrder = false;
}

void StockTalkAlbumSelectView::guestBtnPressed()
{
    if (m_delegate)
        m_delegate->StockTalkAlbumSelectViewGuestBtnPressed();
}

void StockTalkAlbumSelectView::modifierBtnPressed()
{
    if (m_delegate)
        m_delegate->StockTalkAlbumSelectViewModifierBtnPressed();
}

void StockTalkAlbumSelectView::changeSelectedToRight(bool right)
{
    QPushButton *chosen = right ? m_myCreateBtn : m_myOrderBtn;
    QPushButton *other = right ? m_myOrderBtn : m_myCreateBtn;
    const auto paint = [](QPushButton *key, const QColor &colour, const QString &picture) {
        // The palette is copied, changed and set back, which keeps its other colours.
        QPalette pal = key->palette();
        pal.setColor(QPalette::ButtonText, colour);
        key->setPalette(pal);
        setImageBG(key, picture);
    };
    paint(chosen, ChosenColor, ChosenPicture);
    paint(other, OtherColor, OtherPicture);
}

void StockTalkAlbumSelectView::setImageBG(QPushButton *button, const QString &picture)
{
    // A button that is not a PictureKey only gets the property below and no new look.
    if (auto *key = dynamic_cast<PictureKey *>(button)) {
        key->picture = picture;
        key->update();
    }
    // Lets backgroundPicture read the name back without knowing PictureKey, which is local to this
    // file.
    button->setProperty("backgroundPicture", picture);
}

void StockTalkAlbumSelectView::setNewIcon(int type, bool hide)
{
    if (type < 1 || type > 3)
        return;
    // Types 1 to 3 map to tags 100 to 102, so type 2 finds tag 101.
    if (QWidget *mark = ui::viewWithTag(this, 99 + type))
        mark->setVisible(!hide);
}

bool StockTalkAlbumSelectView::isNewIconShown(int type) const
{
    if (type < 1 || type > 3)
        return false;
    // The lookup takes a non-const widget; nothing is changed through it here.
    QWidget *mark = ui::viewWithTag(const_cast<StockTalkAlbumSelectView *>(this), 99 + type);
    // Asks whether the mark itself was hidden, so it counts as shown even while the whole bar is
    // off screen.
    return mark && !mark->isHidden();
}

QColor StockTalkAlbumSelectView::titleColor(const QPushButton *button)
{
    return button->palette().color(QPalette::ButtonText);
}

QString StockTalkAlbumSelectView::backgroundPicture(const QPushButton *button)
{
    return button->property("backgroundPicture").toString();
}
