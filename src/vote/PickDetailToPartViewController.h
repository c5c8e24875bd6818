#pragma once

// The page of an invited user who has not voted yet: who raised the vote, its title and stocks, how
// many took part, the voters so far in a grid of five to a row (further pages when the grid is
// dragged to its end), and the join key that starts the picking.
//
// Opened with the vote under "componentItem" of the vote's page model (the whole model is dropped
// then), or from a notice with its JSON parameters under "msg_params" (then `isMsg`, and the
// model "is_msg" is put when joining, so that the vote page afterwards leads home). "didVote"
// fills the counts and the first voters; a failure keeps "共有0人参与投票". Further voter pages
// continue the grid with the same cell rule; a failed or refused one is asked again by the next
// drag. When freed the models "is_msg" and "msg_params" go.
#include "vote/RoraduroComponent.h"

#include "core/QMXBaseViewController.h"
#include "platform/ScrollView.h"

#include <QList>

class EveryPeopleHeadView;
class QLabel;
class QPushButton;
class QMXScrollView;

class PickDetailToPartViewController : public QMXBaseViewController, public ui::ScrollViewDelegate {
    Q_OBJECT
public:
    static inline const QString FailedToast = QStringLiteral("网络不给力，请检查网络");
    static inline const QString MoreFailedToast = QStringLiteral("无法连接网络");
    static inline const QString AllVotersToast = QStringLiteral("已经是全部的投票者");
    static inline const QString PickScreen = QStringLiteral("PickStockViewController");

    explicit PickDetailToPartViewController(QWidget *parent = nullptr);
    ~PickDetailToPartViewController() override;

    void viewDidLoad() override;

    void joinPressed();
    // The voter grid scrolled: the avatars that came into view are loaded.
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    // The drag on the voter grid ended: maybe the next voter page.
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;
    void loadMoreVoters();
    // The voters of the first page: the grid laid out afresh, reusing the cells it has.
    void showVoters(const RoraduroList &voters);

    RoraduroItem roraduroComponent() const { return m_vote; }
    const RoraduroList &friendList() const { return m_friendList; }
    const QList<EveryPeopleHeadView *> &friendHeadImgList() const { return m_friendHeadImgList; }
    bool isMsg() const { return m_isMsg; }
    int pageCount() const { return m_pageCount; }
    bool bAllOver() const { return m_bAllOver; }
    bool bReqFinished() const { return m_bReqFinished; }
    bool voteLoaded() const { return m_voteLoaded; }
    QLabel *topTitle() const { return m_topTitle; }
    QLabel *raiseVoteName() const { return m_raiseVoteName; }
    QLabel *pickTitle() const { return m_pickTitle; }
    QLabel *allPickCount() const { return m_allPickCount; }
    QLabel *stockNames() const { return m_stockNames; }
    QWidget *detailView() const { return m_detailView; }
    QMXScrollView *votersView() const { return m_votersView; }
    QPushButton *joinButton() const { return m_joinButton; }

private:
    void readEntry();
    void layoutDetail();
    void voteArrived(const QVariant &reply);
    void voteFailed();
    void moreArrived(const QVariant &reply);
    void moreFailed();
    // Cells for the voters from `from` on, and the grid's height after them.
    void layoutVoters(int from);
    // Only the cells in view (and around it) look up and ask for their avatars.
    void loadVisibleAvatars();

    RoraduroItem m_vote;
    RoraduroList m_friendList;
    QList<EveryPeopleHeadView *> m_friendHeadImgList;
    bool m_isMsg = false;
    int m_pageCount = 1;
    bool m_bAllOver = false;
    bool m_bReqFinished = true;
    bool m_voteLoaded = false;
    QLabel *m_topTitle = nullptr;
    QLabel *m_raiseVoteName = nullptr;
    QLabel *m_pickTitle = nullptr;
    QLabel *m_allPickCount = nullptr;
    QLabel *m_stockNames = nullptr;
    QWidget *m_detailView = nullptr;
    QMXScrollView *m_votersView = nullptr;
    QPushButton *m_joinButton = nullptr;
};
