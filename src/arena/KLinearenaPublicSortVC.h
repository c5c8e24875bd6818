#pragma once

#include "arena/ArenaLandscapeScreen.h"
#include "arena/KLineArenaPublicParser.h"
#include "arena/KLineArenaPublicRecords.h"
#include "platform/TableView.h"

#include <QList>
#include <QVariant>

#include <optional>

class ArenaActivityIndicator;
class QLabel;
class QPushButton;

// The public arena's history of sessions, in landscape: a page of sessions on the left (five a
// page, paged with the two keys under them), the chosen session's ranking on the right with the
// user's own entry on top, and on every entry a key that replays its recorded match. One request
// at a time; the page label always shows the last page answered. Its own spinner is its progress.
class KLinearenaPublicSortVC : public ArenaLandscapeScreen, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int TopBarHeight = 40;
    static constexpr int SesRowHeight = 46;
    static constexpr int RankRowHeight = 46;
    static inline const QString SesCellId = QStringLiteral("KLinearenaPublicSesSubCellIdentifier");
    static inline const QString RankMyCellId = QStringLiteral("KLineArenaPublicRankMyCellIdentifier");
    static inline const QString RankCellId = QStringLiteral("KLineArenaPublicRankCellIdentifier");

    explicit KLinearenaPublicSortVC(QWidget *parent = nullptr);
    ~KLinearenaPublicSortVC() override;

    void viewDidLoad() override;
    void showProgressDefaultText() override;
    void dismissProgress() override;

    // ---- requests and replies ----
    void requestSesListData(int page);
    void requestSesListFinished(const QVariant &reply);
    void requestSesListFailed();
    void requestRankHisList();
    void requestRankHisListFinished(const QVariant &reply);
    void requestRankHisListFailed();

    // ---- actions ----
    void pageBackButtonClicked();
    void pageForwardButtonClicked();
    void tableTitleButtonClicked(int row);
    void replayButtonClicked(int row);
    void rightButtonClicked();
    void goBack() override { rightButtonClicked(); }

    // The texts of the rows, by rule.
    static QString sesTitle(const KLinearenaPublicSesSub &ses);  // "第3届"
    static QString sesDates(const KLinearenaPublicSesSub &ses);  // "(02月11日 - 04月08日)"
    static QString rankText(const KLineArenaPublicRank &rank, bool own);

    // ---- what the screen holds (tests) ----
    const QList<KLinearenaPublicSesSub> &titleTableData() const { return m_titleTableData; }
    const QList<KLineArenaPublicRank> &detailTableData() const { return m_detailTableData; }
    const std::optional<KLineArenaPublicRank> &myRankHisItem() const { return m_myRankHisItem; }
    int page() const { return m_page; }
    int totalPage() const { return m_totalPage; }
    int selectRow() const { return m_selectRow; }
    bool bReqFinished() const { return m_bReqFinished; }
    int answers() const { return m_answers; }
    ui::TableView *titleTableView() const { return m_titleTableView; }
    ui::TableView *detailTableView() const { return m_detailTableView; }
    QLabel *pageLabel() const { return m_pageLabel; }
    QPushButton *pageBackBtn() const { return m_pageBackBtn; }
    QPushButton *pageFowardBtn() const { return m_pageFowardBtn; }
    QLabel *tipLabel() const { return m_tipLabel; }
    ArenaActivityIndicator *indicatorView() const { return m_indicatorView; }

    // ---- the tables ----
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

private:
    void buildViews();
    void applyPageButtons();
    const KLineArenaPublicRank *entryAt(int row) const;

    KLineArenaPublicParser m_parser;
    QList<KLinearenaPublicSesSub> m_titleTableData;
    QList<KLineArenaPublicRank> m_detailTableData;
    std::optional<KLineArenaPublicRank> m_myRankHisItem;
    int m_page = 1;
    int m_totalPage = 0;
    int m_selectRow = 0;
    bool m_bReqFinished = true;
    int m_answers = 0;

    ui::TableView *m_titleTableView = nullptr;
    ui::TableView *m_detailTableView = nullptr;
    QLabel *m_pageLabel = nullptr;
    QPushButton *m_pageBackBtn = nullptr;
    QPushButton *m_pageFowardBtn = nullptr;
    QLabel *m_tipLabel = nullptr;
    ArenaActivityIndicator *m_indicatorView = nullptr;
};
