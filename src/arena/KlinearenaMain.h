#pragma once

#include "arena/ArenaLandscapeScreen.h"
#include "arena/KlineArenaParserJson.h"
#include "arena/KlineArenaRecords.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QVariant>

#include <optional>

class QLineEdit;
class QMXHeadView;

// The friends' arena lobby, in landscape: the player's score and best yield, the games he takes
// part in (ten a page, pull down for the newest, pull up for more) with a start key on those he has
// not played and the result screen behind those he has, a practice round, a new game with friends
// and the friends' ranking. A game about to start shows the begin panel (who finished before, the
// rules) over the list. The lobby music plays unless switched off. Results kept after a failed
// upload are sent again each time a lobby opens. Developer accounts (a setting) reach a hidden
// panel with the room's automatic play and seconds per bar after ten taps on the title.
class KlinearenaMain : public ArenaLandscapeScreen,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate,
                       public QMXRefreshTableDelegate,
                       public QMXRefreshTableHeaderDelegate,
                       public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static constexpr int TopBarHeight = 40;
    static constexpr int SideWidth = 184;
    static inline const QString TrainingText =
        QStringLiteral("练习赛是你一个人练习提升K线分析水平的赛事，练习好就去挑战朋友吧！");
    static inline const QString FirstPlayerText =
        QStringLiteral("你是本场比赛的第一个参赛者,完成比赛后请等待其他对手完成比赛.(你可以查看比赛回放)");

    explicit KlinearenaMain(QWidget *parent = nullptr);
    ~KlinearenaMain() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // ---- loading ----
    void refreshMainData();
    void getNextPageData();
    void reqKlineFinished(const QVariant &reply);
    void httpBaseFalid() override;
    // ---- the begin panel ----
    void startActionGame(int row);
    void startActionAlterInfo(const std::optional<KlineArena> &game);
    void beginGame();
    void cancelGame();
    static QString beginPanelText(const KlineArena &game);
    // ---- other actions ----
    void btnTrainingAction();
    void reqTrainingFinished(const QVariant &reply);
    void createKlineGame();
    void btnViewFriendSortAction();
    void btnBackAction();
    void goBack() override { btnBackAction(); }
    void prohibitPlayVoiceAction();
    // ---- developer settings ----
    void setCheatAndTime();
    void setUpAction();
    void cheatAction();
    void setUpOkAction(int senderTag);
    // A row's height: the participants' text at 14 points wrapped at 194 + 40, at least 82.
    static qreal rowHeightFor(const KlineArena &game);

    // ---- what the screen holds (tests) ----
    const QList<std::optional<KlineArena>> &klineArray() const { return m_klineArray; }
    int page() const { return m_page; }
    QString repType() const { return m_repType; }
    const std::optional<KlineArena> &rowKline() const { return m_rowKline; }
    bool prohibitPlayVoice() const { return m_prohibitPlayVoice; }
    bool isComeFromPublic() const { return m_isComeFromPublic; }
    int clickIndex() const { return m_clickIndex; }
    bool isCheat() const { return m_isCheat; }
    bool isBeginPanelShown() const { return m_beginShown; }
    int answers() const { return m_answers; }
    QString lastOpened() const { return m_lastOpened; }
    int closeCount() const { return m_closeCount; }
    QMXRefreshTableView *reloadTableViewDate() const { return m_list; }
    QLabel *lbUserName() const { return m_lbUserName; }
    QMXHeadView *avatar() const { return m_avatar; }
    QLabel *lbTalScore() const { return m_lbTalScore; }
    QLabel *lbBestScore() const { return m_lbBestScore; }
    QLabel *lbFriendInfo() const { return m_lbFriendInfo; }
    QWidget *topView() const { return m_topView; }
    QPushButton *btnBeginGame() const { return m_btnBeginGame; }
    QPushButton *btnVoice() const { return m_btnVoice; }
    QWidget *setUpView() const { return m_setUpView; }
    QLineEdit *tfSetUp() const { return m_tfSetUp; }
    QPushButton *btnCheat() const { return m_btnCheat; }

    // ---- the list ----
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_klineArray.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override { return m_list->bRDLoading; }
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override { return m_list->bNDLoading; }
    void scrollViewDidScroll(ui::ScrollView *scrollView) override { m_list->scrollViewDidScroll(scrollView); }
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override
    {
        m_list->scrollViewDidEndDragging(scrollView, willDecelerate);
    }

private:
    void buildViews();
    void sendListRequest();
    void endListLoads();
    void setLinePointWithFriendString(const QString &text);
    void showKlineBegin();
    void hideKlineBegin();
    void setVoicePicture();
    bool isDeveloper() const;
    void open(const QString &className);

    QList<std::optional<KlineArena>> m_klineArray;
    QVariantList m_klineObjects; // the games as the server sent them, for the screens they go to
    QVariant m_rowKlineObject;
    KlineArenaParserJson m_arenaParser;
    int m_page = 1;
    QString m_repType = QStringLiteral("me");
    std::optional<KlineArena> m_rowKline;
    bool m_isShow = false;
    bool m_loadHeader = false;
    bool m_loadFooter = false;
    bool m_prohibitPlayVoice = false;
    bool m_isComeFromPublic = false;
    int m_clickIndex = 0;
    bool m_isCheat = false;
    bool m_beginShown = false;
    int m_answers = 0;
    QString m_lastOpened;
    int m_closeCount = 0;

    QMXRefreshTableView *m_list = nullptr;
    QMXHeadView *m_avatar = nullptr;
    QLabel *m_lbUserName = nullptr;
    QLabel *m_lbTalScore = nullptr;
    QLabel *m_lbBestScore = nullptr;
    QPushButton *m_btnVoice = nullptr;
    QPushButton *m_btnCreate = nullptr;
    QWidget *m_midView = nullptr;
    QWidget *m_topView = nullptr;
    QLabel *m_lbFriendInfo = nullptr;
    QWidget *m_ivLine1 = nullptr;
    QLabel *m_lbInfo = nullptr;
    QWidget *m_ivLine2 = nullptr;
    QLabel *m_lbStock = nullptr;
    QPushButton *m_btnBeginGame = nullptr;
    QWidget *m_setUpView = nullptr;
    QLineEdit *m_tfSetUp = nullptr;
    QPushButton *m_btnCheat = nullptr;
};
