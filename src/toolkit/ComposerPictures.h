#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>

class QMXBaseViewController;
class QPushButton;
class ZizidoZiduraAddImageIcon;
class ZizidoZiduraAddImageIconDelegate;

// What the composers that post pictures share (the friends' feed's post composer, the community's):
// the panel that offers the six picture sources, picking from the camera or the photo library,
// and packing the chosen pictures into the one zip archive an "img" post uploads.
namespace composerpictures {

// The panel's buttons: four charts to draw on, the camera and the photo library.
enum Source { IndexIntraday = 1001, IndexDaily = 1002, StockIntraday = 1003, StockDaily = 1004,
              Camera = 1005, Library = 1006 };
inline const QString ZipName = QStringLiteral("zizidoZiduraImage.zip");
inline const QString NoCamera = QStringLiteral("无法使用相机");
inline const QString PictureUnreadable = QStringLiteral("无法读取这张图片");

// What packing left behind: the picture files (names in the program's file folder, in order) and
// whether the archive was written.
struct Packed {
    QStringList names;
    bool zipped = false;
};
// Writes each picture as a file of the program's folder, shrunk by the file writer (about
// 128,000 bytes each), and packs them into ZipName. Uses no widget: runs on a worker thread. A
// picture that cannot be written makes the packing fail (zipped false).
Packed pack(const QList<QImage> &images, const QString &userId);
// Removes the archive and the named picture files; missing files are ignored.
void deletePacked(const QStringList &names);
// The pictures a parameter-cache value holds: one picture or a list of them (other items skipped).
QList<QImage> picturesOf(const QVariant &value);

// Picks a picture from the camera (true) or the photo library; `done` gets it on the main
// thread after the picker has gone. A source the machine lacks, or a picture that cannot be read,
// shows its toast on `screen` instead.
void pickPicture(QMXBaseViewController *screen, bool camera, std::function<void(const QImage &)> done);

// ---- the tiles of the chosen pictures (ZizidoZiduraAddImageIcon, tagged with their index) ----
// The tag a tile carries while it is being removed.
inline constexpr int kRemovedTileTag = 1000;
// The tiles in `area`, by index (a tile being removed is left out).
QList<ZizidoZiduraAddImageIcon *> tilesIn(const QWidget *area);
// Adds the tile of picture `index`, made at x `startX` on its slot's row and slid into `slot`.
ZizidoZiduraAddImageIcon *addTile(QWidget *area, ZizidoZiduraAddImageIconDelegate *delegate, const QImage &image,
                                  int index, QPoint slot, int startX);
// Takes `icon` out of `area` and slides every later tile one slot back (`slotOf` gives a slot by
// index); answers the removed index, or -1 when the tile is not one of the area's.
int removeTile(QWidget *area, ZizidoZiduraAddImageIcon *icon, const std::function<QPoint(int)> &slotOf);

// The panel with the six source buttons (tagged 1001 to 1006) and a cancel button along its
// bottom. It rests below its host's bottom edge, the cancel strip showing, and slides up when shown.
class PictureSourcePanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCancelHeight = 44;
    static constexpr int kButtonWidth = 90;
    static constexpr int kButtonHeight = 60;
    static constexpr int kHeight = kCancelHeight + 2 * kButtonHeight + 30;

    explicit PictureSourcePanel(QWidget *host);
    QPushButton *button(int tag) const;
    QPushButton *cancelButton() const { return m_cancel; }
    // Slides in (true) or out; hidden once out.
    void setShown(bool shown);
    // Its resting frame in the host, by whether it is shown.
    void place();

signals:
    void sourceChosen(int tag);
    void cancelled();

private:
    QRect lowFrame() const;
    QPushButton *m_cancel = nullptr;
};

} // namespace composerpictures
