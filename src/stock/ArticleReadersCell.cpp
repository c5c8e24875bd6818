/*
 * Builds a table row of three fixed friend slots and refills it whenever the row is reused. The
 * constructor creates the widgets once and tags them by slot; fill() finds them again through
 * those tags, so both must agree on the offsets and on the widget classes behind them. A chat
 * press leaves through the callback given at construction, with the key itself as the only hint to
 * the friend.
 */
#include "stock/ArticleReadersCell.h"

#include "core/QMXUser.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "toolkit/QMXHeadView.h"

#include <QLabel>
#include <QPushButton>

const QString ArticleReadersCell::ReuseId = QStringLiteral("F10DetailsCell");

QString ArticleReadersCell::keyStyle()
{
    return QStringLiteral("QPushButton{color:%1;background:transparent;border:1px solid %2;border-radius:4px;}"
                          "QPushButton:pressed{color:%2;}")
        .arg(ui::colors::css(ui::colors::white), ui::colors::css(ui::colors::f10Caption));
}

QWidget *ArticleReadersCell::heading(int readers)
{
    auto *label = new QLabel(QStringLiteral("读过这篇文章的股友 (%1)").arg(readers));
    label->setObjectName(QStringLiteral("readersHeading"));
    label->setFont(ui::systemFont(14, true));
    label->setContentsMargins(10, 0, 10, 0);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Without auto-fill the label would not paint the Window colour set below.
    label->setAutoFillBackground(true);
    label->setBackgroundRole(QPalette::Window);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, ui::colors::f10Separator);
    pal.setColor(QPalette::WindowText, ui::colors::f10Title);
    label->setPalette(pal);
    return label;
}

ArticleReadersCell::ArticleReadersCell(QObject *context, std::function<void(QPushButton *)> onChat,
                                       bool avatarsTakeTaps)
    : ui::TableViewCell(Style::Default, ReuseId)
{
    setBackgroundColor(ui::colors::f10Background);
    setSelectionStyle(SelectionStyle::None);
    const QString style = keyStyle();
    for (int i = 0; i < kFriendsPerRow; ++i) {
        // Slots start at 10, 113 and 216, each 100 wide; the avatar (24 + 52 + 24) and the key (20
        // + 60 + 20) sit centred in them.
        const int left = 10 + i * 103;
        auto *avatar = new QMXHeadView(QRect(left + 24, 12, 52, 52), contentView());
        avatar->setAttribute(Qt::WA_TransparentForMouseEvents, !avatarsTakeTaps);
        ui::setTag(avatar, 1 + i);
        auto *name = new QLabel(contentView());
        name->setTextFormat(Qt::PlainText);
        name->setFont(ui::systemFont(13));
        name->setAlignment(Qt::AlignCenter);
        ui::setTextColor(name, ui::colors::f10Title);
        name->setGeometry(left, 68, 100, 20);
        ui::setTag(name, 11 + i);
        auto *key = new QPushButton(QStringLiteral("私聊"), contentView());
        key->setFont(ui::systemFont(13));
        key->setStyleSheet(style);
        key->setGeometry(left + 20, 94, 60, 28);
        ui::setTag(key, 21 + i);
        // With `context` as receiver, Qt drops the connection when that object is destroyed, so a
        // late press cannot call into it.
        QObject::connect(key, &QPushButton::clicked, context, [onChat, key] { onChat(key); });
    }
}

void ArticleReadersCell::fill(const QList<QMXUser> &friends, int row, bool canChat)
{
    for (int i = 0; i < kFriendsPerRow; ++i) {
        // Row 1 covers indexes 3 to 5: with five friends, index 5 is past the end and the third
        // slot is hidden.
        const int index = row * kFriendsPerRow + i;
        const bool shown = index < friends.size();
        auto *avatar = static_cast<QMXHeadView *>(ui::viewWithTag(contentView(), 1 + i));
        auto *name = static_cast<QLabel *>(ui::viewWithTag(contentView(), 11 + i));
        QWidget *key = ui::viewWithTag(contentView(), 21 + i);
        avatar->setVisible(shown);
        name->setVisible(shown);
        key->setVisible(shown && canChat);
        // at() needs a valid index, so a hidden slot is not refilled and keeps its previous
        // content.
        if (shown) {
            avatar->showImageViewWithUserInfo(&friends.at(index), false);
            name->setText(friends.at(index).name);
        }
    }
}
