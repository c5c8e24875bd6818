// The co-player picker's lists: the rows of friends and contacts, the search results, the
// sections with their headers and index.
#include "quiz/RuzevodovirFriendSelector.h"

#include "quiz/QuizPalette.h"

#include "core/CommonUtil.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "toolkit/FriendObjsSelector.h"
#include "toolkit/NameSections.h"
#include "toolkit/QMXHeadView.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Side of the square check key. The cell makers also use it to centre the key in the row, so
// changing it here moves and resizes the key in both kinds of row.
constexpr int kCheckSide = 30;

// Makes one text label of a row. The tag is what cellForRowAtIndexPath later finds the label by,
// so it must be unique within the cell's content view.
QLabel *rowLabel(QWidget *parent, int tag, const QRect &frame, int size, const QColor &colour)
{
    auto *label = new QLabel(parent);
    ui::setTag(label, tag);
    label->setGeometry(frame);
    label->setFont(ui::systemFont(size, false));
    // Names are other people's text: shown as written, never as markup.
    label->setTextFormat(Qt::PlainText);
    quiz::setRowTextColour(label, colour);
    return label;
}

// Makes the check key at the row's right: it starts 50 points from the screen's edge and is 30
// wide, which leaves 20 free beside it. It starts unticked; cellForRowAtIndexPath sets the real
// tick.
QPushButton *checkKey(QWidget *parent, int y)
{
    auto *check = new QPushButton(parent);
    ui::setTag(check, RuzevodovirFriendSelector::CheckTag);
    check->setGeometry(ui::metrics::screenWidth - 50, y, kCheckSide, kCheckSide);
    check->setFlat(true);
    check->setFocusPolicy(Qt::NoFocus);
    check->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    FriendObjsSelector::setTickImage(check, false);
    return check;
}

} // namespace

// Builds the fixed parts of a friend row without any record in it. There is no label tagged
// NumberTag, which is how the filling code knows to skip the number.
ui::TableViewCell *RuzevodovirFriendSelector::makeFriendCell()
{
    // "QueriableFriendTableCell": avatar (not tappable), name and check key.
    auto *cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, FriendCellIdentifier);
    cell->setObjectName(QStringLiteral("QueriableFriendTableCell"));
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    QWidget *content = cell->contentView();
    auto *avatar = new QMXHeadView(QRect(10, 6, 37, 37), content);
    ui::setTag(avatar, AvatarTag);
    rowLabel(content, NameTag, QRect(57, 0, 200, int(FriendRowHeight)), 16, ui::colors::black);
    QPushButton *check = checkKey(content, (int(FriendRowHeight) - kCheckSide) / 2);
    // Connected once, when the cell is made. It captures the key and not a record, because a
    // reused cell stands for different records over time.
    connect(check, &QPushButton::clicked, this, [this, check] { checkButtonClicked(check); });
    return cell;
}

// Builds the fixed parts of a contact row, which has no avatar. The name ends at 8 + 24 = 32 and
// the number starts at 34, so the two lines keep 2 points apart.
ui::TableViewCell *RuzevodovirFriendSelector::makeContactCell()
{
    // "PhoneFriendsCell": name, phone number and check key.
    auto *cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, ContactCellIdentifier);
    cell->setObjectName(QStringLiteral("PhoneFriendsCell"));
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    QWidget *content = cell->contentView();
    rowLabel(content, NameTag, QRect(15, 8, 230, 24), 16, ui::colors::black);
    rowLabel(content, NumberTag, QRect(15, 34, 230, 20), 13, quiz::colors::numberText);
    QPushButton *check = checkKey(content, (int(ContactRowHeight) - kCheckSide) / 2);
    connect(check, &QPushButton::clicked, this, [this, check] { checkButtonClicked(check); });
    return cell;
}

// ---- table -------------------------------------------------------------------------------------------

int RuzevodovirFriendSelector::numberOfSections(ui::TableView *tableView)
{
    if (tableView == m_searchTableView)
        return 1;
    // The friends tab has one section more than the letters, at index SectionCount. It exists for
    // its header, which is m_refreshHeader.
    return m_friendIndexTag == FriendsTab ? SectionCount + 1 : SectionCount;
}

int RuzevodovirFriendSelector::numberOfRowsInSection(ui::TableView *tableView, int section)
{
    if (tableView == m_searchTableView)
        return int(m_searchArray.size());
    // An index outside m_sectionArray counts as an empty section, so the header methods can ask
    // about a section without checking its range first.
    return section >= 0 && section < m_sectionArray.size() ? int(m_sectionArray.at(section).size()) : 0;
}

// Reuses or makes a cell, then fills it from its record. One body serves both tabs: each part is
// looked up by tag and cast, and a part that this kind of cell lacks is passed over.
ui::TableViewCell *RuzevodovirFriendSelector::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (tableView == m_searchTableView) {
        ui::TableViewCell *cell = tableView->dequeueReusableCell(SearchCellIdentifier);
        if (!cell) {
            cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, SearchCellIdentifier);
            cell->textLabel()->setTextFormat(Qt::PlainText);
        }
        if (indexPath.row >= 0 && indexPath.row < m_searchArray.size())
            cell->textLabel()->setText(m_searchArray.at(indexPath.row)->name);
        return cell;
    }
    const bool contacts = m_friendIndexTag == ContactsTab;
    // Each kind of cell has its own identifier, so a cell taken back for reuse has the parts that
    // the current tab needs.
    const QString identifier = contacts ? ContactCellIdentifier : FriendCellIdentifier;
    ui::TableViewCell *cell = tableView->dequeueReusableCell(identifier);
    if (!cell)
        cell = contacts ? makeContactCell() : makeFriendCell();
    const FriendRef record = recordAt(indexPath);
    if (!record)
        return cell;
    QWidget *content = cell->contentView();
    if (auto *avatar = qobject_cast<QMXHeadView *>(ui::viewWithTag(content, AvatarTag)))
        avatar->showImageViewWithURL(record->headurl, false, record->userId, false, record->userLevel);
    if (auto *name = qobject_cast<QLabel *>(ui::viewWithTag(content, NameTag)))
        name->setText(record->name);
    if (auto *number = qobject_cast<QLabel *>(ui::viewWithTag(content, NumberTag)))
        number->setText(record->userId);
    // The tick is set on every pass, ticked or not, because a reused cell still carries the state
    // of the row it showed before.
    if (auto *check = qobject_cast<QAbstractButton *>(ui::viewWithTag(content, CheckTag)))
        FriendObjsSelector::setTickImage(check, record->bSelected);
    return cell;
}

QString RuzevodovirFriendSelector::titleForHeaderInSection(ui::TableView *tableView, int section)
{
    if (tableView == m_searchTableView || section >= SectionCount)
        return QString();
    // The section number is also the position of its letter in Letters: section 0 takes the first
    // character. A letter without rows gets no title.
    return numberOfRowsInSection(tableView, section) > 0 ? NameSections::Letters.mid(section, 1) : QString();
}

QStringList RuzevodovirFriendSelector::sectionIndexTitles(ui::TableView *tableView)
{
    if (tableView == m_searchTableView)
        return {};
    return NameSections::indexTitles(NameSections::sizes(m_sectionArray));
}

int RuzevodovirFriendSelector::sectionForSectionIndexTitle(ui::TableView *, const QString &title, int)
{
    // The search symbol (-1) goes to the top, where the search bar is.
    return NameSections::sectionForIndexTitle(title, 0);
}

qreal RuzevodovirFriendSelector::heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &)
{
    if (tableView == m_searchTableView)
        return SearchRowHeight;
    return m_friendIndexTag == ContactsTab ? ContactRowHeight : FriendRowHeight;
}

qreal RuzevodovirFriendSelector::heightForHeaderInSection(ui::TableView *tableView, int section)
{
    if (tableView == m_searchTableView)
        return 0;
    // This must come before the general rule below: the refresh section has no rows and would
    // otherwise get height 0 and never show its header.
    if (section == SectionCount && m_friendIndexTag == FriendsTab)
        return m_refreshHeader ? m_refreshHeader->height() : 0;
    // A letter without rows takes no header height, in step with the empty title it gets from
    // titleForHeaderInSection.
    return numberOfRowsInSection(tableView, section) > 0 ? tableView->sectionFooterHeight() : 0;
}

QWidget *RuzevodovirFriendSelector::viewForHeaderInSection(ui::TableView *tableView, int section)
{
    // Only the refresh section has a view of its own. Letter sections return null here and give
    // their text through titleForHeaderInSection.
    if (tableView == m_friendsTableView && section == SectionCount && m_friendIndexTag == FriendsTab)
        return m_refreshHeader.data();
    return nullptr;
}

// A tap anywhere on a friend or contact row does the same as a tap on its check key; a tap on a
// search result goes to searchResultChosen instead.
void RuzevodovirFriendSelector::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
    if (tableView == m_searchTableView) {
        searchResultChosen(indexPath.row);
        return;
    }
    ui::TableViewCell *cell = tableView->cellForRowAtIndexPath(indexPath);
    auto *check = cell ? qobject_cast<QAbstractButton *>(ui::viewWithTag(cell->contentView(), CheckTag)) : nullptr;
    if (check) {
        checkButtonClicked(check);
    } else if (const FriendRef record = recordAt(indexPath)) {
        toggle(record);
        tableView->reloadData();
    }
}
