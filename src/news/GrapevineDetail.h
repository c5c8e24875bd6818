#pragma once

// One rumour in full: its head with the vote result and the two vote buttons, the participants
// (unless the poster is hidden), and its comments, 20 a page with a pull-up for more. The user
// votes, comments (a tapped comment offers "回复", and "删除" on his own), forwards the rumour to
// friends or to the rumour market, deletes his own rumour, and shares it with the share key
// (menu 14 for his own rumour, else 15).
//
// Opened from a rumour list with the rumour under "GrapevineDict"/"GrapevineComponent", or from a
// server message with "msg_params" {"gvId": ...} (an id that is no number counts as absent); both
// are removed once read. Going back from a list hands the rumour, with its new counts, back under
// "GrapevineDict"/"GrapevineComponent"; a forward to the market or a deletion sets "isRefresh" "1"
// there, so the list reloads.
//
// A comment is removed only when the server confirms its deletion, and it is the comment with the
// deleted id; a forward or deletion that the server refuses is reported as a failure.
#include "news/GrapevineComponent.h"

#include "core/QMXBaseViewController.h"
#include "platform/ActionSheet.h"
#include "platform/TableView.h"
#include "toolkit/FriendObjsSelector.h"
#include "toolkit/QMXRefreshTableView.h"
#include "toolkit/WBShareButton.h"

#include <QList>
#include <QPointer>

#include <optional>

class GrapevineChatCell;
class QPushButton;
class SendMsgAndFaceView;

class GrapevineDetail : public QMXBaseViewController,
                        public QMXRefreshTableDelegate,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate,
                        public QMXRefreshTableFooterDelegate,
                        public WBShareButtonDelegate,
                        public FriendObjsSelectorDelegate {
    Q_OBJECT
public:
    static inline const QString FailedToast = QStringLiteral("网速不给力，读取信息失败!");
    static constexpr int kInputHeight = 48;
    static constexpr int kLimit = 140;

    explicit GrapevineDetail(QWidget *parent = nullptr);
    ~GrapevineDetail() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void requestDetail();
    // A detail reply: the head and a page of comments (page 1 replaces them, later pages append).
    void reqGrapevineDataFinished(const QVariant &reply);
    void goBackPressed();
    void trueBtnPressed() { vote(true); }
    void falseBtnPressed() { vote(false); }
    void btnSendMsgOnClick(const QString &text, quint64 length);
    // A comment's menu: "回复" writes the reply prefix, "删除" deletes the comment.
    void showCommentMenu(int index);
    // A long press on a comment: the same choices in the edit menu over the pressed comment.
    void longPressWebView(GrapevineChatCell *cell);
    void replySelectedMessage();
    void deleteSelectedMessage();
    void WBShareTouchType(int type) override;
    void WBShareBtnShowHud() override { showProgressDefaultText(); }
    void WBShareBtnHideHud() override { dismissProgress(); }
    void WBShareBtnShowToast(const QString &text) override { showToastCenter(text); }
    void FriendObjsSelectorRightButtonClicked(QAbstractButton *button, const QList<FriendBaseItem> &friendlist,
                                              const QString &nameStr, const QString &userIdsStr) override;

    QString gvId() const { return m_gvId; }
    bool isMarketOrNamed() const { return m_isMarketOrNamed; }
    bool isListOpened() const { return m_mainGVItem.has_value(); }
    const QList<GrapevineComponent> &itemList() const { return m_itemList; }
    qint64 pageCount() const { return m_pageCount; }
    bool isLoading() const { return m_requestsOut > 0; }
    QMXRefreshTableView *gvTableView() const { return m_gvTableView; }
    SendMsgAndFaceView *bottomView() const { return m_bottomView; }
    WBShareButton *shareBtn() const { return m_shareBtn; }
    QPushButton *gobackBtn() const { return m_gobackBtn; }
    ui::ActionSheet *actionSheet() const { return m_actionSheet; }
    FriendObjsSelector *friendSelector() const { return m_friendSelector; }
    // The cuserId a comment is sent with: the chosen comment's author when the text still carries
    // the reply prefix to him ("回复@name:" or "回复@匿名:"), else "0".
    static QString cuserIdFor(const QString &text, const std::optional<GrapevineComponent> &selected);
    // The comment page a pull-up asks: the next one only above 20 entries.
    static qint64 pullUpPage(qint64 pageCount, qsizetype entries);

    // ---- table ----
    int numberOfSections(ui::TableView *) override { return 2; }
    int numberOfRowsInSection(ui::TableView *, int section) override;
    QString titleForHeaderInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    qreal heightForHeaderInSection(ui::TableView *, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override { return m_gvTableView->bNDLoading; }
    void scrollViewDidScroll(ui::ScrollView *scrollView) override { m_gvTableView->scrollViewDidScroll(scrollView); }
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override
    {
        m_gvTableView->scrollViewDidEndDragging(scrollView, willDecelerate);
    }

private:
    void reqGrapevineDataFailed();
    void vote(bool believe);
    void voteDone(bool believe, bool ok);
    void sendDone(const QVariant &reply);
    void deleteCommentDone(const QVariant &reply, const QString &cId);
    void transmit(bool toMarket, const QString &ids, const QString &names);
    void deleteRumour();
    void leaveLater(int ms);
    bool ownRumour() const;
    bool ownComment(const GrapevineComponent &comment) const;
    // Chooses the comment at `index` as the reply target; answers the menu's titles for it.
    QStringList chooseComment(int index);
    void commentChoice(const QString &title);
    // The measured text heights of the comments, kept beside `m_itemList` (entry 0 unused).
    void measureFrom(qsizetype first);

    QString m_gvId;
    std::optional<GrapevineComponent> m_mainGVItem;
    GrapevineComponent m_theGVItem;
    QList<GrapevineComponent> m_itemList;
    QList<int> m_textHeights;
    qint64 m_pageCount = 1;
    bool m_isMarketOrNamed = false;
    bool m_shareShown = false;
    int m_requestsOut = 0;
    std::optional<GrapevineComponent> m_selectedUser;
    QMXRefreshTableView *m_gvTableView = nullptr;
    SendMsgAndFaceView *m_bottomView = nullptr;
    WBShareButton *m_shareBtn = nullptr;
    QPushButton *m_gobackBtn = nullptr;
    QPointer<ui::ActionSheet> m_actionSheet;
    QPointer<FriendObjsSelector> m_friendSelector;
};
