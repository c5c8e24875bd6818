/*
 * Lays out and fills one row of the friend request list. The constructor creates the child views
 * once and gives them tags; fill and button find them again by tag, so the cell holds no pointers
 * to them. Because cells are reused for other records, fill sets the text, visibility and style
 * anew each time. The record's status decides between a key to press and a plain status label, and
 * the controller connects the key's click.
 */
#include "friends/NewReqFriendListCell.h"

#include "friends/FriendsPalette.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "toolkit/QMXHeadView.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// Shared by the constructor and fill: fill changes only the height, and 20 is also the least
// height it gives.
const QRect kNoteFrame(65, 32, 180, 20);

} // namespace

NewReqFriendListCell::NewReqFriendListCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, Identifier)
{
    setObjectName(QStringLiteral("NewReqFriendListCell"));
    QWidget *content = contentView();
    auto *avatar = new QMXHeadView(QRect(10, 10, 45, 45), content);
    ui::setTag(avatar, AvatarTag);
    auto *name = new QLabel(content);
    ui::setTag(name, NameTag);
    // Names and notes are written by users, so they are shown literally; with automatic detection
    // a QLabel could render markup in them.
    name->setTextFormat(Qt::PlainText);
    name->setFont(ui::systemFont(15));
    name->setGeometry(65, 10, 170, 20);
    auto *note = new QLabel(content);
    ui::setTag(note, NoteTag);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note->setFont(ui::systemFont(13));
    ui::setTextColor(note, ui::colors::cellDetailText);
    note->setGeometry(kNoteFrame);
    auto *button = new QPushButton(content);
    ui::setTag(button, ButtonTag);
    button->setGeometry(250, 17, 60, 30);
    button->setFont(ui::systemFont(14));
    auto *status = new QLabel(content);
    ui::setTag(status, StatusTag);
    status->setFont(ui::systemFont(14));
    ui::setTextColor(status, friends::colors::statusText);
    status->setAlignment(Qt::AlignCenter);
    status->setGeometry(245, 17, 70, 30);
}

QPushButton *NewReqFriendListCell::button() const
{
    // Gives null when the tagged view is absent or is not a push button, which is why fill tests
    // the result.
    return qobject_cast<QPushButton *>(ui::viewWithTag(contentView(), ButtonTag));
}

void NewReqFriendListCell::fill(const FriendRecord &record, qreal rowHeight)
{
    QWidget *content = contentView();
    if (auto *avatar = qobject_cast<QMXHeadView *>(ui::viewWithTag(content, AvatarTag)))
        avatar->showImageViewWithURL(record.headurl, false, record.userId, true, record.isVip);
    if (auto *name = qobject_cast<QLabel *>(ui::viewWithTag(content, NameTag)))
        name->setText(record.userName);
    // The controller makes a row 50 higher than its note and the label takes the row height less
    // 40. A note 40 high gives a row of 90 and a label of 50, which leaves 10 to spare. A row of
    // 60 or less gives the minimum of 20.
    if (auto *note = qobject_cast<QLabel *>(ui::viewWithTag(content, NoteTag))) {
        note->setText(record.content);
        // Its origin and width stay; it takes the height the row made for it.
        note->setGeometry(kNoteFrame.x(), kNoteFrame.y(), kNoteFrame.width(), std::max(20, int(rowHeight) - 40));
    }
    auto *key = button();
    auto *status = qobject_cast<QLabel *>(ui::viewWithTag(content, StatusTag));
    // At most one of the two texts gets a value, and an empty one hides its view below. A status
    // outside these four therefore shows neither key nor label.
    QString keyTitle;
    QString statusText;
    if (record.status == FriendRecord::FormerFriend)
        keyTitle = QStringLiteral("添加");
    else if (record.status == FriendRecord::Received)
        keyTitle = QStringLiteral("接受");
    else if (record.status == FriendRecord::Waiting)
        statusText = QStringLiteral("等待验证");
    else if (record.status == FriendRecord::Added)
        statusText = QStringLiteral("已添加");
    if (key) {
        // Both styles are written out in full, since a reused key may still carry the other one
        // from its previous record.
        const bool accept = record.status == FriendRecord::Received;
        key->setText(keyTitle);
        key->setVisible(!keyTitle.isEmpty());
        // The accept key is the chat key's green: white on the bundle picture's lighter green read
        // at less than 3:1.
        if (accept)
            key->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:4px;}"
                                              "QPushButton:pressed{background:%3;}")
                                   .arg(ui::colors::css(friends::colors::chatKey), ui::colors::css(friends::colors::acceptKeyText),
                                        ui::colors::css(friends::colors::chatKey.darker(120))));
        else
            key->setStyleSheet(QStringLiteral("QPushButton{border-image:url(\"%1\");color:%2;}")
                                   .arg(platform::Bundle::imagePath(QStringLiteral("friendList_btn2")),
                                        ui::colors::css(friends::colors::addKeyText)));
    }
    if (status) {
        status->setText(statusText);
        // Hidden explicitly, because the label and the key occupy nearly the same place in the
        // row.
        status->setVisible(!statusText.isEmpty());
    }
}
