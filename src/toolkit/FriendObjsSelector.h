#pragma once

#include "core/QMXBaseViewController.h"
#include "platform/TableView.h"
#include "toolkit/FriendBaseItem.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QAbstractButton;
class QPushButton;
class ReceiversDisplayView;
struct QMXHttpError;

namespace ui {
class ScrollView;
class TableViewCell;
} // namespace ui

// What a friend picker tells its caller. Every method is optional.
class FriendObjsSelectorDelegate {
public:
    virtual ~FriendObjsSelectorDelegate() = default;
    // The user confirmed: the chosen friends in list order, their names joined by ";" and their
    // user ids joined by ",".
    virtual void FriendObjsSelectorRightButtonClicked(QAbstractButton *button, const QList<FriendBaseItem> &friendlist,
                                                      const QString &nameStr, const QString &userIdsStr)
    {
        Q_UNUSED(button) Q_UNUSED(friendlist) Q_UNUSED(nameStr) Q_UNUSED(userIdsStr)
    }
};

// The screen on which the user ticks friends: for a group chat, guests of a talk show, receivers
// of a rumour. The signed-in user's friends are listed by the first letter of the pinyin of their
// names, the ticked ones also as name buttons in a strip at the top; confirming hands them to the
// delegate.
//
// Each showing syncs the friend list: the whole list when none is stored or a friend-list push
// asked for it (the root controller's isUpDateFriendList), else only the changes since the last
// sync, which are applied to the stored list and confirmed to the server. The list is kept in the
// installed FriendListStore.
//
// One picker may be shown again: a confirmation is remembered (idStr) and ticked again on the next
// showing and on a cancel; removeAllObjects() starts afresh.
class FriendObjsSelector : public QMXBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT
public:
    // Sections: 0 is the refresh header, 1 to 27 the letters of SectionLetters.
    static inline const QString SectionLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ#");
    static constexpr int SectionCount = 28;
    static constexpr qreal RowHeight = 55;
    static inline const QString CellIdentifier = QStringLiteral("cellIdentifier");
    static inline const QString CheckImage = QStringLiteral("blue_check.png");
    static inline const QString UncheckImage = QStringLiteral("blue_uncheck.png");
    static inline const QString NameButtonImage = QStringLiteral("send_object_bkg_on");
    // Tags of the row's avatar, name and tick button, and of the header's refresh button.
    static constexpr int AvatarTag = 100;
    static constexpr int NameTag = 101;
    static constexpr int CheckTag = 102;
    static constexpr int RefreshButtonTag = 100;

    explicit FriendObjsSelector(QWidget *parent = nullptr);
    ~FriendObjsSelector() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // ---- set before showing ----
    FriendObjsSelectorDelegate *selectorDelegate() const { return m_selectorDelegate; }
    void setSelectorDelegate(FriendObjsSelectorDelegate *delegate) { m_selectorDelegate = delegate; }
    // The most friends that may be confirmed; 0: no limit.
    long maxCount() const { return m_maxCount; }
    void setMaxCount(long count) { m_maxCount = count; }
    // Comma-separated user ids to hide, or to offer exclusively (in their order). An id in both
    // is offered.
    QString outcludeString() const { return m_outcludeString; }
    void setOutcludeString(const QString &ids) { m_outcludeString = ids; }
    QString includeString() const { return m_includeString; }
    void setIncludeString(const QString &ids) { m_includeString = ids; }

    // Forgets every tick, the last confirmation and the name buttons.
    void removeAllObjects();

    // ---- loading ----
    // The full list (also the refresh header's button); nothing while a request is in flight.
    void requestData();
    // The changes since the last sync; nothing while a request is in flight.
    void requestDataIncrementalUpdate();
    bool isRequestFinished() const { return m_bReqFinished; }

    // ---- actions of the layout ----
    void leftButtonClicked();  // cancel
    void rightButtonClicked(); // confirm
    void footButtonClicked();
    void newFriendButtonClicked();
    void knowButtonClicked();
    void refreshButtonClicked();
    // The tick button of a row.
    void checkButtonClicked(QAbstractButton *button);
    // Gives a tick button the picture of its state ("blue_check.png" / "blue_uncheck.png", also
    // its "backgroundImage" property); other friend pickers' rows use it too.
    static void setTickImage(QAbstractButton *button, bool ticked);

    // ---- state ----
    // The friends offered, in list order (by pinYin).
    QList<FriendBaseItem> tableData() const;
    // Every friend of the last load, hidden ones included, by user id.
    QHash<QString, FriendBaseItem> friendObjDic() const;
    // The friends of letter position 0 to 27 (27 stays empty).
    QList<FriendBaseItem> sectionFriends(int position) const;
    // The ticked friends, in the order of ticking.
    QList<FriendBaseItem> sendFriends() const;
    // What the last confirmation delivered.
    QList<FriendBaseItem> outArray() const { return m_outArray; }
    QString idStr() const { return m_idStr; }
    // Ticks the friends of these comma-separated ids, as if the user had confirmed them: at once
    // when the list is there, else when it arrives.
    void presetTicks(const QString &ids);

    // ---- views ----
    ui::TableView *fTableView() const { return m_fTableView; }
    ui::ScrollView *nameView() const { return m_nameView; }
    ReceiversDisplayView *receiversDisView() const { return m_receiversDisView; }
    QPushButton *leftButton() const { return m_leftButton; }
    QPushButton *rightButton() const { return m_rightButton; }
    // The header of section 0 ("QueriableRefreshCell").
    QWidget *refreshHeader() const { return m_refreshHeader; }
    // The name button of a ticked friend, or nullptr.
    QPushButton *nameButton(const QString &userId) const;

    // ---- table ----
    int numberOfSections(ui::TableView *) override;
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    QString titleForHeaderInSection(ui::TableView *, int section) override;
    QStringList sectionIndexTitles(ui::TableView *) override;
    int sectionForSectionIndexTitle(ui::TableView *, const QString &title, int index) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override;
    qreal heightForHeaderInSection(ui::TableView *, int section) override;
    QWidget *viewForHeaderInSection(ui::TableView *, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    using FriendRef = std::shared_ptr<FriendBaseItem>;

    void buildLayout();
    QWidget *buildRefreshHeader();
    QWidget *buildTableFooter();
    ui::TableViewCell *makeFriendCell();
    void layoutViews();

    QString myUserId() const;
    void requestEnded();
    void getFriendsFinished(const QVariant &reply);
    void getFriendsIncrementalFinished(const QVariant &reply);
    void getFriendsFailed();

    void setMyFriendsTableData(const QList<FriendBaseItem> &friends);
    void buildSections();
    void removeAllObjectsWithOutIdStr();
    void tickFriendsOfIdStr();
    FriendRef friendAt(const ui::IndexPath &indexPath) const;

    void addBtnToNameView(const FriendRef &item);
    void deleteBtnFromNameView(const QString &userId);
    void nameButtonClicked(QPushButton *button);

    static QStringList idsUntilEmpty(const QString &ids);

    bool m_bReqFinished = true;
    QList<FriendRef> m_tableData;
    ReceiversDisplayView *m_receiversDisView = nullptr;
    FriendObjsSelectorDelegate *m_selectorDelegate = nullptr;
    QList<FriendBaseItem> m_outArray;
    QString m_idStr;
    QString m_presetIds;
    QHash<QString, FriendRef> m_friendObjDic;
    QString m_outcludeString;
    QString m_includeString;
    QList<QList<FriendRef>> m_sectionArray;
    double m_nextBtnX = 0;
    double m_nextBtnY = 5;
    long m_maxCount = 0;
    ui::TableView *m_fTableView = nullptr;
    QList<FriendRef> m_sendFriends;
    ui::ScrollView *m_nameView = nullptr;
    // The strip's grey band across the screen; the names scroll inside it, clear of its edges.
    QWidget *m_nameStrip = nullptr;

    QWidget *m_titleBar = nullptr;
    QPushButton *m_leftButton = nullptr;
    QPushButton *m_rightButton = nullptr;
    QPointer<QWidget> m_refreshHeader;
};
