/*
 * Builds the row of a suggested friend in one of two layouts and fills it from the matching kind
 * of user. The constructor places the views and tags them; the fill overloads find them again by
 * tag and replace their contents, so a cell can be reused for another person. Both layouts share
 * the tags, LabelTag being the source badge in one and the impression text in the other, so a cell
 * must be filled with the overload of its own kind.
 */
#include "friends/AddFriendRowCell.h"

#include "friends/FriendsPalette.h"
#include "friends/KnowUser.h"
#include "friends/TagItem.h"
#include "friends/TaggedLabel.h"
#include "platform/Fonts.h"
#include "platform/View.h"
#include "toolkit/ElidedLabel.h"
#include "toolkit/QMXHeadView.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

namespace {

QLabel *rowLabel(QWidget *parent, int tag, int size, const QColor &color, const QRect &frame)
{
    return friends::taggedPlainLabel(parent, tag, size, color, frame);
}

template <class T>
T *rowTagged(QWidget *root, int tag)
{
    // Null when no view has the tag or it is of another class, which is why the fill methods test
    // each result.
    return qobject_cast<T *>(ui::viewWithTag(root, tag));
}

} // namespace

AddFriendRowCell::AddFriendRowCell(Kind kind, const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCell::Style::Default, reuseIdentifier), m_kind(kind)
{
    setObjectName(QStringLiteral("AddFriendRowCell"));
    QWidget *content = contentView();
    // In the know row the avatar is centred: 8 + 49 + 8 = 65, its height.
    const int top = kind == Kind::Know ? 8 : 10;
    auto *avatar = new QMXHeadView(QRect(10, top, 49, 49), content);
    ui::setTag(avatar, AvatarTag);
    rowLabel(content, NameTag, 16, friends::colors::listText, QRect(67, top, 160, 22));
    // The second line (a signature, a name) ends before the add key: a longer one is cut after a
    // whole character and ends in "…", instead of being sliced at the key's edge.
    auto *second = new ElidedLabel(content);
    ui::setTag(second, SecondTag);
    second->setFont(ui::systemFont(13));
    ui::setTextColor(second, friends::colors::listCaption);
    // Ends at 67 + 160 = 227, 9 points before the add key at 236.
    second->setGeometry(67, top + 26, 160, 20);
    if (kind == Kind::Know) {
        // The badge and the second line share a middle: 36 + 16 / 2 and 34 + 20 / 2 are both 44.
        // Its width of 52 lasts only until fill fits it to the text.
        QLabel *source = rowLabel(content, LabelTag, 11, ui::colors::white, QRect(67, top + 28, 52, 16));
        source->setAlignment(Qt::AlignCenter);
        source->setStyleSheet(QStringLiteral("QLabel{background:%1;border-radius:2px;}")
                                  .arg(ui::colors::css(friends::colors::sourceBadge)));
    } else {
        QLabel *tags = rowLabel(content, LabelTag, 13, friends::colors::impressionText, QRect(67, top + 50, 225, 40));
        tags->setWordWrap(true);
        // Aligned to the top so that a short text stays right under the signature instead of
        // floating in the 40 points.
        tags->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    m_add = new QPushButton(QStringLiteral("添加"), content);
    ui::setTag(m_add, AddTag);
    m_add->setObjectName(QStringLiteral("addButton"));
    m_add->setFont(ui::systemFont(14));
    // Clear of the side index along the right edge.
    m_add->setGeometry(236, top + 10, 56, 30);
    m_add->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:4px;}"
                                        "QPushButton:pressed{background:%3;}")
                             .arg(ui::colors::css(friends::colors::addKey), ui::colors::css(ui::colors::white),
                                  ui::colors::css(friends::colors::addKey.darker(120))));
}

void AddFriendRowCell::fill(const KnowUser &user)
{
    QWidget *content = contentView();
    if (auto *avatar = rowTagged<QMXHeadView>(content, AvatarTag))
        avatar->showImageViewWithURL(user.headurl, false, user.knowUserId, true, user.userLevel);
    if (auto *name = rowTagged<QLabel>(content, NameTag))
        name->setText(user.knowUserName);
    // The source badge leads the second line; the name found there follows it.
    auto *source = rowTagged<QLabel>(content, LabelTag);
    if (source) {
        source->setText(KnowUser::sourceLabel(user.type));
        // The centred text gets 4 points on either side; this must come before the second line is
        // placed, which starts from the new width.
        source->resize(QFontMetrics(source->font()).horizontalAdvance(source->text()) + 8, source->height());
    }
    if (auto *open = rowTagged<QLabel>(content, SecondTag)) {
        // A badge text 22 wide gives a badge of 30, so the name starts at 67 + 30 + 6 = 103 and is
        // 230 - 103 = 127 wide, always ending at 230, short of the add key.
        const int x = source ? source->x() + source->width() + 6 : open->x();
        open->setGeometry(x, open->y(), 230 - x, open->height());
        open->setText(user.openName);
    }
}

void AddFriendRowCell::fill(const FriendImpression &user)
{
    QWidget *content = contentView();
    if (auto *avatar = rowTagged<QMXHeadView>(content, AvatarTag))
        avatar->showImageViewWithURL(user.headurl, false, user.userId, true, user.userLevel);
    if (auto *name = rowTagged<QLabel>(content, NameTag))
        name->setText(user.name);
    if (auto *description = rowTagged<QLabel>(content, SecondTag))
        description->setText(user.selfDescription);
    if (auto *tags = rowTagged<QLabel>(content, LabelTag))
        tags->setText(QStringLiteral("印象:%1").arg(user.tagsName));
}
