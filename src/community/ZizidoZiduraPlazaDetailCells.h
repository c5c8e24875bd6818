#pragma once

#include "platform/TableViewCell.h"
#include "platform/View.h"

#include <QColor>
#include <QRect>
#include <QVariantMap>

#include <functional>
#include <memory>

class MLEmojiLabel;
struct MLEmojiLabelDictionary;
class QLabel;
class QMXVoicePlayView;
class QPushButton;
struct ZizidoZiduraPlazaRecord;

// The two rows of the post thread, laid out in code on the 320-point row, their parts found by
// tag: the post row ("ZizidoZiduraPlazaDetailHeaderCell": 1 avatar, 2 name, 500 author badge, 4 time,
// 5 text 300 wide, 20 shared-item card with 21 icon, 22 title, 23 summary, 25 its button, 6 picture
// area with tiles 7, 8, 9 and their tap targets 8180-8182, 10 the count "共%d张", 510 like strip with
// 511 names, 513 count, 512 its button, 502 delete and 179 report buttons) and the follow row
// ("ZizidoZiduraPlazaDetailCommentCell": 501 floor, 1, 2, 4, 500, 502, 5 text 235 wide, 99 row bar
// with 91 comment button, 655 the voice of a voice follow (190 x 30 at most), 510 comment block with
// 514/515 the first comment and time, 656 its voice, 516 separator, 517/518 the second, 657 its
// voice, 513 "更多%d条回复"). A voice comment's text shows only its author part, the voice 2 points
// after it.
//
// Heights (detailrows::postHeight / followHeight, computed once and kept in the record):
// post: text at 300 in the 16-point font + 3, + 30, then a shared item max(summary + 71, 125) with the
// summary at most 44, or 153 with pictures, or 45; + 43 with likers. Follow: text at 235 + 3, + 65,
// and with comments held and followNum > 0: 15 + 10, the first comment (at 267, 14-point; voice 25,
// + 3) + 10, the second (voice 28) + 15 when followNum > 1, + 23 for the more button when
// followNum > 2.
namespace detailrows {

inline const QString HeaderCellName = QStringLiteral("ZizidoZiduraPlazaDetailHeaderCell");
inline const QString CommentCellName = QStringLiteral("ZizidoZiduraPlazaDetailCommentCell");

// Height of a text at `width` in the system font of `fontSize` (the typed pieces' fitting height,
// without the 3 added). Replaceable for tests; an empty function restores the default.
using TextMeasure = std::function<qreal(const QString &text, qreal width, qreal fontSize)>;
TextMeasure setTextMeasure(TextMeasure measure);

// `isMine`: the user wrote the post (post) or may delete the follow (follow).
float postHeight(ZizidoZiduraPlazaRecord &record, bool isMine, MLEmojiLabel *label);
float followHeight(ZizidoZiduraPlazaRecord &record, bool mayDelete, MLEmojiLabel *label);
// The number of picture tiles shown for a post (0 to 3) and whether the count shows.
int tileCount(const ZizidoZiduraPlazaRecord &record);

struct Actions {
    std::function<void(QWidget *)> likers;      // the like strip
    std::function<void(QWidget *)> share;       // the shared-item card
    std::function<void(QWidget *, int)> picture; // a tile, by index
    std::function<void(QWidget *)> comment;     // a follow's comment button
    std::function<void(QWidget *)> more;        // "更多%d条回复"
    std::function<void(QWidget *)> remove;      // a delete key
    std::function<void(QWidget *)> report;      // the post's report key
    // A link or a long press in one of the row's texts (MLEmojiLabel's report).
    std::function<void(MLEmojiLabel *, const QString &link, const QVariantMap &detail)> link;
};

// ---- the parts both threads' rows are made of ----
template <typename T>
T *tagged(QWidget *root, int tag)
{
    return static_cast<T *>(ui::viewWithTag(root, tag));
}
// Measures `text` into the record's typed pieces (mentions recognised when `mentions`) and answers
// its height at `width` plus 3.
float measured(ZizidoZiduraPlazaRecord &record, const QString &text, qreal width, qreal fontSize, MLEmojiLabel *label,
               bool mentions = false);
QLabel *makeLabel(QWidget *parent, int tag, const QRect &frame, qreal fontSize, const QColor &color);
QPushButton *makeButton(QWidget *parent, int tag, const QRect &frame, const QString &title);
// A text that reports its links to `actions.link`.
MLEmojiLabel *makeText(QWidget *parent, int tag, qreal fontSize, const QColor &color, const Actions &actions);
QMXVoicePlayView *makeVoice(QWidget *parent, int tag, int height);
void showText(MLEmojiLabel *label, const std::shared_ptr<const MLEmojiLabelDictionary> &d);
// The author line: 1 avatar, 2 name, 500 badge 5 points after the name, 4 time.
void buildAuthor(QWidget *content, int left);
void showAuthor(QWidget *content, const ZizidoZiduraPlazaRecord &record, bool badge);

class PostRow : public ui::TableViewCell {
public:
    explicit PostRow(const Actions &actions);
    void show(const ZizidoZiduraPlazaRecord &record);
};

class FollowRow : public ui::TableViewCell {
public:
    explicit FollowRow(const Actions &actions);
    void show(const ZizidoZiduraPlazaRecord &record, bool isLandlord);
};

} // namespace detailrows
