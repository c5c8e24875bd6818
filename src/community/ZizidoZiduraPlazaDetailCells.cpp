/*
 * Measures and lays out the rows of a thread: the post at the top and the follows with up to two
 * inline comments. postHeight and followHeight have to run before a row's show, because they store
 * the parsed text and the heights of the parts in the record and show places the parts by them.
 * The constructors build the parts once and give them tags; show finds them by tag and refills
 * them for another record. The sums in the height functions and the frames in show describe the
 * same layout, so a change to one needs the other. Taps leave through the callbacks in Actions,
 * which may be empty.
 */
#include "community/ZizidoZiduraPlazaDetailCells.h"

#include "community/CommunityColors.h"
#include "community/ZizidoZiduraPlazaCells.h"
#include "community/ZizidoZiduraPlazaRecord.h"
#include "core/VeDateUtil.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "text/MLEmojiLabel.h"
#include "toolkit/ElidedLabel.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/PictureCountBadge.h"
#include "toolkit/QMXImageAndDownFile.h"
#include "voice/QMXVoicePlayView.h"

#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <utility>

namespace detailrows {

namespace {

const QColor kBadgeBorder = communitycolors::authorMark;
const QColor kGrey = communitycolors::caption;
const QColor kLine(236, 236, 236);
// Where the texts start under the author line, the follow's row bar and the picture tiles: what
// the height rules leave room for.
constexpr int kTextTop = 46;
// Also contained in the 65 points that followHeight adds to the text.
constexpr int kBarHeight = 18;
constexpr int kRowMargin = 10;       // the follow row's right margin (floor, delete and comment keys)
constexpr int kCommentKeyWidth = 50;
// Also contained in the 153 points that postHeight adds for pictures.
constexpr int kTileHeight = 130;

// Holds the replacement measure, empty by default. The static is made at the first call and handed
// out by reference, so setTextMeasure can swap it in place.
TextMeasure &installed()
{
    static TextMeasure measure;
    return measure;
}

} // namespace

namespace {

// Web links, numbers, #topics# and $stocks$; the program's own mentions only in comments.
std::shared_ptr<const MLEmojiLabelDictionary> pieces(MLEmojiLabel *label, const QString &text, qreal fontSize,
                                                     bool mentions)
{
    // Answers null when the label extracts nothing. The result is shared and const, so copies of a
    // record can use the same pieces.
    std::optional<MLEmojiLabelDictionary> d =
        label->extractEmojiText(text, ui::systemFont(fontSize), true, true, false, false, true, true, mentions);
    return d ? std::make_shared<const MLEmojiLabelDictionary>(std::move(*d)) : nullptr;
}

} // namespace

// The typed pieces of a text and its height at `width` plus 3.
float measured(ZizidoZiduraPlazaRecord &record, const QString &text, qreal width, qreal fontSize, MLEmojiLabel *label,
               bool mentions)
{
    // Stored before either way of measuring, so show has the pieces to display even when a
    // replacement measure gives the height.
    record.componentsDictionary = pieces(label, text, fontSize, mentions);
    // The replacement is rounded in the same way as the label: 19.2 becomes 20, and 23 with the 3
    // points on top.
    if (const TextMeasure &fake = installed())
        return float(std::ceil(fake(text, width, fontSize))) + 3;
    // One label measures texts of size 16 and comments of size 14, so the font has to be set on
    // each call.
    label->setLabelFont(ui::systemFont(fontSize));
    label->setEmojiTextWithDictionary(record.componentsDictionary ? std::optional(*record.componentsDictionary)
                                                                  : std::nullopt);
    // The height of 99999 is as good as unlimited, so the width alone decides where lines break.
    return float(std::ceil(label->sizeThatFits(QSize(int(width), 99999)).height())) + 3;
}

namespace {

// A label of the rows: `l`, made by the caller, placed and set in its size and colour.
QLabel *setUpLabel(QLabel *l, int tag, const QRect &frame, qreal fontSize, const QColor &color)
{
    ui::setTag(l, tag);
    l->setGeometry(frame);
    l->setFont(ui::systemFont(fontSize));
    // Names and texts come from users; as plain text, something like <b> is shown as typed instead
    // of being read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(QStringLiteral("color:%1;").arg(ui::colors::css(color)));
    return l;
}

} // namespace

QLabel *makeLabel(QWidget *parent, int tag, const QRect &frame, qreal fontSize, const QColor &color)
{
    return setUpLabel(new QLabel(parent), tag, frame, fontSize, color);
}

// The parent owns the button. A caller may replace the grey style, as the "more" key of FollowRow
// does.
QPushButton *makeButton(QWidget *parent, int tag, const QRect &frame, const QString &title)
{
    auto *b = new QPushButton(title, parent);
    ui::setTag(b, tag);
    b->setGeometry(frame);
    b->setFont(ui::systemFont(12));
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}")
                         .arg(ui::colors::css(kGrey)));
    return b;
}

MLEmojiLabel *makeText(QWidget *parent, int tag, qreal fontSize, const QColor &color, const Actions &actions)
{
    auto *text = new MLEmojiLabel(parent);
    ui::setTag(text, tag);
    text->setLabelFont(ui::systemFont(fontSize));
    text->setTextColor(color);
    MLEmojiLabelDelegate delegate;
    // The callbacks are copied into the closure, so the label does not depend on the caller's
    // Actions staying alive.
    delegate.didSelectLink = [actions](MLEmojiLabel *label, const QString &link, const QVariantMap &detail) {
        if (actions.link)
            actions.link(label, link, detail);
    };
    text->setEmojiDelegate(text, delegate);
    return text;
}

// Starts hidden; show makes it visible for a record with fileType 1. `height` has to match the
// height that followHeight reserves for the voice.
QMXVoicePlayView *makeVoice(QWidget *parent, int tag, int height)
{
    auto *voice = new QMXVoicePlayView(QRect(0, 0, 60, height), parent);
    ui::setTag(voice, tag);
    voice->setVoiceViewShowType(0);
    voice->setViewHeight(height);
    voice->setViewMinWidth(60);
    voice->setViewMaxWidth(190);
    voice->hide();
    return voice;
}

void showText(MLEmojiLabel *label, const std::shared_ptr<const MLEmojiLabelDictionary> &d)
{
    // No pieces means an explicit empty value, so a reused row does not keep the text of its
    // former record.
    label->setEmojiTextWithDictionary(d ? std::optional(*d) : std::nullopt);
}

namespace {

// One inline comment: its text (a voice comment's line is only its author part, the voice after it) at `top`; answers the text's bottom.
int showComment(QWidget *block, const ZizidoZiduraPlazaRecord &comment, int textTag, int voiceTag, int top,
                float height)
{
    auto *text = tagged<MLEmojiLabel>(block, textTag);
    auto *voice = tagged<QMXVoicePlayView>(block, voiceTag);
    const bool isVoice = comment.fileType == 1;
    showText(text, comment.componentsDictionary);
    // Set in both directions, because the row may have shown the other kind of comment before.
    voice->setVisible(isVoice);
    if (!isVoice) {
        // The width 267 is the one followHeight measured with; another width would break the lines
        // differently from the stored height.
        text->setGeometry(4, top, 267, int(height));
        // bottom() is the last row inside the frame: top 5 and height 23 give 27, not 28. The
        // voice branch subtracts 1 to answer on the same scale.
        return text->geometry().bottom();
    }
    // The author part takes its natural width up to 180, and the player follows it. With a width
    // of 80 the text ends at x = 83 and the player starts at 86.
    const int width = std::min(180, text->sizeThatFits(QSize(267, 25)).width());
    text->setGeometry(4, top, width, 25);
    voice->setVoiceFileUrl(comment.fUrl, comment.voiceLength.toLongLong());
    voice->move(text->geometry().right() + 3, top);
    // Uses the stored height instead of the label's 25, since a second voice comment is stored
    // with 28.
    return top + int(height) - 1;
}

} // namespace

// The author line shared by both rows: avatar (profile), name, badge 5 points after it, time.
void buildAuthor(QWidget *content, int left)
{
    auto *head = new QMXHeadView(QRect(left, 10, 36, 36), content);
    ui::setTag(head, 1);
    makeLabel(content, 2, QRect(left + 44, 10, 150, 18), 14, communitycolors::userName);
    // Made at x = 0; showAuthor moves it behind the name, whose width is not known until then.
    auto *badge = makeLabel(content, 500, QRect(0, 11, 30, 16), 10, kBadgeBorder);
    badge->setText(QStringLiteral("楼主"));
    badge->setAlignment(Qt::AlignCenter);
    // %1 stands here twice and one arg fills both, so text and border share the colour. This sheet
    // replaces the one makeLabel has set.
    badge->setStyleSheet(QStringLiteral("QLabel{color:%1;border:1px solid %1;border-radius:4px;}").arg(ui::colors::css(kBadgeBorder)));
    makeLabel(content, 4, QRect(left + 44, 28, 150, 14), 11, kGrey);
}

void showAuthor(QWidget *content, const ZizidoZiduraPlazaRecord &record, bool badge)
{
    const UserInfo user = record.createUserInfo();
    tagged<QMXHeadView>(content, 1)->showImageViewWithUserInfo(&user, 2);
    auto *name = tagged<QLabel>(content, 2);
    name->setText(record.userName);
    // The name is fitted to its text, up to 180 points, and the badge is placed from the new
    // width. A text of 60 gives a label of 62; at x = 54 the badge then starts at 54 + 62 + 5 =
    // 121.
    const int width = std::min(1000, name->fontMetrics().horizontalAdvance(record.userName) + 2);
    name->resize(std::min(width, 180), name->height());
    auto *mark = tagged<QLabel>(content, 500);
    mark->move(name->x() + name->width() + 5, mark->y());
    mark->setVisible(badge);
    tagged<QLabel>(content, 4)->setText(VeDateUtil::dateFormatter(record.createTime));
}

// Answers the former measure, so the caller can put it back; an empty one returns to measuring
// with the label. Heights already stored in records are not computed again.
TextMeasure setTextMeasure(TextMeasure measure) { return std::exchange(installed(), std::move(measure)); }

// The strip has three places, so further pictures show up only in the count badge.
int tileCount(const ZizidoZiduraPlazaRecord &record)
{
    return int(std::min<qsizetype>(3, record.imageMaxUrlArray.size()));
}

float postHeight(ZizidoZiduraPlazaRecord &record, bool isMine, MLEmojiLabel *label)
{
    // 0 means not computed yet. Whoever changes something that affects the height has to set
    // rowHeight back to 0, as the like action does.
    if (record.rowHeight != 0)
        return record.rowHeight;
    record.isShowBtnDel = isMine;
    // Kept apart from rowHeight, so a new row height does not need a new text measurement. 300
    // wide at size 16 has to match the text part of PostRow.
    if (record.contentHeight == 0)
        record.contentHeight = measured(record, record.say, 300, 16, label);
    float h = record.contentHeight + 30;
    if (record.typeIndex == 3) {
        const QFont bold = ui::systemFont(13, true);
        const QRect fit = QFontMetrics(bold).boundingRect(QRect(0, 0, 215, 1000), Qt::TextWordWrap, record.shareContent);
        // Two points of room, and at most 44 in all: a text of 32 gives 34, a text of 60 gives 44.
        record.shareContentHeight = std::min(double(fit.height() + 2), 44.0);
        // With the cap of 44 the sum reaches 115 at most, so the 125 decides.
        h += float(std::max(record.shareContentHeight + 71, 125.0));
    } else {
        // For a text of 40 with pictures: the text ends at 46 + 40 = 86, the tiles run from 91 to
        // 221, and 40 + 30 + 153 = 223 leaves 2 points under them.
        h += record.isShowPictureView ? 153 : 45;
    }
    // Room for the like strip. In the example with pictures it runs from 230 to 264 and the row
    // grows from 223 to 266.
    if (!record.goodNames.isEmpty())
        h += 43;
    record.rowHeight = h;
    return h;
}

float followHeight(ZizidoZiduraPlazaRecord &record, bool mayDelete, MLEmojiLabel *label)
{
    if (record.rowHeight != 0)
        return record.rowHeight;
    record.isShowBtnDel = mayDelete;
    // A voice follow takes the 30 points of its player and needs no pieces; a text is measured at
    // the width of 235 that FollowRow gives it.
    if (record.contentHeight == 0)
        record.contentHeight = record.fileType == 1 ? 30 : measured(record, record.say, 235, 16, label);
    // 46 points above the text, 18 for the bar with the comment key and 1 to spare.
    float h = record.contentHeight + 65;
    // The count and the loaded comments are separate values, so both are tested. FollowRow::show
    // makes the same test; if the two differed, the block would lack room or leave a gap.
    if (record.followNum > 0 && !record.commentArray.isEmpty()) {
        // Assigned, not added to, so computing the row again does not pile up heights.
        record.commentViewHeight = 10;
        h += 15;
        ZizidoZiduraPlazaRecord &first = record.commentArray[0];
        // A voice comment is measured as well, because its author part needs the pieces; just the
        // height is then replaced by a fixed one.
        const float firstHeight = measured(first, first.htmlSay, 267, 14, label, true);
        if (first.fileType == 1) {
            record.firstCommentHeight = 25;
            h += 3;
        } else {
            record.firstCommentHeight = firstHeight;
        }
        record.commentViewHeight += record.firstCommentHeight + 10;
        if (record.followNum > 1 && record.commentArray.size() > 1) {
            ZizidoZiduraPlazaRecord &second = record.commentArray[1];
            const float secondHeight = measured(second, second.htmlSay, 267, 14, label, true);
            // The 28 points are the 25 of the player and 3 more; for the first comment those 3 go
            // to the row instead.
            record.secondCommentHeight = second.fileType == 1 ? 28 : secondHeight;
            record.commentViewHeight += record.secondCommentHeight + 15;
        }
        // Room for the "more" key. With two text comments of 23 points, the block is 10 + 23 + 10
        // + 23 + 15 + 23 = 104 high, and in show the key ends at 103.
        if (record.followNum > 2 && record.commentArray.size() > 1)
            record.commentViewHeight += 23;
        h += record.commentViewHeight;
    }
    record.rowHeight = h;
    return h;
}

PostRow::PostRow(const Actions &actions) : ui::TableViewCell(HeaderCellName)
{
    setSelectionStyle(SelectionStyle::None);
    QWidget *content = contentView();
    buildAuthor(content, 10);
    makeText(content, 5, 16, ui::colors::black, actions);
    // Later children lie above earlier ones: the background comes first and the button last, so
    // the button receives taps on the whole card.
    auto *card = new QWidget(content);
    ui::setTag(card, 20);
    auto *cardBackground = new QLabel(card);
    ui::setTag(cardBackground, 24);
    cardBackground->setStyleSheet(QStringLiteral("background:rgb(242,242,242);"));
    auto *icon = new QMXImageAndDownFile(card);
    ui::setTag(icon, 21);
    icon->setGeometry(8, 8, 52, 52);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    makeLabel(card, 22, QRect(68, 8, 220, 18), 14, ui::colors::black);
    auto *summary = makeLabel(card, 23, QRect(68, 23, 215, 44), 13, kGrey);
    summary->setWordWrap(true);
    summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *open = new QPushButton(card);
    ui::setTag(open, 25);
    open->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"
                                       "QPushButton:pressed{background:rgba(77,77,77,128);}"));
    // The button is also the context object, so the connection ends with it. The closure has its
    // own copy of the callbacks and tests the one it needs before the call.
    QObject::connect(open, &QPushButton::clicked, open, [open, actions] { if (actions.share) actions.share(open); });
    auto *pictures = new QWidget(content);
    ui::setTag(pictures, 6);
    for (int i = 0; i < 3; ++i) {
        auto *tile = new QMXImageAndDownFile(pictures);
        ui::setTag(tile, 7 + i);
        // Three tiles of 95 at steps of 100 end at 295, inside the strip's 300.
        tile->setGeometry(i * 100, 0, 95, kTileHeight);
        tile->setAttribute(Qt::WA_TransparentForMouseEvents);
        // An invisible button over the tile takes the tap and passes the picture's index on.
        auto *target = new QPushButton(pictures);
        ui::setTag(target, 8180 + i);
        target->setGeometry(i * 100, 0, 95, kTileHeight);
        target->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
        QObject::connect(target, &QPushButton::clicked, target, [target, actions, i] {
            if (actions.picture)
                actions.picture(target, i);
        });
    }
    // Made after the tiles, so it lies on top of them, at the lower right of the third.
    auto *count = makeLabel(pictures, 10, QRect(240, kTileHeight - 24, 50, 18), 11, ui::colors::white);
    ui::stylePictureCountBadge(count);
    auto *likes = new QWidget(content);
    ui::setTag(likes, 510);
    likes->setStyleSheet(QStringLiteral("background:rgb(247,247,247);"));
    makeLabel(likes, 15, QRect(8, 8, 18, 18), 14, communitycolors::likersHeart)->setText(QStringLiteral("♥"));
    // The likers' names, as many as fit, then "…".
    setUpLabel(new ElidedLabel(likes), 511, QRect(30, 8, 220, 18), 13, communitycolors::userName);
    makeLabel(likes, 513, QRect(255, 8, 40, 18), 13, kGrey)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Made last, so a tap anywhere on the strip reaches it and not the labels under it.
    auto *likers = new QPushButton(likes);
    ui::setTag(likers, 512);
    likers->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    QObject::connect(likers, &QPushButton::clicked, likers, [likers, actions] { if (actions.likers) actions.likers(likers); });
    auto *remove = makeButton(content, 502, QRect(262, 10, 48, 20), QStringLiteral("删除"));
    QObject::connect(remove, &QPushButton::clicked, remove, [remove, actions] { if (actions.remove) actions.remove(remove); });
    // Has the same place as the delete key; show makes exactly one of the two visible.
    auto *report = makeButton(content, 179, QRect(262, 10, 48, 20), QStringLiteral("举报"));
    QObject::connect(report, &QPushButton::clicked, report, [report, actions] { if (actions.report) actions.report(report); });
}

// Relies on postHeight for contentHeight, the pieces, shareContentHeight and isShowBtnDel.
void PostRow::show(const ZizidoZiduraPlazaRecord &record)
{
    QWidget *content = contentView();
    showAuthor(content, record, true);
    ui::viewWithTag(content, 502)->setVisible(record.isShowBtnDel);
    ui::viewWithTag(content, 179)->setVisible(!record.isShowBtnDel);
    auto *text = tagged<MLEmojiLabel>(content, 5);
    text->setGeometry(10, kTextTop, 300, int(record.contentHeight));
    showText(text, record.componentsDictionary);
    // The y right below the text, for example 86 for a text of 40. The parts that follow are
    // placed from `bottom`, which moves down as the card or the pictures are added.
    int bottom = kTextTop + int(record.contentHeight);
    QWidget *card = ui::viewWithTag(content, 20);
    QWidget *pictures = ui::viewWithTag(content, 6);
    card->setVisible(record.typeIndex == 3);
    // The card takes precedence: a record of type 3 shows no pictures even if isShowPictureView is
    // set, just as postHeight counts it.
    pictures->setVisible(record.typeIndex != 3 && record.isShowPictureView);
    if (record.typeIndex == 3) {
        // 68 at least, which holds the icon with 8 points above and below. The tallest summary,
        // 44, gives 69.
        const int h = int(std::max(record.shareContentHeight + 25, 68.0));
        card->setGeometry(10, bottom + 5, 300, h);
        ui::viewWithTag(card, 24)->setGeometry(0, 0, 300, h);
        ui::viewWithTag(card, 25)->setGeometry(0, 0, 300, h);
        tagged<QMXImageAndDownFile>(card, 21)->showImageViewWithURL(plazacells::safeImageUrl(record.shareIcon));
        auto *title = tagged<QLabel>(card, 22);
        title->setText(record.shareTitle);
        auto *summary = tagged<QLabel>(card, 23);
        summary->setText(record.shareContent);
        // The title's last row is 25, so the summary starts at 22 and with its 44 points ends at
        // 66, inside the card of 69.
        summary->setGeometry(68, title->geometry().bottom() - 3, 215, int(std::ceil(record.shareContentHeight)));
        bottom = card->geometry().bottom();
    } else if (record.isShowPictureView) {
        pictures->setGeometry(10, bottom + 5, 300, kTileHeight);
        const int n = tileCount(record);
        // Goes through all three places, not just the used ones, so tiles left from a former
        // record are hidden.
        for (int i = 0; i < 3; ++i) {
            auto *tile = tagged<QMXImageAndDownFile>(pictures, 7 + i);
            tile->setVisible(i < n);
            ui::viewWithTag(pictures, 8180 + i)->setVisible(i < n);
            if (i < n)
                tile->showImageViewWithURL(plazacells::safeImageUrl(record.imageMaxUrlArray.at(i)));
        }
        auto *count = tagged<QLabel>(pictures, 10);
        // n is capped at 3, so the badge shows from three pictures on.
        count->setVisible(n >= 3);
        count->setText(QStringLiteral("共%1张").arg(record.imageMinUrlArray.size()));
        bottom = pictures->geometry().bottom();
    }
    QWidget *likes = ui::viewWithTag(content, 510);
    likes->setVisible(!record.goodNames.isEmpty());
    likes->setGeometry(10, bottom + 10, 300, 34);
    tagged<QLabel>(likes, 511)->setText(record.goodNames);
    tagged<QLabel>(likes, 513)->setText(QString::number(record.goodNum));
    ui::viewWithTag(likes, 512)->setGeometry(0, 0, 300, 34);
}

FollowRow::FollowRow(const Actions &actions) : ui::TableViewCell(CommentCellName)
{
    QWidget *content = contentView();
    auto *floor = makeLabel(content, 501, QRect(262, 10, 48, 18), 12, kGrey);
    floor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    buildAuthor(content, 10);
    auto *remove = makeButton(content, 502, QRect(262, 30, 48, 18), QStringLiteral("删除"));
    QObject::connect(remove, &QPushButton::clicked, remove, [remove, actions] { if (actions.remove) actions.remove(remove); });
    makeText(content, 5, 16, ui::colors::black, actions);
    makeVoice(content, 655, 30);
    auto *bar = new QWidget(content);
    ui::setTag(bar, 99);
    auto *comment = makeButton(bar, 91, QRect(0, 0, kCommentKeyWidth, kBarHeight), QStringLiteral("评论"));
    QObject::connect(comment, &QPushButton::clicked, comment, [comment, actions] { if (actions.comment) actions.comment(comment); });
    auto *block = new QWidget(content);
    ui::setTag(block, 510);
    block->setAttribute(Qt::WA_StyledBackground);
    // Only the block itself: a sheet without a selector would paint over the voice views' keys.
    block->setObjectName(QStringLiteral("commentBlock"));
    block->setStyleSheet(QStringLiteral("QWidget#commentBlock{background:rgb(245,245,245);}"));
    // The parts of the two comments are text, voice and time, with the tags 514, 656, 515 and 517,
    // 657, 518. Their places depend on the record and are set in show.
    makeText(block, 514, 14, kGrey, actions);
    makeVoice(block, 656, 25);
    makeLabel(block, 515, QRect(), 10, kGrey);
    auto *separator = new QWidget(block);
    ui::setTag(separator, 516);
    separator->setAttribute(Qt::WA_StyledBackground);
    separator->setStyleSheet(QStringLiteral("background:%1;").arg(ui::colors::css(kLine)));
    makeText(block, 517, 14, kGrey, actions);
    makeVoice(block, 657, 25);
    makeLabel(block, 518, QRect(), 10, kGrey);
    auto *more = makeButton(block, 513, QRect(), QString());
    more->setStyleSheet(QStringLiteral("QPushButton{color:rgb(76,152,255);background:transparent;border:none;text-align:left;}"));
    QObject::connect(more, &QPushButton::clicked, more, [more, actions] { if (actions.more) actions.more(more); });
}

// Relies on followHeight for the heights and pieces of the follow and of its comments.
// `isLandlord` decides about the author badge.
void FollowRow::show(const ZizidoZiduraPlazaRecord &record, bool isLandlord)
{
    QWidget *content = contentView();
    tagged<QLabel>(content, 501)->setText(QStringLiteral("%1楼").arg(record.floor));
    showAuthor(content, record, isLandlord);
    ui::viewWithTag(content, 502)->setVisible(record.isShowBtnDel);
    auto *text = tagged<MLEmojiLabel>(content, 5);
    text->setGeometry(54, kTextTop, 235, int(std::ceil(record.contentHeight)));
    // A voice follow shows no text (its player takes the place).
    auto *voice = tagged<QMXVoicePlayView>(content, 655);
    voice->setVisible(record.fileType == 1);
    if (record.fileType == 1) {
        // The text label is reused and would otherwise still show the words of a former text
        // follow beside the player.
        text->setEmojiTextWithDictionary(std::nullopt);
        voice->move(54, kTextTop);
        voice->setVoiceFileUrl(record.fUrl, record.voiceLength.toLongLong());
    } else {
        showText(text, record.componentsDictionary);
    }
    const int barTop = kTextTop + int(std::ceil(record.contentHeight));
    // The bar lies right under the text, and its comment key ends 10 points inside the row's
    // right edge, in line with the floor and the delete key above it.
    QWidget *bar = ui::viewWithTag(content, 99);
    // With a window of 320 the bar is 320 - 54 - 10 = 256 wide and the key starts at 206, so it
    // ends at 54 + 256 = 310, like the floor label at 262 + 48.
    const int rowWidth = ui::Window::mainScreenBounds().width();
    bar->setGeometry(54, barTop, rowWidth - 54 - kRowMargin, kBarHeight);
    ui::viewWithTag(bar, 91)->setGeometry(bar->width() - kCommentKeyWidth, 0, kCommentKeyWidth, kBarHeight);
    QWidget *block = ui::viewWithTag(content, 510);
    const bool comments = record.followNum > 0 && !record.commentArray.isEmpty();
    block->setVisible(comments);
    if (!comments)
        return;
    // For a text of 30 the block starts at 46 + 30 + 18 + 6 = 100. With a first comment of 23 it
    // is 43 high and ends at 143, in a row of 153.
    block->setGeometry(40, barTop + kBarHeight + 6, 275, int(record.commentViewHeight));
    const ZizidoZiduraPlazaRecord &first = record.commentArray.at(0);
    const int firstBottom = showComment(block, first, 514, 656, 5, record.firstCommentHeight);
    auto *firstTime = tagged<QLabel>(block, 515);
    firstTime->setGeometry(4, firstBottom + 1, 200, 12);
    firstTime->setText(VeDateUtil::dateFormatter(first.createTime));
    // Everything further down hangs on `last`: with a first comment of 23 the time's last row is
    // 39, the separator lies at 43 and the second comment starts at 47.
    int last = firstTime->geometry().bottom();
    const bool two = record.followNum > 1 && record.commentArray.size() > 1;
    for (int tag : {516, 517, 518})
        ui::viewWithTag(block, tag)->setVisible(two);
    // Not in the list above, because with two comments showComment decides by the kind of the
    // second. Here a player left from a former record has to go.
    if (!two)
        ui::viewWithTag(block, 657)->hide();
    if (two) {
        const ZizidoZiduraPlazaRecord &second = record.commentArray.at(1);
        ui::viewWithTag(block, 516)->setGeometry(4, last + 4, 267, 1);
        const int secondBottom = showComment(block, second, 517, 657, last + 8, record.secondCommentHeight);
        auto *secondTime = tagged<QLabel>(block, 518);
        secondTime->setGeometry(4, secondBottom + 1, 200, 12);
        secondTime->setText(VeDateUtil::dateFormatter(second.createTime));
        last = secondTime->geometry().bottom();
    }
    auto *more = tagged<QPushButton>(block, 513);
    // The same test that made followHeight reserve the 23 points for this key.
    const bool showMore = record.followNum > 2 && record.commentArray.size() > 1;
    more->setVisible(showMore);
    more->setGeometry(4, last + 2, 200, 20);
    // Two comments are already visible, so a count of 5 reads as 3 more.
    more->setText(QStringLiteral("更多%1条回复").arg(record.followNum - 2));
}

} // namespace detailrows
