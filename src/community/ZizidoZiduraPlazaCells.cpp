/*
 * Builds the post card and the top-post row once per cell, then refills them for each record. The
 * constructors create the subviews and give them number tags; show finds them by those tags, so a
 * number and its widget type must agree in both places. PostCell::show stacks the card downwards
 * from the record's measured text height: text, then share card or pictures, then the bottom bar.
 * As cells are reused, show sets visibility in both directions and moves whatever depends on the
 * content.
 */
#include "community/ZizidoZiduraPlazaCells.h"

#include "community/CommunityColors.h"
#include "community/ZizidoZiduraPlazaRecord.h"
#include "core/VeDateUtil.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "text/MLEmojiLabel.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/PictureCountBadge.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QUrl>

namespace plazacells {

namespace {

constexpr int kButtonSize = 20;
constexpr int kPicture = 80;
constexpr int kPictureGap = 5;

// The like (a heart, filled when the user likes the post) and comment (a speech bubble) marks,
// drawn at twice their size for sharp edges.
QIcon drawActionIcon(bool heart, const QColor &line)
{
    // The pixmap has 40 by 40 pixels at a ratio of 2, so the path coordinates below run from 0 to
    // 20.
    const auto draw = [&](bool filled) {
        QPixmap pixmap(kButtonSize * 2, kButtonSize * 2);
        pixmap.setDevicePixelRatio(2);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        if (heart) {
            path.moveTo(10, 16.5);
            path.cubicTo(2, 11, 2.5, 4, 6.5, 4);
            path.cubicTo(8.5, 4, 9.5, 5.5, 10, 6.5);
            path.cubicTo(10.5, 5.5, 11.5, 4, 13.5, 4);
            path.cubicTo(17.5, 4, 18, 11, 10, 16.5);
        } else {
            path.addRoundedRect(QRectF(3, 4, 14, 10), 3, 3);
            path.moveTo(6, 14);
            path.lineTo(5.5, 17.5);
            path.lineTo(9.5, 14);
        }
        p.setPen(QPen(filled ? communitycolors::liked : line, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(filled ? communitycolors::liked : Qt::transparent);
        // simplified merges the bubble with its tail, so no line is drawn where they overlap.
        p.drawPath(path.simplified());
        return pixmap;
    };
    QIcon icon;
    icon.addPixmap(draw(false), QIcon::Normal, QIcon::Off);
    // The On picture is filled for the heart only; the comment mark looks the same in both states.
    icon.addPixmap(draw(heart), QIcon::Normal, QIcon::On);
    return icon;
}

// Drawn once per mark and colour: cells are refilled on every scroll step.
QIcon actionIcon(bool heart, const QColor &line)
{
    static QHash<QPair<bool, QRgb>, QIcon> drawn;
    // The colour is part of the key because the outline is drawn in it; cards with another caption
    // colour get their own icon.
    const QPair<bool, QRgb> key(heart, line.rgba());
    auto it = drawn.constFind(key);
    if (it == drawn.cend())
        it = drawn.insert(key, drawActionIcon(heart, line));
    return *it;
}

QLabel *label(QWidget *parent, int tag, const QRect &frame, double fontSize)
{
    auto *l = new QLabel(parent);
    ui::setTag(l, tag);
    l->setGeometry(frame);
    l->setFont(ui::systemFont(fontSize));
    return l;
}

// The cast is unchecked: T must be the type that the constructor gave this tag, or the behaviour
// is undefined.
template <typename T> T *tagged(QWidget *root, int tag) { return static_cast<T *>(ui::viewWithTag(root, tag)); }

// The card's count labels are as wide as their text in the system font of size 14, plus 5.
int countWidth(const QString &text)
{
    // The font must stay the one given to labels 88 and 90, or counts are cut off. A text 12 wide
    // gives a label of 17.
    return QFontMetrics(ui::systemFont(14)).boundingRect(QRect(0, 0, 1000, 16), 0, text).width() + 5;
}

// A negative count is shown as 0.
QString shownCount(int n) { return QString::number(std::max(0, n)); }

} // namespace

// Lets only http and https addresses through, in whatever case the scheme is written, and returns
// them unchanged. A local path, a "file:" or "data:" address or a text without a scheme becomes an
// empty string.
QString safeImageUrl(const QString &url)
{
    const QString scheme = QUrl(url).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ? url : QString();
}

// Either callback may be empty. Each is called with the button tapped, from which the receiver can
// tell which card it belongs to.
PostCell::PostCell(const QString &identifier, std::function<void(QWidget *)> like,
                   std::function<void(QWidget *)> comment)
    : ui::TableViewCell(identifier)
{
    setSelectionStyle(SelectionStyle::Gray);
    QWidget *content = contentView();
    auto *head = new QMXHeadView(QRect(10, 8, 36, 36), content);
    ui::setTag(head, 1);
    label(content, 2, QRect(kTextLeft, 6, kTextWidth, 20), 14);

    auto *text = new MLEmojiLabel(content);
    ui::setTag(text, 5);
    // Mouse events go past the label to the cell, so a tap on the text counts as a tap on the row.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    text->setLabelFont(ui::systemFont(15));
    text->setGeometry(kTextLeft, kTextTop, kTextWidth, 20);

    auto *share = new QWidget(content);
    ui::setTag(share, 20);
    share->setGeometry(kTextLeft, 0, kTextWidth, kShareCardHeight);
    // A plain QWidget paints its palette's Window colour only with this switched on.
    share->setAutoFillBackground(true);
    QPalette shareColours = share->palette();
    shareColours.setColor(QPalette::Window, communitycolors::shareCard);
    share->setPalette(shareColours);
    auto *icon = new QMXImageAndDownFile(QRect(8, 9, 50, 50), share);
    ui::setTag(icon, 21);
    // The 74 is the left edge of 66 plus a right margin of 8.
    QLabel *title = label(share, 22, QRect(66, 8, kTextWidth - 74, 18), 14);
    ui::setTextColor(title, ui::colors::black);
    QLabel *summary = label(share, 23, QRect(66, 28, kTextWidth - 74, 34), 12);
    summary->setWordWrap(true);
    summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::setTextColor(summary, ui::colors::textSecondary);

    auto *strip = new QWidget(content);
    ui::setTag(strip, 6);
    strip->setGeometry(kTextLeft, 0, kTextWidth, kPictureStripHeight);
    // The pictures start at 0, 85 and 170 and carry the tags 7, 8 and 9, which show reaches by the
    // same sum.
    for (int i = 0; i < 3; ++i) {
        auto *picture = new QMXImageAndDownFile(QRect(i * (kPicture + kPictureGap), 0, kPicture, kPicture), strip);
        ui::setTag(picture, 7 + i);
    }
    // Placed at x 206 and y 60, 42 by 18, the badge ends 2 short of the third picture's right and
    // bottom edges. It is created after the pictures so that it lies on top of them.
    QLabel *count = label(strip, 10, QRect(2 * (kPicture + kPictureGap) + kPicture - 44, kPicture - 20, 42, 18), 11);
    ui::stylePictureCountBadge(count);

    auto *bar = new QWidget(content);
    ui::setTag(bar, 99);
    bar->setGeometry(0, 0, ui::metrics::screenWidth, kBottomBarHeight);
    label(bar, 4, QRect(kTextLeft, 6, 140, 18), 11);
    auto *likeButton = new QPushButton(bar);
    ui::setTag(likeButton, 89);
    auto *commentButton = new QPushButton(bar);
    ui::setTag(commentButton, 91);
    for (QPushButton *b : {likeButton, commentButton}) {
        b->setFlat(true);
        b->setCheckable(b == likeButton);
        b->setIconSize(QSize(kButtonSize, kButtonSize));
        b->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
        b->setGeometry(0, 5, kButtonSize, kButtonSize);
    }
    // Qt has already toggled the checkable button when clicked arrives, so the first step turns it
    // back. setChecked does not emit clicked, hence the handler does not call itself. The filled
    // heart appears when show runs with isGood set.
    QObject::connect(likeButton, &QPushButton::clicked, likeButton, [likeButton, like] {
        // The state follows the server's answer, not the tap.
        likeButton->setChecked(!likeButton->isChecked());
        if (like)
            like(likeButton);
    });
    QObject::connect(commentButton, &QPushButton::clicked, commentButton, [commentButton, comment] {
        if (comment)
            comment(commentButton);
    });
    // Both counts start at x 0; show places them once their texts are known.
    label(bar, 88, QRect(0, 6, 20, 18), 14);
    label(bar, 90, QRect(0, 6, 20, 18), 14);
}

void PostCell::show(const ZizidoZiduraPlazaRecord &record, const QString &tagStr, qint64 plazaType,
                    const CardColors &colors, int avatarShowType)
{
    setBackgroundColor(colors.background);
    QWidget *content = contentView();
    tagged<QMXHeadView>(content, 1)->showImageViewWithURL(safeImageUrl(record.headUrl), QString::number(record.userId),
                                                         record.userLevel, avatarShowType);
    auto *name = tagged<QLabel>(content, 2);
    name->setText(record.userName);
    ui::setTextColor(name, colors.text);

    auto *time = tagged<QLabel>(content, 4);
    // The type picks the time shown: 0 the favourite time, 1 the last update, 2 the creation.
    const QString when = plazaType == 0 ? record.favoriteTime : plazaType == 1 ? record.updateTime
                       : plazaType == 2 ? record.createTime : QString();
    if (plazaType >= 0 && plazaType <= 2)
        time->setText(QStringLiteral("%1%2").arg(tagStr, VeDateUtil::dateFormatter(when)));
    ui::setTextColor(time, colors.caption);

    auto *text = tagged<MLEmojiLabel>(content, 5);
    text->setTextColor(colors.text);
    text->setCommonLinkColor(colors.link);
    text->setEmojiTextWithDictionary(record.componentsDictionary ? std::optional(*record.componentsDictionary)
                                                                 : std::nullopt);
    text->setGeometry(kTextLeft, kTextTop, kTextWidth, int(record.contentHeight));

    QWidget *share = tagged<QWidget>(content, 20);
    QWidget *strip = tagged<QWidget>(content, 6);
    share->setHidden(record.typeIndex != 3);
    strip->setHidden(!record.isShowPictureView);
    // With a text height of 40, an attachment starts at kTextTop + 45. The bar starts at kTextTop
    // + 40 without one, and directly below the attachment with one. The height is cut to an int
    // exactly as for the label, so the parts meet.
    const int attachmentTop = kTextTop + int(record.contentHeight) + 5;
    int barTop = kTextTop + int(record.contentHeight);
    if (record.typeIndex == 3) {
        tagged<QMXImageAndDownFile>(share, 21)->showImageViewWithURL(safeImageUrl(record.shareIcon));
        tagged<QLabel>(share, 22)->setText(record.shareTitle);
        tagged<QLabel>(share, 23)->setText(record.shareContent);
        share->move(kTextLeft, attachmentTop);
        barTop = attachmentTop + kShareCardHeight;
    }
    if (record.isShowPictureView) {
        strip->move(kTextLeft, attachmentTop);
        tagged<QLabel>(strip, 10)->setText(QStringLiteral("共%1张").arg(record.imageMinUrlArray.size()));
        // The slots follow the size of imageMaxUrlArray, the badge text that of imageMinUrlArray.
        // With five addresses in each, three pictures show under "共5张"; with two, the third slot
        // and the badge are hidden.
        const qsizetype shown = record.imageMaxUrlArray.size();
        for (int i = 0; i < 3; ++i) {
            auto *picture = tagged<QMXImageAndDownFile>(strip, 7 + i);
            picture->setHidden(i >= shown);
            if (i < shown)
                picture->showImageViewWithURL(safeImageUrl(record.imageMaxUrlArray.at(i)));
        }
        tagged<QLabel>(strip, 10)->setHidden(shown < 3);
        // A share card has already set the bar's place, which pictures in the same record leave
        // alone.
        if (record.typeIndex != 3)
            barTop = attachmentTop + kPictureStripHeight;
    }

    QWidget *bar = tagged<QWidget>(content, 99);
    bar->move(0, barTop);
    auto *follows = tagged<QLabel>(bar, 90);
    auto *likes = tagged<QLabel>(bar, 88);
    auto *likeButton = tagged<QPushButton>(bar, 89);
    auto *commentButton = tagged<QPushButton>(bar, 91);
    follows->setText(shownCount(record.followNum));
    likes->setText(shownCount(record.goodNum));
    for (QLabel *count : {follows, likes})
        ui::setTextColor(count, colors.caption);
    // Selects the filled or the outlined heart. Being set from code it emits no clicked signal, so
    // refilling a card never sends a like.
    likeButton->setChecked(record.isGood);
    likeButton->setIcon(actionIcon(true, colors.caption));
    commentButton->setIcon(actionIcon(false, colors.caption));
    // The row is laid out from the right edge leftwards, each step using the position before it,
    // so the texts must be set first. With R as the right edge and both counts 17 wide, the
    // comment count starts at R - 17, its button at R - 39, the like count at R - 61 and the heart
    // at R - 83.
    follows->setGeometry(kActionRowRight - countWidth(follows->text()), follows->y(), countWidth(follows->text()),
                         follows->height());
    commentButton->move(follows->x() - 2 - commentButton->width(), commentButton->y());
    likes->setGeometry(commentButton->x() - 5 - countWidth(likes->text()), likes->y(), countWidth(likes->text()),
                       likes->height());
    likeButton->move(likes->x() - 2 - likeButton->width(), likeButton->y());
}

TopCell::TopCell() : ui::TableViewCell(TopCellName)
{
    setSelectionStyle(SelectionStyle::Gray);
    QWidget *content = contentView();
    auto *background = new QWidget(content);
    // Created first so that the frame lies beneath the title and time.
    ui::setTag(background, 1);
    background->setObjectName(QStringLiteral("plazaTopBackground"));
    background->setGeometry(8, 4, ui::metrics::screenWidth - 16, kTopRowHeight - 8);
    // Lets the plain widget draw the border from its style sheet; the name selector below ties the
    // rule to this widget.
    background->setAttribute(Qt::WA_StyledBackground);
    background->setStyleSheet(QStringLiteral("#plazaTopBackground { border: 1px solid %1; border-radius: 4px; }")
                                  .arg(communitycolors::topBorder.name()));
    auto *title = new MLEmojiLabel(content);
    ui::setTag(title, 2);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    title->setLabelFont(ui::systemFont(14));
    title->setTextColor(communitycolors::topText);
    title->setNumberOfLines(1);
    title->setTruncatesTail(true); // a long title ends in "…" rather than simply stopping
    // The title ends at 222, 4 before the time column, which is fixed at 80 wide and aligned
    // right.
    title->setGeometry(16, 11, 206, 20);
    auto *time = label(content, 3, QRect(226, 12, 80, 18), 11);
    time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui::setTextColor(time, communitycolors::topText);
}

void TopCell::show(const ZizidoZiduraPlazaRecord &record)
{
    QWidget *content = contentView();
    // A record without prepared components passes nullopt, so the missing dictionary is never
    // dereferenced.
    tagged<MLEmojiLabel>(content, 2)->setEmojiTextWithDictionary(
        record.componentsDictionary ? std::optional(*record.componentsDictionary) : std::nullopt);
    tagged<QLabel>(content, 3)->setText(VeDateUtil::dateFormatter(record.updateTime));
}

} // namespace plazacells
