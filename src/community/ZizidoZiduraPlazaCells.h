#pragma once

#include "platform/TableViewCell.h"

#include <QColor>
#include <QString>

#include <functional>

struct ZizidoZiduraPlazaRecord;

// The two cards of the community's post lists, laid out in code on the 320-point row. Their parts
// carry the tags the list addresses them by (ui::viewWithTag):
//
// Post card ("ZizidoZiduraPlazaDefaultCell"): 1 avatar (QMXHeadView), 2 name, 5 text (emoji
// label, 255 wide), 20 shared-item card (21 icon, 22 title, 23 summary), 6 picture strip (7, 8, 9
// pictures, 10 "共%d张"), 99 bottom bar with 4 time, 89 like button, 88 like count, 91 comment
// button, 90 follow count. The action row is right-aligned: 90 ends at x = 305, 91 sits 2 left of
// it, 88 5 left of 91 and 89 2 left of 88.
//
// Top card ("ZizidoZiduraPlazaTopCell"): 1 rounded background, 2 the title (grey emoji label),
// 3 the time.
//
// Addresses other than http and https (pictures, avatars, share icons) show the placeholder.
namespace plazacells {

inline const QString DefaultCellName = QStringLiteral("ZizidoZiduraPlazaDefaultCell");
inline const QString TopCellName = QStringLiteral("ZizidoZiduraPlazaTopCell");
inline const QString TempCellName = QStringLiteral("tempCell");

// Layout facts the list's heights rest on.
inline constexpr int kTextLeft = 54;
inline constexpr int kTextTop = 30;
inline constexpr int kTextWidth = 255;
inline constexpr int kMaxTextHeight = 115;
inline constexpr int kPictureStripHeight = 80;
inline constexpr int kShareCardHeight = 68;
inline constexpr int kBottomBarHeight = 30;
inline constexpr int kActionRowRight = 305;
inline constexpr int kTopRowHeight = 42;
inline constexpr int kTopTextWidth = 250;

struct CardColors {
    QColor text;
    QColor caption;
    QColor background;
    QColor link; // stock mentions, topics and addresses in the text
};

// The address itself when it is http or https, else "" (the view shows its placeholder).
QString safeImageUrl(const QString &url);

class PostCell : public ui::TableViewCell {
public:
    // `like` and `comment` are called with the tapped button.
    PostCell(const QString &identifier, std::function<void(QWidget *)> like, std::function<void(QWidget *)> comment);
    // Shows a measured record (contentHeight set); `tagStr` and `plazaType` choose the time.
    // `avatarShowType` is the avatar's tap (3 the author's posts, 2 his profile).
    void show(const ZizidoZiduraPlazaRecord &record, const QString &tagStr, qint64 plazaType,
              const CardColors &colors, int avatarShowType = 3);
};

class TopCell : public ui::TableViewCell {
public:
    TopCell();
    void show(const ZizidoZiduraPlazaRecord &record);
};

} // namespace plazacells
