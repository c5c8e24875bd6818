#pragma once

// The people the server suggests the user may know, in the 27 letter sections of their names, each
// row with its source ("通讯录", "新浪微博", "QQ好友", "其它"), the name found there and an add
// button. getKnowFriendList asks the server once; the reply's "fList" (elements that are no
// objects skipped, a missing or odd "fList" read as empty) replaces the list. The view owns its
// request (cancelled when it is freed) and runs one at a time; the host hears of it through
// RAAddFriendTableViewDelegate, whose every method may be left out.
#include "core/QMXBaseTableView.h"
#include "friends/KnowUser.h"
#include "friends/LetterSectionList.h"

#include <QPointer>
#include <QString>
#include <QVariant>

class RAAddFriendTableViewDelegate {
public:
    virtual ~RAAddFriendTableViewDelegate() = default;
    virtual void RAShowHud() {}
    virtual void RAHideHud() {}
    // After a reply was shown, or after a failure.
    virtual void RAGetDataFinished() {}
    // A row was tapped / its add button: the person's id.
    virtual void RADidSelectRowAtIndexPath(const QString &userId) { Q_UNUSED(userId) }
    virtual void RAButtonClicked(const QString &userId) { Q_UNUSED(userId) }
};

class RAAddFriendTableView : public QMXBaseTableView, public LetterSectionTableSource<KnowUser> {
    Q_OBJECT
public:
    explicit RAAddFriendTableView(QWidget *parent = nullptr);
    ~RAAddFriendTableView() override;

    RAAddFriendTableViewDelegate *raDelegate() const { return m_raDelegate; }
    void setRaDelegate(RAAddFriendTableViewDelegate *delegate) { m_raDelegate = delegate; }
    QString userID() const { return m_userID; }
    void setUserID(const QString &userId) { m_userID = userId; }

    // Asks the server for the people the user may know, with the typed phone number (or "").
    void getKnowFriendList(const QString &phone);
    void getKnowFriendFinished(const QVariant &reply);
    void getKnowFriendFailed();

    const QList<KnowUser> &itemList() const { return m_list.items(); }
    const QList<QList<KnowUser>> &sectionArray() const { return m_list.sections(); }
    bool isRequestOutstanding() const { return !m_request.isNull(); }
    // What the add button of a row does (it finds its own row).
    void addButtonClicked(QWidget *button);

    // ---- table (sections, titles and index from LetterSectionTableSource) ----
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

private:
    RAAddFriendTableViewDelegate *m_raDelegate = nullptr;
    QString m_userID;
    QPointer<QObject> m_request;
};
