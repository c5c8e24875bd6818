#pragma once

#include "community/ZizidoZiduraPlazaRecord.h"
#include "community/ZizidoZiduraPlazaRecordParser.h"
#include "core/QMXBaseViewController.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>

#include <memory>

class MLEmojiLabel;
class QLabel;
class QPushButton;
class RefreshEdges;
class SendMsgAndFaceView;
class ThreadLinks;

// One follow (floor) of a post with all its comments, 20 a page ("getComment"), oldest first when
// opened (the order key reverses it and reloads). Row 0 is the follow, the comments follow it.
//
// Opened from the post thread (the follow's id under "ZizidoZiduraPlazaFollowId", the thread's
// own follow record under "ZizidoZiduraPlazaFollowDetail", "ZizidoZiduraPlazaShowLandlordFlag"
// for the author badge) it changes that record as comments are added and deleted (its comments,
// its count, its height) and leaves "ZizidoZiduraPlazaReloadFollow" for the thread. Opened from a
// message ("msg_params" JSON text with "squareFollowId") it has no such record.
//
// A tap on a row makes its author the reply target ("回复 %@:"); closing the bar (a touch beside
// it, a drag, back, a sent comment) goes back to "我也来评论一句...". Comments are written by text
// or voice through the bar; a comment's writer and the follow's author may delete it. Links, the
// copy menu (a 1.0 s press) and "$" in the bar are ThreadLinks'. A second tap on send or delete
// while its request runs is ignored; replies after the screen was freed reach nothing.
class ZizidoZiduraPlazaFollowCommentViewController : public QMXBaseViewController,
                                                     public QMXRefreshTableDelegate,
                                                     public ui::TableViewDataSource,
                                                     public ui::TableViewDelegate,
                                                     public QMXRefreshTableHeaderDelegate,
                                                     public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    using Record = std::shared_ptr<ZizidoZiduraPlazaRecord>;
    static constexpr int kPageSize = 20;
    static inline const QString HeaderCellName = QStringLiteral("ZizidoZiduraPlazaFollowCommentHeaderCell");
    static inline const QString CellName = QStringLiteral("ZizidoZiduraPlazaFollowCommentCell");
    static inline const QString Placeholder = QStringLiteral("我也来评论一句...");
    static inline const QString AscIcon = QStringLiteral("zizidozidura_plaza_btn_asc_icon");
    static inline const QString DescIcon = QStringLiteral("zizidozidura_plaza_btn_desc_icon");

    explicit ZizidoZiduraPlazaFollowCommentViewController(QWidget *parent = nullptr);
    ~ZizidoZiduraPlazaFollowCommentViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    QString followId() const { return m_followId; }
    const ZizidoZiduraPlazaRecord &followRecord() const { return m_followRecord; }
    const Record &fatherRecord() const { return m_fatherRecord; }
    const QList<Record> &plazaArray() const { return m_plazaArray; }
    bool orderIsDesc() const { return m_orderIsDesc; }
    bool isShowLandlordFlag() const { return m_isShowLandlordFlag; }
    QString replyId() const { return m_replyId; }
    QString replyName() const { return m_replyName; }
    const Record &selectRecord() const { return m_selectRecord; }
    QMXRefreshTableView *tvPlaza() const { return m_tvPlaza; }
    SendMsgAndFaceView *msgView() const { return m_msgView; }
    QLabel *lbTitle() const { return m_lbTitle; }
    QPushButton *btnOrder() const { return m_btnOrder; }
    ThreadLinks *links() const { return m_links; }

    void loadHeaderRefresh();
    void loadFootRefresh();
    void headerTalkieFinish(const QVariant &reply);
    void getCommentListFinish(const QVariant &reply);
    void orderAction();
    // The row's author becomes the reply target and the bar opens.
    void chooseReplyTarget(int row);
    // Closes the bar; the reply target is forgotten.
    void hideMsgView();
    // The bar's send: the text, or the recorded voice's file name and its seconds.
    void sendReply(const QString &text, bool isVoice, const QString &fileName, quint64 length);
    void addCommentHttpFinish(const QVariant &reply);
    // A comment row's delete key: asks, then deletes.
    void deleteCommmentAction(int row);
    void deleteCommentFinish(const QVariant &reply);
    void showMenuForRow(int row);
    void backAction();

    // The height rules (kept in the record once computed): the follow (text at 230 in the
    // 16-point font + 3, a voice 30; + 70) and a comment (its line at 300, 14-point, + 3; + 40 for
    // a voice, 35 for a text). `me` decides a comment's delete key.
    static float followRowHeight(ZizidoZiduraPlazaRecord &follow, MLEmojiLabel *label);
    static float commentRowHeight(ZizidoZiduraPlazaRecord &comment, qint64 followUserId, qint64 me,
                                  MLEmojiLabel *label);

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
    void layoutViews();
    void headerFailed();
    void footerFailed();
    // Takes a page's "follow" as row 0 (in place when there is one) and its title.
    void takeFollow(const QVariant &follow);
    void appendComments(const QVariantList &comments);
    void showOrderIcon();
    void sendDelete();
    void fatherChanged(int delta);
    int rowOfView(QWidget *view) const;

    QMXRefreshTableView *m_tvPlaza = nullptr;
    SendMsgAndFaceView *m_msgView = nullptr;
    QLabel *m_lbTitle = nullptr;
    QPushButton *m_btnBack = nullptr;
    QPushButton *m_btnOrder = nullptr;
    MLEmojiLabel *m_measureLabel = nullptr;
    RefreshEdges *m_edges = nullptr;
    ThreadLinks *m_links = nullptr;
    ZizidoZiduraPlazaRecordParser m_parser;
    QString m_followId;
    ZizidoZiduraPlazaRecord m_followRecord;
    Record m_fatherRecord;
    QList<Record> m_plazaArray;
    QString m_replyId;
    QString m_replyName;
    Record m_selectRecord;
    bool m_orderIsDesc = false;
    bool m_isShowLandlordFlag = false;
    bool m_isShowKeyboard = false;
    bool m_isShow = false;
    bool m_sending = false;
    bool m_deleting = false;
};
