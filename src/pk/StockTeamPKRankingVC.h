#pragma once

// The ranking of teams in three kinds, one tab each (tags 100, 101, 102 for the types 1, 2, 3:
// by wins, by win rate, by points): each team's place, name, wins, losses, win rate and both
// members. A tap on a team with both member ids opens its record. The share key shares the
// ranking; a server message naming a user shows that user's ranking from type 1 on.
//
// A reply is taken only for the last thing asked: a tab tapped while another tab's answer is on
// its way does not get that answer's rows mixed into its own.
#include "pk/StockTeamPKRankBaseVC.h"
#include "pk/StockTeamPKRecords.h"

#include <QList>

class QPushButton;

class StockTeamPKRankingVC : public StockTeamPKRankBaseVC {
    Q_OBJECT
public:
    static constexpr int TabHeight = 37;
    static inline const QString SelectedTab = QStringLiteral("StockTeamPK_ranking_selTab_bg");
    static inline const QString UnselectedTab = QStringLiteral("StockTeamPK_ranking_unselTab_bg");
    static constexpr QColor SelectedTitle{0, 37, 64};
    static constexpr QColor UnselectedTitle{255, 251, 255};

    explicit StockTeamPKRankingVC(QWidget *parent = nullptr);
    ~StockTeamPKRankingVC() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void tabButtonPressed(QPushButton *button);
    void requestRanking();
    void rankingFinished(const QVariant &reply);
    void rankingFailed();

    // The team ranking's share text.
    static QString shareText();
    QString getCompetitionShareText() const override { return shareText(); }

    const QList<VsGameTeam> &tableData() const { return m_tableData; }
    qint64 tabIndex() const { return m_tabIndex; }
    QPushButton *tab(int type) const;
    ui::TableView *tvRanking() const { return m_tvRanking; }

    int numberOfSections(ui::TableView *) override { return 1; }
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_tableData.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

protected:
    QString shareActivity() const override { return QStringLiteral("com.pellum.vsteam.TeamRankActivity"); }
    QString shareScreen() const override { return QStringLiteral("StockTeamPKRankingVC"); }

private:
    void selectTab(int tag);

    QList<VsGameTeam> m_tableData;
    qint64 m_tabIndex = 1;
    quint64 m_asked = 0;
    ui::TableView *m_tvRanking = nullptr;
    QWidget *m_tabs = nullptr;
};
