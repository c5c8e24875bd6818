/*
 * Lays out one room of the rooms list and works out the height its row needs. getHeightByItem adds
 * up the same text sizes that setRoomItem places, so the two must change together. Both ask
 * showsState whether the state line counts, and both measure through getPerfectSizeByText.
 */
#include "quiz/RuzevodovirIndexListCell.h"

#include "quiz/QuizPalette.h"
#include "quiz/RuzevodovirOptionMarkView.h"

#include "core/VeDateUtil.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "toolkit/QMXHeadView.h"

#include <QLabel>

namespace {

// Makes a wrapping, top-aligned label that shows text as written, never as markup. The constructor
// changes what differs for single labels.
QLabel *roomTextLabel(QWidget *parent, int size, const QString &name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setFont(ui::systemFont(size));
    quiz::setRowTextColour(l, quiz::colors::text);
    return l;
}

} // namespace

RuzevodovirIndexListCell::RuzevodovirIndexListCell(QWidget *parent)
    : ui::TableViewCell(Style::Default, Identifier, parent)
{
    setBackgroundColor(ui::colors::clear);
    QWidget *content = contentView();
    m_head = new QMXHeadView(QRect(12, 8, 44, 44), content);
    m_name = roomTextLabel(content, 11, QStringLiteral("nameLabel"));
    // The name stays on one centred line under the avatar, unlike the wrapping texts beside it.
    m_name->setWordWrap(false);
    m_name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_name->setGeometry(2, 53, 64, 14);
    m_state = roomTextLabel(content, DescFontSize, QStringLiteral("gameStateLabel"));
    m_state->setGeometry(TextLeft, 8, TextWidth, 0);
    m_time = roomTextLabel(content, 12, QStringLiteral("timeLabel"));
    quiz::setRowTextColour(m_time, quiz::colors::questionTitle);
    m_players = roomTextLabel(content, PlayersFontSize, QStringLiteral("playersLabel"));
    auto *line = new QWidget(this);
    line->setObjectName(QStringLiteral("separator"));
    line->setGeometry(12, 0, 296, 1);
    quiz::setGroundColour(line, quiz::colors::separator);
}

QSize RuzevodovirIndexListCell::getPerfectSizeByText(const QString &text, int fontSize, int width)
{
    if (text.isEmpty())
        return QSize(0, 0);
    return RuzevodovirOptionMarkView::getPerfectSizeByText(text, ui::systemFont(fontSize), width);
}

bool RuzevodovirIndexListCell::showsState(const RuzevodovirIndexRoomListItem &item)
{
    return item.gameState >= 0 && item.gameState <= 2;
}

// The empty name is ruled out first because every text contains the empty string, which would turn
// each room in state 1 yellow.
bool RuzevodovirIndexListCell::isWaitingForMe(const RuzevodovirIndexRoomListItem &item, const QString &myName)
{
    return item.gameState == 1 && !myName.isEmpty() && item.desc.contains(myName);
}

int RuzevodovirIndexListCell::getHeightByItem(const RuzevodovirIndexRoomListItem &item)
{
    // A state that shows no line takes no room for it.
    const int desc = showsState(item) ? getPerfectSizeByText(item.desc, DescFontSize, TextWidth).height() : 0;
    const int players =
        getPerfectSizeByText(QStringLiteral("参与者：%1").arg(item.players), PlayersFontSize, TextWidth).height();
    return std::max(MinHeight, desc + 8 + TimeHeight + players + 6);
}

void RuzevodovirIndexListCell::setRoomItem(const RuzevodovirIndexRoomListItem &item, const QString &myName)
{
    m_roomItem = item;
    m_head->showImageViewWithURL(item.headurl, false, false, item.userLevel);
    m_name->setText(item.name);
    if (showsState(item)) {
        m_state->setText(quiz::breakable(item.desc));
        m_state->resize(getPerfectSizeByText(item.desc, DescFontSize, TextWidth));
        quiz::setRowTextColour(m_state, isWaitingForMe(item, myName) ? quiz::colors::award : quiz::colors::text);
    } else {
        // A reused cell may still hold the last room's line, so it is emptied and shrunk to
        // nothing.
        m_state->clear();
        m_state->resize(0, 0);
    }
    m_state->move(TextLeft, 8);
    m_time->setText(QStringLiteral("开始时间：%1").arg(VeDateUtil::dateFormatter(item.time)));
    m_time->setGeometry(TextLeft, m_state->geometry().bottom() + 1, TextWidth, TimeHeight);
    const QString players = QStringLiteral("参与者：%1").arg(item.players);
    m_players->setText(quiz::breakable(players));
    const QSize size = getPerfectSizeByText(players, PlayersFontSize, TextWidth);
    m_players->setGeometry(TextLeft, m_time->geometry().bottom() + 1, size.width(), size.height());
}
