#pragma once

// The address-book picker of the text-message invitation, presented over the invitation screen:
// the people of the phone's address book in letter sections (read and sorted on a worker, with
// "正在读取通讯录" meanwhile), a search bar as the table's header that narrows the list by
// initials, name or number, and a tap that asks whether to invite that person. "立即邀请" asks the
// server for a link and opens the text composer addressed to the person's first number. Without
// access to the book the table stays hidden; an empty book says "读取通讯用户数目为0".
#include "core/QMXBaseViewController.h"
#include "friends/ContactsBook.h"
#include "friends/LetterSectionList.h"
#include "platform/TableView.h"

#include <QPointer>

namespace ui {
class SearchBar;
}

class ContactsController : public QMXBaseViewController, public LetterSectionTableSource<ContactsItem> {
    Q_OBJECT
public:
    static inline const QString EmptyBookText = QStringLiteral("读取通讯用户数目为0");

    ContactsController();
    ~ContactsController() override;
    void viewDidLoad() override;

    void leftButtonClicked() { removeFromParent(); }
    // The book as read (nothing: no access).
    void contactsRead(bool access, const ContactsBook &book);
    // The invitation of the chosen person (alert button 1).
    void inviteSelected();
    void requestFinished(const QVariant *reply);
    // The question asked for a tapped person.
    static QString inviteQuestion(const QString &name);

    const QList<ContactsItem> &contactNameArray() const { return m_list.items(); }
    const QList<ContactsItem> &filteredArray() const { return m_filteredArray; }
    const QList<QList<ContactsItem>> &sectionArray() const { return m_list.sections(); }
    QString context() const { return m_context; }
    QString selectedContactName() const { return m_selected.name; }
    ui::TableView *tableView() const { return m_tableView; }
    ui::SearchBar *searchBar() const { return m_searchBar; }
    bool isReading() const { return m_reading; }
    bool bReqFinished() const { return m_request.isNull(); }
    bool isSearching() const;

    // ---- table ----
    int numberOfSections(ui::TableView *) override;
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    QString titleForHeaderInSection(ui::TableView *, int section) override;
    QStringList sectionIndexTitles(ui::TableView *) override;
    int sectionForSectionIndexTitle(ui::TableView *, const QString &title, int) override;
    qreal heightForHeaderInSection(ui::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

private:
    void readBook();
    void searchChanged();
    const ContactsItem *itemAt(const ui::IndexPath &indexPath) const;

    QList<ContactsItem> m_filteredArray;
    ContactsItem m_selected;
    QString m_context;
    ui::TableView *m_tableView = nullptr;
    ui::SearchBar *m_searchBar = nullptr;
    QPointer<QObject> m_request;
    bool m_reading = false;
};
