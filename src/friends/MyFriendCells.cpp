/*
 * Builds the widgets of the friend list with fixed frames: the entry header, whose buttons all
 * come from one table of entries, and the row, which is laid out once and filled per friend. Child
 * views are found again by their tags, so a tag set in a constructor must match the one looked up
 * later. The badge is the exception and is held as a member.
 */
#include "friends/MyFriendCells.h"

#include "account/RAJudgement.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "toolkit/QMXHeadView.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace {

// One column of the header. The picture name also becomes the button's object name; the title is
// UTF-8 text.
struct CellEntry {
    int tag;
    const char *picture;
    const char *title;
};

// Our own titles and pictures of the four entries.
const CellEntry kCellEntries[] = {
    {FriendListOppCell::SearchTag, "friendList_search", "搜索"},
    {FriendListOppCell::NewFriendTag, "friendList_newFriend", "新的朋友"},
    {FriendListOppCell::KnowTag, "friendList_know", "可能认识的人"},
    {FriendListOppCell::InviteTag, "friendList_invite", "邀请好友"},
};

} // namespace

FriendListOppCell::FriendListOppCell(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FriendListOppCell"));
    resize(ui::metrics::screenWidth, Height);
    // A plain child widget paints its palette's window colour only with this switched on.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::cellBackground);
    setPalette(pal);
    // Four equal columns, with any fraction dropped: a screen width of 320 gives 80 each, starting
    // at 0, 80, 160 and 240.
    const int width = ui::metrics::screenWidth / 4;
    int x = 0;
    for (const CellEntry &e : kCellEntries) {
        auto *button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(e.picture));
        ui::setTag(button, e.tag);
        button->setGeometry(x, 0, width, Height);
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"
                                             "QPushButton:pressed{background:%1;}")
                                  .arg(ui::colors::css(ui::colors::cellHighlight)));
        auto *picture = new QLabel(button);
        picture->setPixmap(platform::Bundle::image(QString::fromLatin1(e.picture)));
        // Centres the 40 wide picture in its column: with a width of 80 it starts at 20.
        picture->setGeometry((width - 40) / 2, 12, 40, 40);
        // The picture and the title cover much of the button, so both let the mouse through and
        // the press lands on the button.
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *title = new QLabel(QString::fromUtf8(e.title), button);
        title->setFont(ui::systemFont(12));
        ui::setTextColor(title, ui::colors::textSubdued);
        title->setAlignment(Qt::AlignCenter);
        title->setGeometry(0, 56, width, 20);
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        x += width;
    }
    m_badge = new QLabel(this);
    m_badge->setObjectName(QStringLiteral("badge"));
    ui::setTag(m_badge, BadgeTag);
    m_badge->setAlignment(Qt::AlignCenter);
    // Sits at the upper right of the second column's picture, so the new friend entry must stay
    // second in kCellEntries. With columns of 80 the picture spans 100 to 140 and the badge 130 to
    // 150. Being created after the buttons, it is drawn over them.
    m_badge->setGeometry(width + width / 2 + 10, 6, 20, 20);
    m_badge->setStyleSheet(QStringLiteral("QLabel{background:%1;color:%2;border-radius:10px;}")
                               .arg(ui::colors::css(ui::colors::badgeBackground), ui::colors::css(ui::colors::badgeText)));
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_badge->hide();
    // A thin line under the entries, above the first letter.
    auto *line = new QWidget(this);
    line->setGeometry(0, Height - 1, ui::metrics::screenWidth, 1);
    line->setAutoFillBackground(true);
    QPalette linePal = line->palette();
    linePal.setColor(QPalette::Window, ui::colors::separator);
    line->setPalette(linePal);
}

QPushButton *FriendListOppCell::button(int tag) const
{
    // The cast makes the answer null for a tag whose view is no button, such as BadgeTag.
    return qobject_cast<QPushButton *>(ui::viewWithTag(const_cast<FriendListOppCell *>(this), tag));
}

void FriendListOppCell::setBadgeCount(int count)
{
    // Text and font are set even for a count below 1; only the visibility depends on it.
    m_badge->setText(QString::number(count));
    m_badge->setFont(ui::systemFont(count > 9 ? 10 : 13, true));
    m_badge->setVisible(count >= 1);
}

MyFriendCell::MyFriendCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, Identifier)
{
    setObjectName(Identifier);
    QWidget *content = contentView();
    auto *avatar = new QMXHeadView(QRect(12, 10, 49, 49), content);
    // The header uses 101 as well, for NewFriendTag. The two don't clash because fill searches
    // from the cell's content view and button from the header.
    ui::setTag(avatar, AvatarTag);
    auto *name = new QLabel(content);
    ui::setTag(name, NameTag);
    // Names and signatures come from users, so markup in them is shown as typed and not
    // interpreted.
    name->setTextFormat(Qt::PlainText);
    name->setFont(ui::systemFont(16));
    name->setGeometry(72, 12, 220, 24);
    auto *description = new QLabel(content);
    ui::setTag(description, DescriptionTag);
    description->setTextFormat(Qt::PlainText);
    description->setFont(ui::systemFont(13));
    ui::setTextColor(description, ui::colors::cellDetailText);
    description->setGeometry(72, 38, 220, 20);
}

// Cells are reused for other friends, so each field is written every time. An unusable signature
// is set to the empty text, otherwise the previous friend's would stay visible.
void MyFriendCell::fill(const FriendBaseItem &item)
{
    QWidget *content = contentView();
    if (auto *avatar = qobject_cast<QMXHeadView *>(ui::viewWithTag(content, AvatarTag)))
        avatar->showImageViewWithURL(item.headurl, false, item.userId, true, item.userLevel);
    if (auto *name = qobject_cast<QLabel *>(ui::viewWithTag(content, NameTag)))
        name->setText(item.name);
    // A signature that holds "null" is one the server never had.
    if (auto *description = qobject_cast<QLabel *>(ui::viewWithTag(content, DescriptionTag)))
        description->setText(RAJudgement::isContainNull(item.selfDescription) ? QString() : item.selfDescription);
}
