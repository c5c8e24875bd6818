#pragma once

#include "arena/ArenaLandscapeScreen.h"
#include "arena/KLineArenaPublicParser.h"
#include "arena/KLineArenaPublicRecords.h"
#include "net/QMXHttpBaseDelegate.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <optional>

class ComponentsNetWorkManage;
class QLabel;
class QMXHttpRequest;
class QPlainTextEdit;
class QPushButton;

// Parameter-cache keys of the public arena's front door (model "KA_public"), beside the room's.
namespace publichomekeys {
inline const QString Model = QStringLiteral("KA_public");
inline const QString HomeRefresh = QStringLiteral("KLinearenaPublic_HomeRefresh");
inline const QString HistoryUserId = QStringLiteral("KA_public_historyUserId");
inline const QString HistoryRecordId = QStringLiteral("KA_public_historyRecordId");
inline const QString ComeFromPublic = QStringLiteral("KA_public_comeFromePublic");
inline const QString AddDiscuss = QStringLiteral("KA_public_addDiscuss");
inline const QString RoomScreen = QStringLiteral("KLinearenaPublicGameRoomVC");
} // namespace publichomekeys

// The K-line arena's entry screen and the public arena's home, in landscape: the running session's
// daily hours and last day above its king list (the session's winners, each with his last match,
// which a tap replays), the arena's notices (a tap opens one in a panel), and the keys that start
// a live match, open the discussion board, the sessions' rankings and the friends' arena, and
// switch the arena music. Loaded once at the first appearance; afterwards the king list refreshes
// by pull-down or when a finished match asked for it, the notices by pull-down and load-more.
// Names, titles and texts of the server are shown as plain text.
class KLinearenaPublicMainVC : public ArenaLandscapeScreen,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public QMXRefreshTableDelegate,
                               public QMXRefreshTableHeaderDelegate,
                               public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static constexpr int TopBarHeight = 40;
    static constexpr int FirstRowHeight = 32;
    static constexpr int RankRowHeight = 47;
    static constexpr int PlacardTitleWidth = 124;
    static constexpr double PanelSeconds = 0.35;
    static inline const QString BgVoice = QStringLiteral("KLineArenaPublicHomeBgVoice");
    static inline const QString StartVoice = QStringLiteral("KLineArenaPublicHomeBtnStartGameVoice");

    explicit KLinearenaPublicMainVC(QWidget *parent = nullptr);
    ~KLinearenaPublicMainVC() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // ---- replies ----
    void homeFinish(const QVariant &reply);
    void headerRankHttpFalid();
    void headerPlacardHttpFalid();
    void httpBaseFalid() override;

    // ---- actions ----
    void backAction();
    void goBack() override { backAction(); }
    void voiceOnOrOffAction();
    void startGameAction();
    void goToCommentAction();
    void kKingHistoryAction();
    void friendGameAction();
    void placardOKAction();
    void hidePlacardView(bool hide, const QString &title, const QString &detail);

    // Row heights by rule: the notice's title measured once and kept in its titleHeight.
    static double placardTitleHeight(const KLineArenaPublicPlacard &placard);
    static qreal placardRowHeight(KLineArenaPublicPlacard &placard);

    // ---- what the screen holds (tests) ----
    const std::optional<KLineArenaPublicSes> &publicSes() const { return m_publicSes; }
    const QList<KLineArenaPublicRank> &rankArray() const { return m_rankArray; }
    const std::optional<KLineArenaPublicRank> &myRank() const { return m_myRank; }
    const QList<KLineArenaPublicPlacard> &placardArray() const { return m_placardArray; }
    int placardPage() const { return m_placardPage; }
    bool offPlayVoice() const { return m_offPlayVoice; }
    bool isPlacardShown() const { return m_placardShown; }
    int answers() const { return m_answers; }
    QMXRefreshTableView *tvRank() const { return m_tvRank; }
    QMXRefreshTableView *tvPlacard() const { return m_tvPlacard; }
    QWidget *rankView() const { return m_rankView; }
    QWidget *placardView() const { return m_placardView; }
    QLabel *lbPTitle() const { return m_lbPTitle; }
    QPlainTextEdit *tvPInfo() const { return m_tvPInfo; }
    QPushButton *btnVoice() const { return m_btnVoice; }
    QPushButton *btnStart() const { return m_btnStart; }
    QPushButton *btnComment() const { return m_btnComment; }
    QPushButton *btnHistory() const { return m_btnHistory; }
    QPushButton *btnFriendGame() const { return m_btnFriend; }
    QPushButton *btnPlacardOk() const { return m_btnPlacardOk; }

    // ---- the lists ----
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *header) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override { return m_tvPlacard->bNDLoading; }
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

private:
    void buildViews();
    void rankFinish(const QVariant &list);
    void sesFinsih(const QVariant &object);
    void placardFinish(const QVariant &list);
    void loadRankHeaderRefresh();
    void loadPlacardHeaderRefresh();
    void loadPlacardFootRefresh();
    using Sender = std::function<QPointer<QMXHttpRequest>(ComponentsNetWorkManage *, const QString &userId,
                                                          QMXHttpBaseDelegate::Finish, QMXHttpBaseDelegate::Fail)>;
    void sendRequest(const Sender &sender, void (KLinearenaPublicMainVC::*failed)());
    void sendHome();
    void sendRankList();
    void sendPlacardList();
    void setVoicePicture();
    void open(const QString &className);
    QMXRefreshTableView *listOf(ui::ScrollView *scrollView) const;

    KLineArenaPublicParser m_publicParser;
    std::optional<KLineArenaPublicSes> m_publicSes;
    QList<KLineArenaPublicRank> m_rankArray;
    std::optional<KLineArenaPublicRank> m_myRank;
    QList<KLineArenaPublicPlacard> m_placardArray;
    int m_placardPage = 0;
    bool m_isLoadPlacardHeader = false;
    bool m_offPlayVoice = false;
    bool m_isShow = false;
    bool m_placardShown = false;
    int m_answers = 0;

    QWidget *m_rankView = nullptr;
    QMXRefreshTableView *m_tvRank = nullptr;
    QMXRefreshTableView *m_tvPlacard = nullptr;
    QWidget *m_placardView = nullptr;
    QLabel *m_lbPTitle = nullptr;
    QPlainTextEdit *m_tvPInfo = nullptr;
    QPushButton *m_btnPlacardOk = nullptr;
    QPushButton *m_btnVoice = nullptr;
    QPushButton *m_btnStart = nullptr;
    QPushButton *m_btnComment = nullptr;
    QPushButton *m_btnHistory = nullptr;
    QPushButton *m_btnFriend = nullptr;
};
