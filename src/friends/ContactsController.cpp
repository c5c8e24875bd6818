/*
 * Lets the user pick a person from the address book and opens a text message inviting them. The
 * view loads first, then the book is read on a worker and handed back to contactsRead on the main
 * thread, which fills m_list. The table's answers come from m_list, or from m_filteredArray while
 * the search bar holds text. A tapped row is copied to m_selected, and after the user confirms,
 * the invitation address is requested and put into the message.
 */
#include "friends/ContactsController.h"

#include "core/ContactData.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXUser.h"
#include "friends/FriendsPalette.h"
#include "friends/FriendsTitleBar.h"
#include "friends/InviteIndexViewController.h"
#include "platform/AlertView.h"
#include "platform/SearchBar.h"
#include "platform/Services.h"
#include "platform/TableViewCell.h"

#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QThreadPool>

#include <memory>

namespace {
const QString kContactCellIdentifier = QStringLiteral("ContactCell");
}

ContactsController::ContactsController() = default;

ContactsController::~ContactsController()
{
    // The table outlives this part of the object as its child, so it must not keep pointers to it;
    // the check covers a controller whose view never loaded.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

QString ContactsController::inviteQuestion(const QString &name)
{
    return QStringLiteral("更多的朋友，更多的乐趣,\n赶快邀请你的好友\"%1\"到溪石港吧!").arg(name);
}

void ContactsController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const FriendsTitleBar bar = FriendsTitleBar::dress(this, QStringLiteral("选择联系人"), friends::colors::listBackground);
    bar.back->setText(QStringLiteral("取消"));
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonClicked(); });

    const int top = ui::metrics::titleBarHeight;
    m_tableView = new ui::TableView(ui::TableView::Style::Plain, this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setGeometry(0, top, ui::metrics::screenWidth, phoneRectScreen().height() - top);
    m_searchBar = new ui::SearchBar;
    m_searchBar->setObjectName(QStringLiteral("searchBar"));
    m_searchBar->resize(ui::metrics::screenWidth, ui::SearchBar::kHeight);
    m_searchBar->setPlaceholder(QStringLiteral("搜索姓名、拼音首字母或号码"));
    // This callback only redraws; the filtering itself happens in searchChanged at every change of
    // the text.
    m_searchBar->setDelegate({[this](ui::SearchBar *) { m_tableView->reloadData(); },
                              [this](ui::SearchBar *bar) {
                                  bar->setText(QString());
                                  bar->resignFirstResponder();
                              }});
    connect(m_searchBar->textField(), &QLineEdit::textChanged, this, [this] { searchChanged(); });
    m_tableView->setTableHeaderView(m_searchBar);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);

    const QMXUser *me = user();
    // Prepared once and reused for each invitation; without a signed-in user the name is empty.
    m_context = InviteIndexViewController::prefilledText(me ? me->name : QString());
    showProgress(QStringLiteral("正在读取通讯录"), QStringLiteral("请稍后"));
    readBook();
}

void ContactsController::readBook()
{
    m_reading = true;
    platform::AddressBook &book = platform::Services::addressBook();
    // Kept as a function because it runs either at once or after the user has answered the access
    // question. It reads the status anew, so the answer passed to the callback is not needed.
    const auto read = [this] {
        // The worker only carries the guard along; it is tested on the main thread, where the
        // controller is also destroyed, so it cannot vanish between the test and the call.
        QPointer<ContactsController> guard(this);
        const bool access = platform::Services::addressBook().authorizationStatus() == platform::AuthorizationStatus::Authorized;
        // The book is read and sorted on a worker; what it shows changes here, on the main thread.
        QThreadPool::globalInstance()->start([guard, access] {
            auto result = std::make_shared<ContactsBook>();
            // Without access the book stays empty but is still handed back, so the progress ends
            // in the same place.
            if (access)
                *result = ContactsBook::build(ContactData::contactsArray());
            // The application is the receiver because the controller may be closed before the book
            // is ready; the queued call then finds the guard null and does nothing.
            QMetaObject::invokeMethod(qApp, [guard, access, result] {
                if (guard)
                    guard->contactsRead(access, *result);
            }, Qt::QueuedConnection);
        });
    };
    // A status already decided, granted or refused, goes straight to the read.
    if (book.authorizationStatus() == platform::AuthorizationStatus::NotDetermined)
        book.requestAccess(this, [read](bool) { read(); });
    else
        read();
}

void ContactsController::contactsRead(bool access, const ContactsBook &book)
{
    m_reading = false;
    dismissProgress();
    // A refusal hides the table without a message, while a readable book with nobody to invite
    // says so.
    if (!access) {
        m_tableView->hide();
        return;
    }
    if (book.items.isEmpty()) {
        showToastCenterInView(EmptyBookText, this);
        m_tableView->hide();
        return;
    }
    m_list.setSorted(book.items, book.sections);
    m_tableView->show();
    m_tableView->reloadData();
}

bool ContactsController::isSearching() const
{
    return m_searchBar && !m_searchBar->text().isEmpty();
}

void ContactsController::searchChanged()
{
    // Searches the full list each time, not the last result, so deleting a character brings rows
    // back. An empty text gives no matches, but isSearching is then false and the table returns to
    // m_list.
    m_filteredArray = ContactsBook::filter(m_list.items(), m_searchBar->text());
    m_tableView->reloadData();
}

// The pointer leads into one of the two lists and holds only until that list changes; null means
// no such row.
const ContactsItem *ContactsController::itemAt(const ui::IndexPath &indexPath) const
{
    if (!isSearching())
        return m_list.at(indexPath);
    if (indexPath.section != 0 || indexPath.row < 0 || indexPath.row >= m_filteredArray.size())
        return nullptr;
    return &m_filteredArray.at(indexPath.row);
}

int ContactsController::numberOfSections(ui::TableView *)
{
    // Results are one flat section; the full list keeps its fixed number of letter sections.
    return isSearching() ? 1 : NameSections::Count;
}

int ContactsController::numberOfRowsInSection(ui::TableView *, int section)
{
    if (isSearching())
        return section == 0 ? int(m_filteredArray.size()) : 0;
    return m_list.rows(section);
}

ui::TableViewCell *ContactsController::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = tableView->dequeueReusableCell(kContactCellIdentifier);
    if (!cell)
        cell = new ui::TableViewCell(ui::TableViewCell::Style::Subtitle, kContactCellIdentifier);
    const ContactsItem *item = itemAt(indexPath);
    // Set even without an item, since a reused cell still shows its former name.
    cell->textLabel()->setText(item ? item->name : QString());
    return cell;
}

QString ContactsController::titleForHeaderInSection(ui::TableView *, int section)
{
    return isSearching() ? QString() : m_list.title(section);
}

QStringList ContactsController::sectionIndexTitles(ui::TableView *)
{
    return isSearching() ? QStringList() : m_list.indexTitles();
}

int ContactsController::sectionForSectionIndexTitle(ui::TableView *tableView, const QString &title, int)
{
    // The search glyph brings the search bar into view.
    if (title == ui::TableView::indexSearchTitle()) {
        tableView->setContentOffset(QPointF(0, 0), true);
        // The scrolling is already done, so no section is named to jump to.
        return -1;
    }
    return LetterSectionList<ContactsItem>::sectionForIndexTitle(title);
}

qreal ContactsController::heightForHeaderInSection(ui::TableView *tableView, int section)
{
    return isSearching() ? 0 : m_list.headerHeight(tableView, section);
}

void ContactsController::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
    const ContactsItem *item = itemAt(indexPath);
    if (!item)
        return;
    // A copy, because the alert and the request outlast this call and the lists may change
    // meanwhile.
    m_selected = *item;
    auto *alert = new ui::AlertView(QStringLiteral("提示信息"), inviteQuestion(item->name), QStringLiteral("取消"),
                                    {QStringLiteral("立即邀请")}, this);
    alert->setObjectName(QStringLiteral("inviteAlert"));
    alert->setClickedCallback([this](ui::AlertView &, int index) {
        // Index 1 is 立即邀请; any other way of closing the alert sends nothing.
        if (index == 1)
            inviteSelected();
    });
    alert->show();
}

void ContactsController::inviteSelected()
{
    // The row's own person: nothing to send to without a number.
    if (m_selected.numbers.isEmpty() || m_request)
        return;
    showProgressDefaultText();
    const QMXUser *me = user();
    m_request = InviteIndexViewController::requestInviteUrl(this, me ? me->userId : QString(),
                                                            [this](const QVariant *reply) { requestFinished(reply); });
}

void ContactsController::requestFinished(const QVariant *reply)
{
    dismissProgress();
    m_request = nullptr;
    // A null reply is a request that failed; it must be tested before the reply is read.
    if (!reply || !QMXBaseParserJson::parseBaseIsOk(*reply)) {
        showToastCenterInView(InviteIndexViewController::FailedText, this);
        return;
    }
    // Only the first number is invited: a person with two numbers gets one message, to the one
    // listed first in the book.
    const QStringList recipients = m_selected.numbers.isEmpty() ? QStringList() : QStringList{m_selected.numbers.first()};
    InviteIndexViewController::presentComposer(
        this, recipients, InviteIndexViewController::messageBody(m_context, reply->toMap().value(QStringLiteral("url"))),
        this, {});
}
