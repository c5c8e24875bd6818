/*
 * Builds a round button from layers: a logo masked to a circle, a ring bitmap above it painted at
 * an angle, and a caption for the two pseudo-entries. setAlbumItem chooses the layers and has
 * createMenuRingWithFrame draw the bitmap; setRotate then starts or stops an animation that
 * changes nothing but the ring's angle. Presses on the button and on the optional delete badge
 * reach the delegate with the stored item. setAlbumItem has to come before setRotate, which reads
 * the item's isNew flag.
 */
#include "talk/StockTalkAlbumView.h"

#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

// A character whose UTF-8 form takes three bytes (the Chinese ones) is written in the medium
// Chinese face at 18 points, any other in a bold sans at 28: both are measured at that size and
// then drawn as large as they are wide.
bool isWide(QChar c) { return c.unicode() >= 0x800; }

// The wanted names are in order of preference: the first one installed wins, whatever its letter
// case, and the fallback is used when none is.
QString firstFamily(const QStringList &wanted, const QString &fallback)
{
    const QStringList families = QFontDatabase::families();
    for (const QString &name : wanted)
        if (families.contains(name, Qt::CaseInsensitive))
            return name;
    return fallback;
}

// The desktop has neither face the phone uses: the nearest ones it has, found once.
const QFont &chineseFace()
{
    // Built on the first call and not at program start, because the font database needs the
    // application object to exist.
    static const QFont font = [] {
        QFont f = ui::systemFont(18);
        const QString family = firstFamily({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei"),
                                            QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Droid Sans Fallback")},
                                           f.family());
        f.setFamily(family);
        f.setWeight(QFont::Medium);
        // A size in pixels keeps the measured widths independent of the screen's dots per inch.
        f.setPixelSize(18);
        return f;
    }();
    return font;
}

const QFont &latinFace()
{
    static const QFont font = [] {
        QFont f = ui::systemFont(28, true);
        f.setFamily(firstFamily({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")}, f.family()));
        f.setBold(true);
        f.setPixelSize(28);
        return f;
    }();
    return font;
}

} // namespace

// ---- the turned picture ---------------------------------------------------------------------------

StockTalkRingImageView::StockTalkRingImageView(QWidget *parent)
    : QWidget(parent)
{
    // The ring covers the whole button and would otherwise take its clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StockTalkRingImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void StockTalkRingImageView::setAngle(double radians)
{
    m_angle = radians;
    update();
}

void StockTalkRingImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The origin moves to the centre so the picture turns about its middle; it is then drawn from
    // minus half to plus half of the size, scaled to fit the widget.
    p.translate(width() / 2.0, height() / 2.0);
    // The painter wants degrees: RingTurn, 5 * Pi / 8, becomes 112.5, clockwise on screen.
    p.rotate(m_angle * 180.0 / Pi);
    p.drawImage(QRectF(-width() / 2.0, -height() / 2.0, width(), height()), m_image);
}

// ---- the ring button ------------------------------------------------------------------------------

StockTalkAlbumView::StockTalkAlbumView(const QRect &frame, QWidget *parent)
    : QAbstractButton(parent)
{
    setGeometry(frame);
    const double w = frame.width();
    const double h = frame.height();
    m_logoIV = new QMXImageAndDownFile(QRect(qRound(1.8f), qRound(1.8f), int(w - 3.6f), int(h - 3.6f)), this);
    m_logoIV->setGeometry(QRectF(1.8, 1.8, w - 3.6, h - 3.6).toRect());
    // The mask and the child geometry come from the constructor's frame and do not follow a later
    // resize, so the frame given should be the final one.
    m_logoIV->setMask(QRegion(m_logoIV->rect(), QRegion::Ellipse));
    m_logoIV->setCanGoFriendPage(false);
    m_logoIV->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_textIV = new StockTalkRingImageView(this);
    m_textIV->setGeometry(rect());
    connect(this, &QAbstractButton::clicked, this, [this] { btnPressed(); });
}

StockTalkAlbumView::~StockTalkAlbumView()
{
    // Stopped before the children are destroyed, so no further angle is sent to the ring view.
    if (m_turning)
        m_turning->stop();
    // A badge on the ring's parent is not deleted along with the ring, so it is done by hand. If
    // the parent has already deleted it, the QPointer is null; a badge that is the ring's own
    // child is left to Qt.
    if (m_deleteButton && m_deleteButton->parentWidget() != this)
        delete m_deleteButton.data();
}

void StockTalkAlbumView::hideEvent(QHideEvent *event)
{
    QAbstractButton::hideEvent(event);
    // As a sibling, the badge does not follow the ring's visibility by itself.
    if (m_deleteButton && m_deleteButton->parentWidget() != this)
        m_deleteButton->hide();
}

void StockTalkAlbumView::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    if (m_deleteButton && m_deleteButton->parentWidget() != this) {
        m_deleteButton->show();
        m_deleteButton->raise();
    }
}

void StockTalkAlbumView::paintEvent(QPaintEvent *)
{
    // The touch highlight: a soft light over the ring while a finger is on it.
    if (!isDown())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(QRectF(rect()));
}

void StockTalkAlbumView::setAlbumItem(const StockTalkAlbumItem &item)
{
    // Only the first item seeds m_preRotate, with the opposite of its flag, so that the first
    // setRotate passes the equality test in setIsRotate. Later items leave it alone, and it goes
    // on recording the last state asked for.
    if (!m_itemSet) {
        // A new column's first setRotate starts the turning.
        m_preRotate = !item.isNew;
        m_itemSet = true;
    }
    m_albumItem = item;
    if (item.talkId != OrderEntryId && item.talkId != CreateEntryId) {
        m_textIV->setAngle(RingTurn);
        if (m_textLabel)
            m_textLabel->hide();
        m_logoIV->show();
        m_logoIV->showImageViewWithURL(item.talkLogo);
        // The costly drawing happens once here, at the button's present size; turning reuses the
        // bitmap.
        m_textIV->setImage(createMenuRingWithFrame(QRectF(rect()), item.talkName, item.isNew));
        return;
    }
    // The add picture has no text running round it, so it stands upright.
    m_textIV->setAngle(0);
    m_textIV->setImage(platform::Bundle::image(AddPicture, size()).toImage());
    m_logoIV->hide();
    // The caption is made when first needed, then reused; an ordinary column only hides it.
    if (!m_textLabel) {
        m_textLabel = new QLabel(this);
        m_textLabel->setObjectName(QStringLiteral("textLabel"));
        m_textLabel->setGeometry(12, 48, 80, 30);
        m_textLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_textLabel->setFont(ui::systemFont(14));
        // A sheet, not the palette: the list it sits in styles its labels with a sheet of its own.
        m_textLabel->setStyleSheet(QStringLiteral("QLabel { color: white; background: transparent; }"));
    }
    // Only the two pseudo-entries get this far, so anything but OrderEntryId is CreateEntryId.
    m_textLabel->setText(item.talkId == OrderEntryId ? OrderEntryText : CreateEntryText);
    m_textLabel->show();
    m_textLabel->raise();
}

void StockTalkAlbumView::btnPressed()
{
    if (m_delegate)
        m_delegate->StockTalkAlbumViewItemSelected(m_albumItem);
}

void StockTalkAlbumView::deleteBtnPressed()
{
    if (m_delegate)
        m_delegate->StockTalkAlbumViewItemDeleteed(m_albumItem);
}

void StockTalkAlbumView::addDeleteBtn()
{
    if (m_deleteButton)
        return;
    // The badge stands out over the ring's top left corner, past its edge: a child would be cut
    // there, so it sits beside the ring on the ring's parent, and goes with the ring.
    QWidget *host = parentWidget() ? parentWidget() : this;
    m_deleteButton = new QPushButton(host);
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    // In the parent's coordinates the badge starts from the ring's position: a ring at (20, 30)
    // puts it at (12, 22). This is worked out once, so the ring should be in place before the
    // call.
    m_deleteButton->setGeometry(host == this ? QRect(-8, -8, 30, 30) : QRect(pos() + QPoint(-8, -8), QSize(30, 30)));
    m_deleteButton->setFlat(true);
    m_deleteButton->setIcon(platform::Bundle::image(DeletePicture, QSize(30, 30)));
    m_deleteButton->setIconSize(QSize(30, 30));
    m_deleteButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { deleteBtnPressed(); });
    // A child added to a parent already on screen stays invisible until shown. isHidden() follows
    // the ring's own state, even if the parent is not on screen yet.
    m_deleteButton->setVisible(!isHidden());
    m_deleteButton->raise();
}

void StockTalkAlbumView::setRotate() { setIsRotate(m_albumItem.isNew); }

void StockTalkAlbumView::setIsRotate(bool rotate)
{
    // m_preRotate holds the last state asked for, so repeating a request changes nothing.
    if (rotate == m_preRotate)
        return;
    if (rotate) {
        // The animation is made at the first turn and kept for later ones.
        if (!m_turning) {
            m_turning = new QVariantAnimation(this);
            m_turning->setStartValue(0.0);
            // A full circle ends at the angle where it began, so the repeat shows no jump.
            m_turning->setEndValue(2 * Pi);
            m_turning->setDuration(int(TurnSeconds * 1000));
            m_turning->setEasingCurve(QEasingCurve::Linear);
            m_turning->setLoopCount(-1); // without end
            connect(m_turning, &QVariantAnimation::valueChanged, this,
                    [this](const QVariant &value) { m_textIV->setAngle(RingTurn + value.toDouble()); });
        }
        m_turning->start();
    } else if (m_turning) {
        m_turning->stop();
        // Stopping leaves the ring at whatever angle it had reached, so it is put back to its
        // resting angle: upright for a pseudo-entry, RingTurn for a column.
        m_textIV->setAngle(m_albumItem.talkId == OrderEntryId || m_albumItem.talkId == CreateEntryId ? 0 : RingTurn);
    }
    m_preRotate = rotate;
}

bool StockTalkAlbumView::isRotating() const
{
    return m_turning && m_turning->state() == QAbstractAnimation::Running;
}

// ---- the ring picture -----------------------------------------------------------------------------

QString StockTalkAlbumView::paddedRingText(const QString &text)
{
    QString padded = text;
    if (padded.size() <= 8) {
        int passes = 0;
        do {
            padded = QLatin1Char(' ') + padded + QLatin1Char(' ');
            // The limit is worked out again from the grown text after each pass. Four characters
            // become 6, then 8, and stop as 2 is not below (10 - 8) / 2; eight characters get the
            // one pass that is always made and become 10.
            ++passes;
        } while (passes < (10 - int(padded.size())) / 2);
    }
    return padded;
}

int StockTalkAlbumView::ringStep(const QString &paddedText)
{
    // Whole-number division: 8 characters give 33 degrees and 10 give 27. The empty case avoids
    // dividing by zero.
    return paddedText.isEmpty() ? 0 : 270 / int(paddedText.size());
}

QImage StockTalkAlbumView::createMenuRingWithFrame(const QRectF &frame, const QString &text, bool isNew)
{
    const double w = frame.width();
    const double h = frame.height();
    // The extra 55 leaves room for characters centred on the circle. A frame 90 wide gives a
    // bitmap of 145 with the text at radius 45; painted back into 90 points, that radius shrinks
    // to about 28.
    const QSize bitmap(int(w + 55), int(h + 55));
    QImage image(bitmap, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before anything is drawn.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(QRect(QPoint(0, 0), bitmap), platform::Bundle::image(isNew ? NewRingPicture : OldRingPicture, bitmap));
    p.setPen(Qt::white);

    const QString padded = paddedRingText(text);
    const float step = float(ringStep(padded));
    float angle = 270;
    for (const QChar c : padded) {
        const QFont &measureFont = isWide(c) ? chineseFace() : latinFace();
        const QFontMetricsF measure(measureFont);
        const QString one(c);
        const double cw = measure.horizontalAdvance(one);
        // A character without width is not drawn but still uses up its step, as the padding spaces
        // do.
        if (cw > 0) {
            // Saved and restored for each character, or the shifts and turns would add up.
            p.save();
            const double rad = angle * Pi / 180.0;
            // The phone's bitmap has y pointing up: 270 degrees is the bottom and the text runs
            // counter-clockwise; here y points down, so the angle's sine is taken negative.
            const float x = float(bitmap.width() / 2.0 + (w / 2) * std::cos(rad));
            // The radius is half the width here as well, so the text stays on a circle when the
            // frame is not square.
            const float y = float(bitmap.height() / 2.0 - (w / 2) * std::sin(rad));
            p.translate(x, y);
            // At 270 degrees this is a full turn, so the first character stands upright at the
            // bottom; one step of 33 on, it leans 33 degrees counter-clockwise.
            p.rotate(-(angle + 90));
            QFont drawFont = measureFont;
            // The measured width becomes the pixel size; at least 1, because a font rejects a
            // pixel size of 0.
            drawFont.setPixelSize(std::max(1, int(std::lround(cw))));
            p.setFont(drawFont);
            const QFontMetricsF drawn(drawFont);
            const double dw = drawn.horizontalAdvance(one);
            // Centred on the circle with its top towards the centre.
            p.drawText(QPointF(-dw / 2, drawn.ascent() - drawn.height() / 2), one);
            p.restore();
        }
        angle += step;
    }
    // Painting must be finished before the image is handed out.
    p.end();
    return image;
}
