/*
 * Packs pictures for upload, picks new ones, and manages the tiles and source panel that present
 * them. A tile's tag is its picture index; tilesIn, addTile and removeTile all depend on those
 * tags staying consecutive. The archive has one fixed name, so pack and deletePacked act on the
 * same file each time. The panel only reports a choice through its signals and slides between two
 * frames derived from its host's height.
 */
#include "toolkit/ComposerPictures.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseViewController.h"
#include "core/UIImageSize.h"
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "toolkit/ComposerColors.h"
#include "platform/PhotoPicker.h"
#include "platform/Services.h"
#include "platform/View.h"
#include "toolkit/ZizidoZiduraAddImageIcon.h"

#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace composerpictures {

Packed pack(const QList<QImage> &images, const QString &userId)
{
    Packed packed;
    for (const QImage &image : images) {
        const QString name = UIImageSize::createThumbImage(image, userId, image.deviceIndependentSize(), false);
        // Stopping here keeps the names already written with zipped false, so the caller can still
        // hand them to deletePacked.
        if (name.isEmpty())
            return packed;
        packed.names << name;
    }
    // An empty picture list never reaches the archiver and also comes back with zipped false.
    packed.zipped = !packed.names.isEmpty() && CommonUtil::createZipWithZipName(ZipName, packed.names);
    return packed;
}

// The archive goes even when `names` is empty, so this must not run while a packed archive is
// still needed.
void deletePacked(const QStringList &names)
{
    QFile::remove(CommonUtil::TTPathForDocumentsResourceEtag(ZipName));
    for (const QString &name : names)
        if (!name.isEmpty())
            QFile::remove(CommonUtil::TTPathForDocumentsResourceEtag(name));
}

QList<QImage> picturesOf(const QVariant &value)
{
    QList<QImage> out;
    // The stored type is tested exactly, without conversion; any other type gives an empty list.
    if (value.typeId() == QMetaType::QImage) {
        out << value.value<QImage>();
    } else if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant &item : value.toList())
            if (item.typeId() == QMetaType::QImage)
                out << item.value<QImage>();
    }
    return out;
}

void pickPicture(QMXBaseViewController *screen, bool camera, std::function<void(const QImage &)> done)
{
    if (!screen)
        return;
    const platform::ImageSource source = camera ? platform::ImageSource::Camera : platform::ImageSource::PhotoLibrary;
    platform::PhotoPicker &picker = platform::Services::photoPicker();
    if (!picker.isSourceTypeAvailable(source)) {
        // The desktop has no camera: say so rather than open a picker that cannot work.
        screen->showToastCenter(camera ? NoCamera : PictureUnreadable);
        return;
    }
    // The screen may be destroyed while the picker is open, so the callbacks hold a guarded
    // pointer.
    const QPointer<QMXBaseViewController> self(screen);
    picker.pickImage(
        source, screen->window(), screen,
        [self, done](const platform::PickResult &result) {
            // Cancelling is silent; only a failed pick or a null image shows the toast.
            if (!self || result.status == platform::PickResult::Status::Cancelled)
                return;
            if (!result.picked() || result.image.isNull()) {
                self->showToastCenter(PictureUnreadable);
                return;
            }
            // The tile is made once the picker has gone.
            QTimer::singleShot(0, self, [self, done, image = result.image] {
                // The timer's context already drops the call if the screen dies first; `done` may
                // be empty, so it is tested too.
                if (self && done)
                    done(image);
            });
        },
        UIImageSize::kUploadReadSide);
}

// ---- tiles --------------------------------------------------------------------------------------

QList<ZizidoZiduraAddImageIcon *> tilesIn(const QWidget *area)
{
    QList<ZizidoZiduraAddImageIcon *> out;
    if (!area)
        return out;
    for (QObject *child : area->children()) {
        auto *tile = qobject_cast<ZizidoZiduraAddImageIcon *>(child);
        // A removed tile stays a child until its deferred deletion runs, so the tag has to filter
        // it out. No live tile may therefore use index 1000.
        if (tile && ui::tag(tile) != kRemovedTileTag)
            out << tile;
    }
    // Child order follows creation and stacking, not picture order, so the tags decide.
    std::sort(out.begin(), out.end(), [](QWidget *a, QWidget *b) { return ui::tag(a) < ui::tag(b); });
    return out;
}

ZizidoZiduraAddImageIcon *addTile(QWidget *area, ZizidoZiduraAddImageIconDelegate *delegate, const QImage &image,
                                  int index, QPoint slot, int startX)
{
    // The tile starts on the slot's row, so the slide is purely horizontal.
    auto *tile = new ZizidoZiduraAddImageIcon(QPoint(startX, slot.y()), delegate, area);
    ui::setTag(tile, index);
    tile->setImage(UIImageSize::imageByScalingAndCroppingForSize(
        image, QSize(ZizidoZiduraAddImageIcon::kWidth, ZizidoZiduraAddImageIcon::kHeight)));
    tile->show();
    ui::animate(0.25, [tile, slot] { ui::setFrame(tile, QRect(slot, tile->size())); });
    return tile;
}

// Rejects a null icon, one from another area and one already being removed, so a second request
// for the same tile cannot shift the others twice.
int removeTile(QWidget *area, ZizidoZiduraAddImageIcon *icon, const std::function<QPoint(int)> &slotOf)
{
    if (!icon || !area || icon->parentWidget() != area || ui::tag(icon) == kRemovedTileTag)
        return -1;
    const int index = ui::tag(icon);
    icon->hide();
    // The index was read above because this overwrites it. Retagging must precede the tilesIn call
    // below, or the outgoing tile would still be listed.
    ui::setTag(icon, kRemovedTileTag);
    // Deletion waits for the event loop; until then the tile must not report to its delegate.
    icon->setDelegate(nullptr);
    icon->deleteLater();
    // Every later tile takes its new index as tag at once and slides one slot back.
    QList<QPointer<ZizidoZiduraAddImageIcon>> later;
    for (ZizidoZiduraAddImageIcon *tile : tilesIn(area)) {
        if (ui::tag(tile) > index) {
            tile->show();
            // Removing 1 from tiles 0, 1, 2, 3 turns 2 into 1 and 3 into 2. Since the tags change
            // before the slide, another removal during it already sees consecutive indexes.
            ui::setTag(tile, ui::tag(tile) - 1);
            later << tile;
        }
    }
    ui::animate(0.25, [later, slotOf] {
        // Guarded pointers let a tile be deleted before this body touches it.
        for (const QPointer<ZizidoZiduraAddImageIcon> &tile : later)
            if (tile)
                ui::setFrame(tile, QRect(slotOf(ui::tag(tile)), tile->size()));
    });
    return index;
}

// ---- the panel ----------------------------------------------------------------------------------

PictureSourcePanel::PictureSourcePanel(QWidget *host) : QWidget(host)
{
    setObjectName(QStringLiteral("pictureView"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ui::colors::composerAccessory);
    setPalette(palette);
    const QString titles[] = {QStringLiteral("大盘分时图"), QStringLiteral("大盘日K线"), QStringLiteral("个股分时图"),
                              QStringLiteral("个股日K线"), QStringLiteral("拍照"),       QStringLiteral("相册")};
    const QString style = QStringLiteral(
        "QPushButton{background:white;border:1px solid #d0d0d0;border-radius:6px;color:#333333;}"
        "QPushButton:pressed{background:#e4e4e4;}");
    for (int i = 0; i < 6; ++i) {
        auto *button = new QPushButton(titles[i], this);
        // Follows the order of Source, so the titles above must keep that order: i = 4 gives 1005,
        // Camera.
        const int tag = IndexIntraday + i;
        button->setObjectName(QStringLiteral("pictureType%1").arg(tag));
        ui::setTag(button, tag);
        button->setFont(ui::systemFont(14));
        button->setStyleSheet(style);
        // Three columns at x 12, 116 and 220, two rows at y 12 and 80. The second row ends at 140,
        // above the cancel button at 150.
        button->setGeometry(12 + (i % 3) * (kButtonWidth + 14), 12 + (i / 3) * (kButtonHeight + 8), kButtonWidth,
                            kButtonHeight);
        connect(button, &QPushButton::clicked, this, [this, tag] { emit sourceChosen(tag); });
    }
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("btnAddImageCancel"));
    m_cancel->setFont(ui::systemFont(16));
    m_cancel->setStyleSheet(
        QStringLiteral("QPushButton{background:white;border:none;border-top:1px solid #d0d0d0;color:#333333;}"));
    m_cancel->setGeometry(0, kHeight - kCancelHeight, ui::metrics::screenWidth, kCancelHeight);
    connect(m_cancel, &QPushButton::clicked, this, &PictureSourcePanel::cancelled);
    hide();
}

// Looks the button up by the object name set in the constructor; a tag outside 1001 to 1006 gives
// null.
QPushButton *PictureSourcePanel::button(int tag) const
{
    return findChild<QPushButton *>(QStringLiteral("pictureType%1").arg(tag));
}

// With a host 480 high the panel's top is at 436; raising it by kHeight - kCancelHeight, 150, puts
// it at 286 with its bottom on the host's edge.
QRect PictureSourcePanel::lowFrame() const
{
    const int hostHeight = parentWidget() ? parentWidget()->height() : kHeight;
    return QRect(0, hostHeight - kCancelHeight, ui::metrics::screenWidth, kHeight);
}

// Recomputes the frame from the host's present height, for use after the host changes size. A
// running slide is left alone, since setting the geometry would fight it.
void PictureSourcePanel::place()
{
    if (ui::isAnimating(this))
        return;
    const QRect low = lowFrame();
    setGeometry(isVisible() ? low.translated(0, -(kHeight - kCancelHeight)) : low);
    if (isVisible())
        raise();
}

void PictureSourcePanel::setShown(bool shown)
{
    const QRect low = lowFrame();
    const QRect high = low.translated(0, -(kHeight - kCancelHeight));
    // frame() answers where a running slide is heading: a panel on its way out that is asked back
    // turns round instead of hiding at the end of its slide.
    if (shown) {
        if (isVisible() && ui::frame(this) == high)
            return;
        if (!isVisible()) {
            // A hidden panel may hold an outdated frame, so it starts from the low one; a visible
            // one continues from where it is.
            setGeometry(low);
            show();
        }
        raise();
        ui::animate(0.25, [this, high] { ui::setFrame(this, high); });
        return;
    }
    if (!isVisible() || ui::frame(this) == low)
        return;
    // Only a slide reported as finished hides the panel, so one cut short by a new setShown(true)
    // leaves it visible. The guard covers a panel deleted meanwhile.
    ui::animate(0.25, [this, low] { ui::setFrame(this, low); }, [panel = QPointer<QWidget>(this)](bool finished) {
        if (panel && finished)
            panel->hide();
    });
}

} // namespace composerpictures
