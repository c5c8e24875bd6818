#pragma once

// The ranking of a user's friends (and himself) by their team PK points: each one's place, name
// and level, wins, losses, win rate and points. One request at a time. With nobody to rank the tip
// shows instead of the list; a failure hides both. Taps only deselect. The share key shares the
// user's own standing among his friends; a server message naming a user shows that user's friends.
#include "pk/StockTeamPKRankBaseVC.h"
#include "pk/StockTeamPKRecords.h"

#include <QList>

class StockTeamPKFriendRankVC : public StockTeamPKRankBaseVC {
    Q_OBJECT
public:
    explicit StockTeamPKFriendRankVC(QWidget *parent = nullptr);
    ~StockTeamPKFriendRankVC() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void requestFriendRank();
    void friendRankFinished(const QVariant &reply);
    void friendRankFailed();

    // The share text: with the points and place of `myUserId`'s row when the list has it, else
    // the text without them.
    static QString shareText(const QList<VsGameUser> &rows, const QString &myUserId);
    QString getCompetitionShareText() const override { return shareText(m_tableData, myUserId()); }

    const QList<VsGameUser> &tableData() const { return m_tableData; }
    bool bReqFinished() const { return m_bReqFinished; }
    ui::TableView *tableView() const { return m_tableView; }
    QLabel *tipLabel() const { return m_tipLabel; }

    int numberOfSections(ui::TableView *) override { return 1; }
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_tableData.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

protected:
    QString shareActivity() const override { return QStringLiteral("com.pellum.vsteam.FriendRankActivity"); }
    QString shareScreen() const override { return QStringLiteral("StockTeamPKFriendRankVC"); }

private:
    QList<VsGameUser> m_tableData;
    bool m_bReqFinished = true;
    ui::TableView *m_tableView = nullptr;
    QLabel *m_tipLabel = nullptr;
};
