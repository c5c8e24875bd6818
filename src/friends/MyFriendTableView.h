#pragma once

// The friend list of the friend list screen: the entry header, then the user's friends in the 27
// letter sections of NameSections with a side index, kept in step with the server.
//
// getMyFriendsListByUserId shows the stored friends (the chat store's friend table) at once and
// then syncs: the whole list when the flag is false, the changes since the last sync when it is
// true. A full sync replaces the stored rows (an empty "fList" empties them); a reply without a
// list keeps them and is handled as a failed request. The incremental sync applies each change of
// "actionList" to the stored rows (1 adds a friend unless stored, 2 removes one), reads the list
// back and then confirms the changes with the reply's "callBack" token ("delFrAction", sent without
// waiting for an answer; never without a token, and never for a reply whose "actionList" was no
// list, so no change the server sent is confirmed unapplied). Elements that are no objects are
// skipped. The view owns its requests (cancelled when it is freed) and runs one at a time.
//
// The host hears of progress, toasts, navigation and the tapped friend through
// MyFriendTableViewDelegate, whose every method may be left out.
#include "core/QMXBaseTableView.h"
#include "toolkit/FriendBaseItem.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

class FriendListOppCell;

class MyFriendTableViewDelegate {
public:
    virtual ~MyFriendTableViewDelegate() = default;
    virtual void MFShowHud() {}
    virtual void MFHideHud() {}
    virtual void MFShowToast(const QString &text) { Q_UNUSED(text) }
    // Open the screen of that class.
    virtual void MFGoToPage(const QString &className) { Q_UNUSED(className) }
    // The friend whose home page opens next.
    virtual void MFSetFriendDetailItem(const FriendBaseItem &item) { Q_UNUSED(item) }
};

class MyFriendTableView : public QMXBaseTableView, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString FailedText = QStringLiteral("网速不给力，请检查网络");
    // Section 0 is the entry header; section n > 0 shows letter section n - 1.
    static constexpr int SectionCount = 28;

    explicit MyFriendTableView(QWidget *parent = nullptr);
    ~MyFriendTableView() override;

    MyFriendTableViewDelegate *mfDelegate() const { return m_mfDelegate; }
    void setMfDelegate(MyFriendTableViewDelegate *delegate) { m_mfDelegate = delegate; }

    // Shows the user's stored friends, then syncs: incremental with `update`, else full.
    void getMyFriendsListByUserId(const QString &userId, bool update);
    // A full sync of the signed-in user's list, with progress shown.
    void refreshButtonClicked();
    // Refills the 27 letter sections from an ordered list.
    void setSectionOAccordingFirstName(const QList<FriendBaseItem> &list);

    // The replies.
    void getMyFriendsFinished(const QVariant &reply);
    void getMyFriendsIncrementalFinished(const QVariant &reply);
    void getMyFriendsFailed();

    QString myUserId() const { return m_myUserId; }
    const QList<FriendBaseItem> &friendList() const { return m_friendList; }
    const QList<QList<FriendBaseItem>> &sections() const { return m_sections; }
    bool isRequestOutstanding() const { return !m_request.isNull(); }
    FriendListOppCell *headerCell() const { return m_header; }

    // ---- table ----
    int numberOfSections(ui::TableView *) override { return SectionCount; }
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    QString titleForHeaderInSection(ui::TableView *, int section) override;
    QStringList sectionIndexTitles(ui::TableView *) override;
    int sectionForSectionIndexTitle(ui::TableView *, const QString &title, int index) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override;
    qreal heightForHeaderInSection(ui::TableView *tableView, int section) override;
    QWidget *viewForHeaderInSection(ui::TableView *, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

private:
    void headerButtonClicked(int tag);
    // Reads the stored rows, orders them, refills the sections and reloads.
    void showStoredList();
    void orderAndShow(QList<FriendBaseItem> list);
    void updateBadge();
    const FriendBaseItem *friendAt(const ui::IndexPath &indexPath) const;

    MyFriendTableViewDelegate *m_mfDelegate = nullptr;
    QString m_myUserId;
    QList<FriendBaseItem> m_friendList;
    QList<QList<FriendBaseItem>> m_sections;
    QPointer<QObject> m_request;
    FriendListOppCell *m_header = nullptr;
};
