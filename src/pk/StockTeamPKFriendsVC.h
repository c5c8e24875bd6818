#pragma once

// Forming a team: the friends the server offers, grouped by the first letter of their names'
// pinyin with an alphabet index; a tap on a friend opens the team name panel, and a confirmed name
// forms the team. After a success the panel closes and the screen goes back, having set
// "bNeedRefresh" so the start screen lists the new team; a refusal or failure keeps the panel open
// with the name.
//
// Sections: "A" to "Z", then "#" for names whose pinyin is empty or starts with anything else;
// within a section the friends are in ascending order of their pinyin (plain text order).
#include "pk/StockTeamPKBaseVC.h"
#include "pk/StockTeamPKInputView.h"
#include "pk/StockTeamPKRecords.h"

#include "platform/TableView.h"

#include <QPointer>

#include <array>

class QLabel;

class StockTeamPKFriendsVC : public StockTeamPKBaseVC, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString Letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ#");
    static constexpr int SectionCount = 27;
    static constexpr int HeaderHeight = 20;
    using Sections = std::array<QList<VsGameUser>, SectionCount>;

    // The friends by section (their pinyin filled in on the way).
    static Sections sortIntoSections(QList<VsGameUser> friends);
    // The section of a pinyin: its first letter's place, 26 for anything else.
    static int sectionOf(const QString &pinyin);

    explicit StockTeamPKFriendsVC(QWidget *parent = nullptr);
    ~StockTeamPKFriendsVC() override;

    void viewDidLoad() override;

    void chooseFriend(const ui::IndexPath &indexPath);
    void confirmButtonPressed(const QString &name);
    void cancelButtonPressed();
    void dismissAnimationCompleted();

    const QList<VsGameUser> &friendsData() const { return m_friendsData; }
    const Sections &tableData() const { return m_tableData; }
    QString friendId() const { return m_friendId; }
    bool bNeedGoback() const { return m_bNeedGoback; }
    StockTeamPKInputView *createInputView() const { return m_createInputView; }
    ui::TableView *tvFriendsInfo() const { return m_tvFriendsInfo; }
    QLabel *tipLabel() const { return m_tipLabel; }

    int numberOfSections(ui::TableView *) override { return SectionCount; }
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override;
    qreal heightForHeaderInSection(ui::TableView *, int section) override;
    QWidget *viewForHeaderInSection(ui::TableView *, int section) override;
    QStringList sectionIndexTitles(ui::TableView *) override;
    int sectionForSectionIndexTitle(ui::TableView *, const QString &title, int index) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

private:
    QString myUserId() const;
    void friendsFinished(const QVariant &reply);
    void friendsFailed();

    QList<VsGameUser> m_friendsData;
    Sections m_tableData;
    QString m_friendId;
    QPointer<StockTeamPKInputView> m_createInputView;
    bool m_bNeedGoback = false;
    ui::TableView *m_tvFriendsInfo = nullptr;
    QLabel *m_tipLabel = nullptr;
};
