#pragma once

// Everybody who kept one stock of a stock-pick vote, as avatars with names four to a row, loaded a
// page at a time as the user drags the grid to its end.
//
// Opened with "votersPageFullcode" and "votersPagePickId" in the vote's page model (both keys are
// read and removed; the rest of the model stays). One request runs at a time; a page with voters
// is appended, an empty one ends the list with "已经是全部的投票者". The whole grid is laid out again
// after every reply (its tiles are reused). A failed page is asked again by the next drag. Without
// a vote id the page asks nothing.
#include "vote/RoraduroComponent.h"

#include "core/QMXBaseViewController.h"
#include "platform/ScrollView.h"

#include <QList>

class QMXScrollView;
class VoterTile;

class RoraduroVotersViewController : public QMXBaseViewController, public ui::ScrollViewDelegate {
    Q_OBJECT
public:
    static inline const QString FailedToast = QStringLiteral("无法连接网络");
    static inline const QString AllVotersToast = QStringLiteral("已经是全部的投票者");

    explicit RoraduroVotersViewController(QWidget *parent = nullptr);
    ~RoraduroVotersViewController() override;

    void viewDidLoad() override;

    // Asks the page `pageCount` (nothing without a vote).
    void reqGetVoteStockPic();
    // A page of voters arrived: appended, or, empty, the end of the list; then the grid.
    void appendVoters(const RoraduroList &page);
    // The grid laid out again for every voter loaded, and its content size.
    void setScrollview();
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

    bool bReqFinished() const { return m_bReqFinished; }
    bool bAllOver() const { return m_bAllOver; }
    int pageCount() const { return m_pageCount; }
    const RoraduroList &votersList() const { return m_votersList; }
    QString fullcode() const { return m_fullcode; }
    QString pickId() const { return m_pickId; }
    QMXScrollView *headImageScrollView() const { return m_headImageScrollView; }
    const QList<VoterTile *> &tiles() const { return m_tiles; }

private:
    void reqGetVoteStockPicFinished(const QVariant &reply);
    void reqGetVoteStockPicFailed();

    bool m_bReqFinished = true;
    bool m_bAllOver = false;
    int m_pageCount = 1;
    RoraduroList m_votersList;
    QString m_fullcode;
    QString m_pickId;
    QMXScrollView *m_headImageScrollView = nullptr;
    QList<VoterTile *> m_tiles;
};
