#include "friends/NewFriendCells.h"

#include "friends/FriendsPalette.h"
#include "friends/NewFriendRowLayout.h"
#include "platform/Fonts.h"
#include "platform/View.h"
#include "text/MLEmojiLabel.h"
#include "toolkit/PictureCountBadge.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QLabel>
#include <QPushButton>

namespace newfriendcells {

namespace {

QLabel *feedLabel(QWidget *parent, int tag, qreal size, const QColor &colour, const QRect &frame)
{
    auto *label = new QLabel(parent);
    ui::setTag(label, tag);
    label->setFont(ui::systemFont(size));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    label->setGeometry(frame);
    return label;
}

QWidget *block(QWidget *parent, int tag, const QRect &frame, const QColor &background)
{
    auto *w = new QWidget(parent);
    ui::setTag(w, tag);
    w->setGeometry(frame);
    w->setAutoFillBackground(background.alpha() > 0);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, background);
    w->setPalette(p);
    return w;
}

QPushButton *textButton(QWidget *parent, int tag, const QString &title, const QRect &frame, const QColor &colour)
{
    auto *b = new QPushButton(title, parent);
    ui::setTag(b, tag);
    b->setGeometry(frame);
    b->setFont(ui::systemFont(13));
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;color:%1;}"
                                    "QPushButton:checked{color:%2;}")
                         .arg(colour.name(), friends::colors::feedBadge.name()));
    return b;
}

} // namespace

ui::TableViewCell *createPostCell()
{
    using namespace friends::colors;
    auto *cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, PostIdentifier);
    cell->setObjectName(PostIdentifier);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    cell->setSeparatorVisible(false);
    QWidget *content = cell->contentView();

    auto *avatar = new QMXHeadView(QRect(10, 10, 40, 40), content);
    ui::setTag(avatar, Avatar);
    QLabel *name = feedLabel(content, Name, 15, feedName, QRect(ContentLeft, 8, 250, 20));
    name->setFont(ui::systemFont(15, true));

    auto *say = new MLEmojiLabel(content);
    ui::setTag(say, Say);
    say->setGeometry(ContentLeft, SayTop, newfriendrows::SayWidth, newfriendrows::MinSayHeight);

    QWidget *pictures = block(content, Pictures, QRect(ContentLeft, SayTop, 250, PicturesBlockHeight), ui::colors::clear);
    for (int k = 0; k < 3; ++k) {
        const QRect frame(k * (PictureSide + 5), 0, PictureSide, PictureSide);
        auto *picture = new QMXImageAndDownFile(frame, pictures);
        ui::setTag(picture, Picture1 + k);
        auto *button = new QPushButton(pictures);
        ui::setTag(button, PictureButton1 + k);
        button->setGeometry(frame);
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    }
    QLabel *count = feedLabel(pictures, PictureCount, 11, ui::colors::white, QRect(2 * (PictureSide + 5) + 36, 60, 40, 16));
    ui::stylePictureCountBadge(count);

    QWidget *card = block(content, Card, QRect(ContentLeft, SayTop, 250, CardBlockHeight), feedCard);
    auto *logo = new QMXImageAndDownFile(QRect(5, 5, 63, 63), card);
    ui::setTag(logo, CardLogo);
    QLabel *title = feedLabel(card, CardTitle, 14, ui::colors::black, QRect(74, 6, 170, 20));
    title->setFont(ui::systemFont(14, true));
    QLabel *text = feedLabel(card, CardContent, 12, feedCaption, QRect(74, 28, 170, 40));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *cardButton = new QPushButton(card);
    ui::setTag(cardButton, CardButton);
    cardButton->setGeometry(0, 0, 250, CardBlockHeight);
    cardButton->setFlat(true);
    cardButton->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));

    QWidget *bar = block(content, Bar, QRect(0, SayTop + 30, 320, BarHeight), ui::colors::clear);
    feedLabel(bar, Time, 12, feedCaption, QRect(ContentLeft, 4, 110, 20));
    textButton(bar, DeleteButton, QStringLiteral("删除"), QRect(170, 2, 40, 24), feedName);
    QPushButton *good = textButton(bar, GoodButton, QStringLiteral("赞"), QRect(222, 2, 40, 24), feedName);
    good->setCheckable(true);
    textButton(bar, CommentButton, QStringLiteral("评论"), QRect(266, 2, 44, 24), feedName);

    QWidget *goods = block(content, GoodBackground, QRect(BlockLeft, 0, newfriendrows::CommentBlockWidth, 20), feedBlock);
    QLabel *heart = feedLabel(goods, 0, 13, feedName, QRect(12, 4, 20, 18));
    heart->setText(QStringLiteral("♥"));
    auto *goodLine = new MLEmojiLabel(goods);
    ui::setTag(goodLine, GoodLine);
    goodLine->setKeepsLinksWhole(true); // a liker's name never breaks across two lines
    goodLine->setGeometry(34, 5, newfriendrows::GoodWidth, 16);

    block(content, Comments, QRect(BlockLeft, 0, newfriendrows::CommentBlockWidth, 0), feedBlock);
    block(content, BottomLine, QRect(0, 0, 320, 1), feedSeparator);
    return cell;
}

ui::TableViewCell *createHeaderCell()
{
    using namespace friends::colors;
    auto *cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, HeaderIdentifier);
    cell->setObjectName(HeaderIdentifier);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    cell->setSeparatorVisible(false);
    QWidget *content = cell->contentView();
    auto *avatar = new QMXHeadView(QRect(10, 8, 44, 44), content);
    ui::setTag(avatar, HeaderAvatar);
    QLabel *name = feedLabel(content, HeaderName, 15, ui::colors::black, QRect(62, 20, 86, 20));
    name->setFont(ui::systemFont(15, true));
    auto *post = new QPushButton(QStringLiteral("发布动态"), content);
    ui::setTag(post, NewPostButton);
    post->setGeometry(152, 15, 76, 30);
    post->setFont(ui::systemFont(13));
    post->setStyleSheet(QStringLiteral("QPushButton{border:1px solid %1;border-radius:4px;background:white;color:#4c443c;}")
                            .arg(feedNewPostBorder.name()));
    auto *friendsOnly = new QPushButton(QStringLiteral("只看好友"), content);
    ui::setTag(friendsOnly, FriendsOnlyButton);
    friendsOnly->setGeometry(236, 15, 76, 30);
    friendsOnly->setFont(ui::systemFont(13));
    friendsOnly->setStyleSheet(
        QStringLiteral("QPushButton{border:none;border-radius:4px;background:%1;color:white;}").arg(feedHeader.name()));
    auto *badge = new QPushButton(content);
    ui::setTag(badge, Badge);
    badge->setGeometry(40, 2, 22, 16);
    badge->setFont(ui::systemFont(10));
    badge->setStyleSheet(
        QStringLiteral("QPushButton{border:none;border-radius:8px;background:%1;color:white;}").arg(feedBadge.name()));
    auto *line = new QWidget(content);
    line->setGeometry(0, newfriendrows::HeaderRowHeight - 1, 320, 1);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, feedSeparator);
    line->setPalette(p);
    return cell;
}

} // namespace newfriendcells
