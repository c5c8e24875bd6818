#pragma once

#include "community/ZizidoZiduraPlazaRecord.h"
#include "community/ZizidoZiduraPlazaRecordParser.h"
#include "core/QMXBaseViewController.h"
#include "platform/TableView.h"
#include "toolkit/QMXPhotoBrowser.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>
#include <QPointer>

#include <memory>

class MLEmojiLabel;
class ThreadLinks;
class QTimer;
class ZizidoZiduraPopOutMenu;
class ZizidoZiduraShowAllPicture;
class RefreshEdges;
class QPushButton;
class SendMsgAndFaceView;

// One community post with its floors: the post (floor 1) and its follows, each with its first two
// comments, 20 a page ("getSquareFollow"), oldest first when opened (the order key reverses it and
// reloads). Opened with the post's id under "ZizidoZiduraPlazaDetailId" (read at each appearance:
// another id switches posts) or as "msg_params" JSON text with "squareId"; an id that is not digits
// counts as missing ("参数错误,请重试...").
//
// Every page that carries the post writes its counts back for the opening list
// ("ZizidoZiduraPlazaSelectRowCommentNum", "...GoodNum", "...MyGood") and updates the post row in
// place. A page answering "isDelete" true closes the screen once and hands back
// "ZizidoZiduraPlazaDeleteRow"; a next page without a reply, or that does not decode, is a failure
// (footer no-data, toast), not a deleted post. A reply to the post (the bar at the bottom, text or
// voice; "评论 1 楼...") is inserted at the head or tail while fewer than 20 rows show. Links in the
// texts, the copy menu (a 1.0 s press on a row) and "$" / "#" in the bar are ThreadLinks'.
//
// Each follow record lives in the list as a shared pointer, so that a screen opened on it (the
// comment thread) changes the thread's own record.
//
// A pop-out menu at the bottom (like, favourite, the author's page, reply) slides in after the
// first page, out of the way while the list scrolls down (more than 10 points from where it last
// decided) and back when it scrolls up, and 3.0 s after a drag ends. The rows' delete keys (the
// post for its author; a follow for its writer or the post's author) and the post's report key
// ask before they send. A second tap on like, favourite, delete or report while its request runs
// is ignored.
class ZizidoZiduraPlazaDetailViewController : public QMXBaseViewController,
                                             public QMXRefreshTableDelegate,
                                             public ui::TableViewDataSource,
                                             public ui::TableViewDelegate,
                                             public QMXRefreshTableHeaderDelegate,
                                             public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    using Record = std::shared_ptr<ZizidoZiduraPlazaRecord>;
    static constexpr int kPageSize = 20;
    static constexpr int kMaxSay = 140;
    static inline const QString CommentScreen = QStringLiteral("ZizidoZiduraPlazaFollowCommentViewController");
    static inline const QString LikersScreen = QStringLiteral("ZizidoZiduraPlazaGoodListViewController");
    static inline const QString Placeholder = QStringLiteral("评论 1 楼...");
    static constexpr int MenuHidden = 35;      // the start key's centre below the screen's bottom
    static constexpr int MenuSlide = 75;
    static constexpr double MenuSlideSeconds = 0.35;
    static constexpr int MenuShowDelayMs = 3000;

    explicit ZizidoZiduraPlazaDetailViewController(QWidget *parent = nullptr);
    ~ZizidoZiduraPlazaDetailViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    QString squareId() const { return m_squareId; }
    const QList<Record> &plazaArray() const { return m_plazaArray; }
    bool orderIsDesc() const { return m_orderIsDesc; }
    qint64 landlordUserId() const { return m_landlordUserId; }
    QMXRefreshTableView *tvPlaza() const { return m_tvPlaza; }
    SendMsgAndFaceView *msgView() const { return m_msgView; }
    QPushButton *btnOrder() const { return m_btnOrder; }
    bool isBack() const { return m_isBack; }
    ThreadLinks *links() const { return m_links; }
    // The pictures' viewer and its browser while one is open.
    ZizidoZiduraShowAllPicture *showAllPicture() const { return m_showAllPicture; }
    QMXPhotoBrowser *photoBrowser() const;

    // The first page and the next page as the list's edges ask for them.
    void loadHeaderRefresh();
    void loadFootRefresh();
    void headerTalkieFinish(const QVariant &reply);
    void getCommentListFinish(const QVariant &reply);
    void orderAction();
    // The reply bar's send: the text, or the recorded voice's file name and its seconds.
    void sendReply(const QString &text, bool isVoice, const QString &fileName, quint64 length);
    void addCommentHttpFinish(const QVariant &reply);
    void backAction();
    // The post's pictures from the tile `index` (0 to 2), zooming out of `tile` when given.
    void showImageMore(int index, QWidget *tile = nullptr);
    // The copy menu of a row (the long press on the list).
    void showMenuForRow(int row);
    // ---- the pop-out menu and the post actions ----
    ZizidoZiduraPopOutMenu *menu() const { return m_menu; }
    bool menuIsShow() const { return m_menuIsShow; }
    bool isAddMenuView() const { return m_isAddMenuView; }
    double lastPosition() const { return m_lastPosition; }
    bool isKeep() const { return m_isKeep; }
    QTimer *menuShowTimer() const { return m_menuShowTimer; }
    const Record &selectRecord() const { return m_selectRecord; }
    void menuItemClick(int index);
    // Slides the menu out (true) or in; only when that changes its state and no slide runs.
    void hideMenuView(bool hide);
    // The list moved to `y` (whole points).
    void menuScrolled(int y, int listHeight, int contentHeight);
    void menuDragBegan();
    void menuDragEnded();
    void touchOutsideList();
    void addSelfGoodFinish(const QVariant &reply);
    void addMyFavoritesRecordFinished(const QVariant &reply);
    void deleteMyFavoritesRecordFinished(const QVariant &reply);
    // A row's delete key (`button` inside the row): asks, then deletes the post or the follow.
    void btnDeleteAction(QWidget *button);
    void btnReportAction();
    void reportSquareHttpFinish(const QVariant &reply);
    // The like strip's names after the user liked or unliked the post.
    static QString goodNamesAfterLike(const QString &names, const QString &me);
    static QString goodNamesAfterUnlike(const QString &names, const QString &me);
    // The favourite's "params" text.
    static QString favoriteParams(const QString &squareId);

    // The count rule of the reply texts: a character whose UTF-8 form has 3 bytes counts 1,
    // others one half, rounded up.
    static int sayLength(const QString &text);
    // The squareId of a "msg_params" text; empty when it names none (or not digits).
    static QString squareIdOfParams(const QString &params);

    // ---- the table ----
    int numberOfSections(ui::TableView *) override { return 1; }
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_plazaArray.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;
    void scrollViewWillBeginDragging(ui::ScrollView *scrollView) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void createMenu();
    void addMenuOnce();
    void showKeepState();
    void showGoodState(bool isGood);
    void likeAction();
    void keepAction();
    void sendDelete(bool post);
    void deleteTalkieFinish(const QVariant &reply, const Record &follow);
    void headerFailed();
    void footerFailed();
    void deletedPost();
    // Puts the post record in place (one post row at the head or the tail) and writes its counts.
    void takeSquare(const QVariant &square, bool firstPage);
    void writeCounts();
    Record recordOfView(QWidget *view) const;
    void openComments(const Record &follow, const QVariant &showKeyboard);
    void openLikers();
    void openShare();
    void openReplyBar();
    void layoutViews();
    void linkTapped(MLEmojiLabel *label, const QString &link, const QVariantMap &detail);

    QMXRefreshTableView *m_tvPlaza = nullptr;
    SendMsgAndFaceView *m_msgView = nullptr;
    QPushButton *m_btnBack = nullptr;
    QPushButton *m_btnOrder = nullptr;
    MLEmojiLabel *m_measureLabel = nullptr;
    ZizidoZiduraPlazaRecordParser m_parser;
    QList<Record> m_plazaArray;
    Record m_landlordRecord;
    QString m_squareId;
    qint64 m_landlordUserId = 0;
    qint64 m_selectRowNum = -1;
    bool m_orderIsDesc = false;
    bool m_isShowKeyboard = false;
    bool m_isShow = false;
    bool m_isBack = false;
    bool m_sending = false;
    RefreshEdges *m_edges = nullptr;
    ThreadLinks *m_links = nullptr;
    ZizidoZiduraShowAllPicture *m_showAllPicture = nullptr;
    ZizidoZiduraPopOutMenu *m_menu = nullptr;
    QTimer *m_menuShowTimer = nullptr;
    Record m_selectRecord;
    double m_lastPosition = 0;
    bool m_isKeep = false;
    bool m_isAddMenuView = false;
    bool m_menuIsShow = false;
    bool m_menuSliding = false;
    bool m_liking = false;
    bool m_keeping = false;
    bool m_deleting = false;
    bool m_reporting = false;
};

Q_DECLARE_METATYPE(std::shared_ptr<ZizidoZiduraPlazaRecord>)
