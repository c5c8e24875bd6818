#pragma once

#include "arena/ArenaLandscapeScreen.h"
#include "arena/KlineArenaParserJson.h"
#include "arena/KlineArenaRecords.h"
#include "platform/TableView.h"

#include <QList>
#include <QVariant>

class QPushButton;

// The friends' arena ranking in landscape: the user and his friends side by side in two lists,
// by total score and by best yield ("--.--%" for one who has none). Loaded once per screen.
class KlinearenaFriendSort : public ArenaLandscapeScreen, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int TopBarHeight = 40;

    explicit KlinearenaFriendSort(QWidget *parent = nullptr);
    ~KlinearenaFriendSort() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void reqHttpFinished(const QVariant &reply);
    void btnBackAction();
    void goBack() override { btnBackAction(); }

    // A player's best yield: "--.--%" below -90000, else "%0.2f%%".
    static QString bestScoreText(float bestScore);

    const QList<ScoreDomain> &talScoreArray() const { return m_talScoreArray; }
    const QList<ScoreDomain> &bestScoreArray() const { return m_bestScoreArray; }
    ui::TableView *tvTalScore() const { return m_tvTalScore; }
    ui::TableView *tvBestScore() const { return m_tvBestScore; }
    QPushButton *backButton() const { return m_btnBack; }
    int requests() const { return m_requests; }
    int answers() const { return m_answers; }
    int closeCount() const { return m_closeCount; }

    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return 50; }
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

private:
    QList<ScoreDomain> m_talScoreArray;
    QList<ScoreDomain> m_bestScoreArray;
    KlineArenaParserJson m_scoreParser;
    bool m_isShow = false;
    int m_requests = 0;
    int m_answers = 0;
    int m_closeCount = 0;
    QPushButton *m_btnBack = nullptr;
    ui::TableView *m_tvTalScore = nullptr;
    ui::TableView *m_tvBestScore = nullptr;
};
