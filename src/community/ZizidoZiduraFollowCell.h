#pragma once

#include "platform/TableViewCell.h"

#include <functional>
#include <memory>

class MLEmojiLabel;
struct MLEmojiLabelDictionary;
class QWidget;
class ZizidoZiduraFollowEntity;

// The rows of the follow tab, laid out in code on the 320-point row. Every row shows the acting
// user's avatar (a tap opens his profile), name, time and activity line, a thin rule below the
// avatar, and below the activity a bordered box: the followed user ("ZizidoZiduraFollowCell", type 3),
// or the post concerned as text ("TalkieFollowTextCell"), picture ("TalkieFollowImgCell") or shared
// item ("TalkieFollowShareCell") with its like and follow counts.
//
// Heights (followfeed::measure, computed once per item): the activity line is 20 high, or for a
// comment its text at 255 wide in the 15-point font plus 3; a text post's text at 250 wide in the
// 14-point font, at most three lines, plus 3; the row is the activity height + 45 + 40 (text),
// 120 (shared item) or 110 (otherwise) + the post text's height.
namespace followfeed {

inline const QString UserCellName = QStringLiteral("ZizidoZiduraFollowCell");
inline const QString TextCellName = QStringLiteral("TalkieFollowTextCell");
inline const QString ImageCellName = QStringLiteral("TalkieFollowImgCell");
inline const QString ShareCellName = QStringLiteral("TalkieFollowShareCell");

inline constexpr int kContentLeft = 54;
inline constexpr int kContentTop = 30;
inline constexpr int kContentWidth = 255;
inline constexpr int kSayWidth = 250;

// The stock-age and investment-style texts of a code ("未填写" for any other).
QString stockAgeText(quint64 code);
QString styleText(quint64 code);
// The identifier of an item's row.
QString cellIdentifier(const ZizidoZiduraFollowEntity &item);

// Measures a text for a row: fills `dictionary` and answers its height at `width`, at most
// `maxLines` lines (0: any). Replaceable for tests; an empty function restores the default.
using TextMeasure = std::function<qreal(const QString &text, qreal width, qreal fontSize, int maxLines)>;
TextMeasure setTextMeasure(TextMeasure measure);
// Measures the item once (contentHeight, squareSayHeight, rowHeight, the dictionaries).
double measure(ZizidoZiduraFollowEntity &item, MLEmojiLabel *label);
// Fills `dictionary` with the pieces of `text` (links and phone numbers recognised) and answers its
// height at `width` and at most `maxLines` lines, through the installed measure when there is one.
qreal measureText(MLEmojiLabel *label, const QString &text, qreal width, qreal fontSize, int maxLines,
                  std::shared_ptr<const MLEmojiLabelDictionary> &dictionary);

// The post box under an activity, a notice or a comment, for a post kind (1 text, 2 picture, 3
// shared item): its parts, and their filling from the item ("原创" shown when `postedMark`).
void buildPostBox(QWidget *box, quint64 squareKind);
void showPostBox(QWidget *box, quint64 squareKind, const ZizidoZiduraFollowEntity &item, int boxHeight,
                 bool postedMark);

class FollowCell : public ui::TableViewCell {
public:
    explicit FollowCell(const QString &identifier);
    // Shows a measured item.
    void show(const ZizidoZiduraFollowEntity &item);
};

} // namespace followfeed
