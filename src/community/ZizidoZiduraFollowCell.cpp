/*
 * Lays out and fills the rows of the follow feed in two passes over one item. measure() splits the
 * texts into drawable pieces, stores these and the heights in the item and returns the row height;
 * FollowCell::show() places the widgets from those stored values, so an item must be measured
 * before it is shown. The cell's identifier, chosen by cellIdentifier(), fixes in the constructor
 * which parts the box gets, and show() finds them again by tag. buildPostBox() and showPostBox()
 * divide the work in the same way.
 */
#include "community/ZizidoZiduraFollowCell.h"

#include "community/CommunityColors.h"
#include "community/ZizidoZiduraFollowEntity.h"
#include "community/ZizidoZiduraPlazaCells.h"
#include "core/VeDateUtil.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "text/MLEmojiLabel.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QLabel>

#include <cmath>
#include <utility>

namespace followfeed {

namespace {

const QColor kBoxBorder(219, 219, 219);
const QColor kNameColor = communitycolors::userName;
const QColor kCaption = communitycolors::caption;
const QColor kRule(219, 219, 219);

TextMeasure &installed()
{
    static TextMeasure measure;
    return measure;
}

// The item keeps the pieces behind a shared pointer, so showing it does not split the text again.
// The font size must match the label that will draw them: 15 for the activity, 14 for the post
// text.
std::shared_ptr<const MLEmojiLabelDictionary> dictionaryOf(MLEmojiLabel *label, const QString &text, qreal fontSize)
{
    std::optional<MLEmojiLabelDictionary> pieces =
        label->extractEmojiText(text, ui::systemFont(fontSize), true, true, false, false, true, true, false);
    return pieces ? std::make_shared<const MLEmojiLabelDictionary>(std::move(*pieces)) : nullptr;
}

// Lets a real label do the measuring, with 35000 as a height that text is not expected to reach.
// The line limit goes back to 0 afterwards, because the same label serves the next measurement.
qreal defaultMeasure(MLEmojiLabel *label, const std::shared_ptr<const MLEmojiLabelDictionary> &dictionary,
                     qreal width, int maxLines)
{
    label->setNumberOfLines(maxLines);
    label->setEmojiTextWithDictionary(dictionary ? std::optional(*dictionary) : std::nullopt);
    const qreal h = label->sizeThatFits(QSize(int(width), 35000)).height();
    label->setNumberOfLines(0);
    return h;
}

// The cast is unchecked, so T must be the class that was created under this tag.
template <typename T>
T *tagged(QWidget *root, int tag)
{
    return static_cast<T *>(ui::viewWithTag(root, tag));
}

QLabel *label(QWidget *parent, int tag, const QRect &frame, qreal fontSize, const QColor &color)
{
    auto *l = new QLabel(parent);
    ui::setTag(l, tag);
    l->setGeometry(frame);
    l->setFont(ui::systemFont(fontSize));
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, color);
    l->setPalette(palette);
    return l;
}

// Tags of the row's parts.
// (Above the small tags the avatar and picture views use inside themselves.)
enum Tag {
    Avatar = 701, Name = 702, Time = 703, Activity = 704, Rule = 705, Box = 706,
    FollowedAvatar = 710, FollowedName = 711, SexMark = 712, StockAge = 713, StyleTag = 714, Counts = 715,
    Say = 720, Picture = 721, ShareIcon = 722, ShareTitle = 723, ShareContent = 724, PostCounts = 725, PostedMark = 726,
};

} // namespace

QString stockAgeText(quint64 code)
{
    switch (code) {
    case 1: return QStringLiteral("小学生");
    case 2: return QStringLiteral("中学生");
    case 3: return QStringLiteral("大学生");
    case 4: return QStringLiteral("老股灰");
    default: return QStringLiteral("未填写");
    }
}

QString styleText(quint64 code)
{
    switch (code) {
    case 1: return QStringLiteral("短线激进型");
    case 2: return QStringLiteral("中线波段型");
    case 3: return QStringLiteral("长线稳健型");
    default: return QStringLiteral("未填写");
    }
}

// Type 3 is decided first, so a followed user gets the user row whatever squareType holds. An
// unrecognised post kind (0) falls to the text row, which needs no picture or shared item.
QString cellIdentifier(const ZizidoZiduraFollowEntity &item)
{
    if (item.type == 3)
        return UserCellName;
    switch (item.squareType) {
    case 2: return ImageCellName;
    case 3: return ShareCellName;
    default: return TextCellName;
    }
}

TextMeasure setTextMeasure(TextMeasure measure) { return std::exchange(installed(), std::move(measure)); }

// Unlike measure(), this returns the raw height, without rounding up or the extra 3, and caches
// nothing. The pieces are filled even when a replacement measure supplies the height.
qreal measureText(MLEmojiLabel *label, const QString &text, qreal width, qreal fontSize, int maxLines,
                  std::shared_ptr<const MLEmojiLabelDictionary> &dictionary)
{
    dictionary = dictionaryOf(label, text, fontSize);
    const TextMeasure &fake = installed();
    return fake ? fake(text, width, fontSize, maxLines) : defaultMeasure(label, dictionary, width, maxLines);
}

double measure(ZizidoZiduraFollowEntity &item, MLEmojiLabel *label)
{
    // A non-zero row height marks the item as measured. If its texts change later, rowHeight has
    // to return to 0, or the old heights and pieces stay in use.
    if (item.rowHeight != 0)
        return item.rowHeight;
    const TextMeasure &fake = installed();
    item.componentsDictionary = dictionaryOf(label, item.content, 15);
    if (item.type == 1) {
        const qreal h = fake ? fake(item.content, kContentWidth, 15, 0)
                             : defaultMeasure(label, item.componentsDictionary, kContentWidth, 0);
        item.contentHeight = std::ceil(h) + 3;
    } else {
        item.contentHeight = 20;
    }
    item.sayDictionary = dictionaryOf(label, item.squareSay, 14);
    // Only a text row grows with its post text. The other boxes have a fixed height, so their text
    // adds 0 here.
    const bool textPost = item.type != 3 && cellIdentifier(item) == TextCellName;
    if (textPost) {
        const qreal h = fake ? fake(item.squareSay, kSayWidth, 14, 3) : defaultMeasure(label, item.sayDictionary, kSayWidth, 3);
        item.squareSayHeight = std::ceil(h) + 3;
    } else {
        item.squareSayHeight = 0;
    }
    const QString kind = cellIdentifier(item);
    const double box = kind == TextCellName ? 40 : kind == ShareCellName ? 120 : 110;
    // The 45 is the 30 above the activity, the 5 between it and the box and the 10 below the box.
    // A text post with a plain activity and a text measured at 33.2 (rounded up to 34, plus 3)
    // gives 20 + 45 + 40 + 37 = 142; show() then puts the box at 55 with height 142 - 55 - 10 =
    // 77, which is 40 + 37.
    item.rowHeight = item.contentHeight + 45 + box + item.squareSayHeight;
    return item.rowHeight;
}

void buildPostBox(QWidget *box, quint64 squareKind)
{
    auto *say = new MLEmojiLabel(box);
    ui::setTag(say, Say);
    say->setLabelFont(ui::systemFont(14));
    // The three lines must match the limit in measure(), or the text would not fit the height
    // reserved for it.
    say->setNumberOfLines(squareKind == 1 ? 3 : 2);
    if (squareKind == 2) {
        auto *picture = new QMXImageAndDownFile(box);
        ui::setTag(picture, Picture);
        picture->setGeometry(5, 5, 110, 82);
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    } else if (squareKind == 3) {
        auto *icon = new QMXImageAndDownFile(box);
        ui::setTag(icon, ShareIcon);
        icon->setGeometry(5, 35, 50, 50);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        label(box, ShareTitle, QRect(62, 35, 183, 18), 13, ui::colors::black);
        auto *summary = label(box, ShareContent, QRect(62, 55, 183, 32), 12, kCaption);
        summary->setWordWrap(true);
        summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    // The top of 0 is a placeholder here and for the mark below; showPostBox() moves both to one
    // line, with the counts aligned right and the mark at the left edge.
    label(box, PostCounts, QRect(5, 0, 245, 16), 11, kCaption)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *posted = label(box, PostedMark, QRect(5, 0, 40, 16), 11, ui::colors::white);
    posted->setText(QStringLiteral("原创"));
    posted->setAlignment(Qt::AlignCenter);
    // White on the deeper blue (5.6:1); on the light one it would read at 2:1.
    posted->setStyleSheet(QStringLiteral("QLabel{background:%1;border-radius:3px;color:white;}")
                              .arg(ui::colors::css(ui::colors::accentStrong)));
}

// The box must have been built with the same squareKind, because the parts looked up here exist
// only for that kind. Kind 1 places the counts below the measured text; the others place them 20
// above the bottom of the box.
void showPostBox(QWidget *box, quint64 squareKind, const ZizidoZiduraFollowEntity &item, int boxHeight, bool postedMark)
{
    auto *say = tagged<MLEmojiLabel>(box, Say);
    say->setEmojiTextWithDictionary(item.sayDictionary ? std::optional(*item.sayDictionary) : std::nullopt);
    int countsTop = 0;
    if (squareKind == 1) {
        say->setGeometry(3, 3, kSayWidth, int(item.squareSayHeight));
        countsTop = 3 + int(item.squareSayHeight) + 5;
    } else if (squareKind == 2) {
        say->setGeometry(122, 5, 125, 67);
        tagged<QMXImageAndDownFile>(box, Picture)->showImageViewWithURL(plazacells::safeImageUrl(item.squareImage));
        countsTop = boxHeight - 20;
    } else {
        say->setGeometry(3, 5, kSayWidth, 25);
        tagged<QMXImageAndDownFile>(box, ShareIcon)->showImageViewWithURL(plazacells::safeImageUrl(item.squareShareIcon));
        tagged<QLabel>(box, ShareTitle)->setText(item.squareShareTitle);
        tagged<QLabel>(box, ShareContent)->setText(QString(item.squareShareContent).replace(QStringLiteral("&nbsp"), QStringLiteral(" ")));
        countsTop = boxHeight - 20;
    }
    auto *counts = tagged<QLabel>(box, PostCounts);
    counts->move(counts->x(), countsTop);
    counts->setText(QStringLiteral("赞 %1   评论 %2")
                        .arg(item.squareGoodNum.isEmpty() ? QStringLiteral("0") : item.squareGoodNum,
                             item.squareFollowNum.isEmpty() ? QStringLiteral("0") : item.squareFollowNum));
    auto *posted = tagged<QLabel>(box, PostedMark);
    posted->move(posted->x(), countsTop);
    // Set on each call, on or off, since a reused row may still carry the mark of its previous
    // item.
    posted->setVisible(postedMark);
}

FollowCell::FollowCell(const QString &identifier) : ui::TableViewCell(identifier)
{
    setSelectionStyle(SelectionStyle::None);
    QWidget *content = contentView();
    auto *head = new QMXHeadView(QRect(10, 10, 36, 36), content);
    ui::setTag(head, Avatar);
    label(content, Name, QRect(kContentLeft, 8, 160, 18), 14, kNameColor);
    auto *time = label(content, Time, QRect(200, 8, 110, 18), 11, kCaption);
    time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *activity = new MLEmojiLabel(content);
    ui::setTag(activity, Activity);
    activity->setLabelFont(ui::systemFont(15));
    auto *rule = new QWidget(content);
    ui::setTag(rule, Rule);
    rule->setAttribute(Qt::WA_StyledBackground);
    rule->setStyleSheet(QStringLiteral("background:%1;").arg(ui::colors::css(kRule)));

    // The border is the box's own: a type selector would frame every label inside it too.
    auto *box = new QWidget(content);
    ui::setTag(box, Box);
    box->setObjectName(QStringLiteral("followBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#followBox{border:1px solid %1;background:rgb(250,250,250);}").arg(ui::colors::css(kBoxBorder)));
    if (identifier == UserCellName) {
        auto *followed = new QMXHeadView(QRect(8, 8, 44, 44), box);
        ui::setTag(followed, FollowedAvatar);
        label(box, FollowedName, QRect(60, 8, 120, 18), 14, ui::colors::black);
        auto *sex = label(box, SexMark, QRect(0, 9, 16, 16), 12, ui::colors::white);
        sex->setAlignment(Qt::AlignCenter);
        label(box, StockAge, QRect(60, 30, 80, 16), 12, kCaption);
        label(box, StyleTag, QRect(140, 30, 100, 16), 12, kCaption);
        label(box, Counts, QRect(60, 52, 185, 16), 12, kCaption);
        return;
    }
    // Mirrors the choice in cellIdentifier() and the kind that show() passes on; a new row kind
    // has to be added in all three places.
    buildPostBox(box, identifier == ImageCellName ? 2 : identifier == ShareCellName ? 3 : 1);
}

// The item's cellIdentifier() must equal this cell's identifier, as only the parts of that kind
// were built.
void FollowCell::show(const ZizidoZiduraFollowEntity &item)
{
    QWidget *content = contentView();
    tagged<QMXHeadView>(content, Avatar)->showImageViewWithURL(plazacells::safeImageUrl(item.headUrl), item.userId,
                                                              qint64(item.isVip), 2);
    tagged<QLabel>(content, Name)->setText(item.userName);
    tagged<QLabel>(content, Time)->setText(VeDateUtil::dateFormatter(item.createTime));
    auto *activity = tagged<MLEmojiLabel>(content, Activity);
    // A little taller than measured, so that the one-line activity (20 high) is never clipped.
    activity->setGeometry(kContentLeft, kContentTop - 2, kContentWidth, int(item.contentHeight) + 4);
    activity->setEmojiTextWithDictionary(item.componentsDictionary ? std::optional(*item.componentsDictionary)
                                                                   : std::nullopt);
    // Runs down the avatar's centre line (10 + 18 = 28) and ends 6 above the row's bottom: a row
    // of 142 gives 53 + 83 = 136. The bound of 0 prevents a negative height in a very low row.
    ui::viewWithTag(content, Rule)->setGeometry(28, 53, 1, std::max(0, int(item.rowHeight) - 59));
    const int boxTop = kContentTop + int(item.contentHeight) + 5;
    const int boxHeight = std::max(30, int(item.rowHeight) - boxTop - 10);
    QWidget *box = ui::viewWithTag(content, Box);
    box->setGeometry(kContentLeft, boxTop, kContentWidth, boxHeight);

    if (reuseIdentifier() == UserCellName) {
        tagged<QMXHeadView>(box, FollowedAvatar)
            ->showImageViewWithURL(plazacells::safeImageUrl(item.followHeadUrl), item.followUserId,
                                   qint64(item.followUserIsVip), 2);
        auto *name = tagged<QLabel>(box, FollowedName);
        name->setText(item.followUserName);
        name->adjustSize();
        // The name shrinks to its text so that the sex mark can follow it directly. At the limit
        // of 150 the mark starts at 60 + 150 + 5 = 215 and ends at 231, still inside the 255-wide
        // box.
        name->resize(std::min(name->width(), 150), 18);
        auto *sex = tagged<QLabel>(box, SexMark);
        const bool male = item.followUserSex != 0;
        sex->setText(male ? QStringLiteral("♂") : QStringLiteral("♀"));
        sex->setStyleSheet(QStringLiteral("QLabel{border-radius:8px;color:white;background:%1;}")
                               .arg(male ? QStringLiteral("rgb(76,152,255)") : QStringLiteral("rgb(255,120,160)")));
        sex->move(name->x() + name->width() + 5, sex->y());
        tagged<QLabel>(box, StockAge)->setText(QStringLiteral("股龄: %1").arg(stockAgeText(item.followUserGuLingType)));
        tagged<QLabel>(box, StyleTag)->setText(styleText(item.followUserTouZiType));
        tagged<QLabel>(box, Counts)->setText(QStringLiteral("粉丝 %1    关注 %2")
                                                 .arg(item.followAtMyNum.isEmpty() ? QStringLiteral("0") : item.followAtMyNum,
                                                      item.followAtTaNum.isEmpty() ? QStringLiteral("0") : item.followAtTaNum));
        return;
    }
    showPostBox(box, item.squareType == 2 ? 2 : item.squareType == 3 ? 3 : 1, item, boxHeight, item.type == 0);
}

} // namespace followfeed
