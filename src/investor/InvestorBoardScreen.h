#pragma once

// A comment board of the investor game: text and voice comments, newest first, with pull-down for
// newer comments and load-more for older ones, the input bar at the bottom, and per comment a menu
// to reply, copy or (one's own) delete. A fund's board (CommentViewController) and a discussion
// thread (JoinDiscussViewController) are the two boards; they differ only in the variation points
// below: the requests, a head section, whether avatars open pages, whether voices download at once,
// when the list loads and whether scrolling closes the keyboard.
//
// Paging: every list request carries a comment id and a time ("yyyyMMddHHmmss"). An older page
// starts after the last row ("0" / "99999999999999" for an empty list) and is not asked again for
// the same time (lastTime): the next load-more then only says "已是最后一页记录!!". Newer comments
// start at the first row ("99999999999999" / "0" when empty) and go on top in reply order.
//
// Sending: a reply lasts while the bar's placeholder is still the tapped comment's "回复@name:"; a
// text reply sends the placeholder and the text, a voice reply the placeholder. On success the new
// comments go on top and a just-recorded voice is put in the file cache under its address (the
// cache's hashed name), so it plays without a download. The typed text or the recording stays
// after a failure.
//
// Links in comments open only as http or https addresses. Main thread only.
#include "investor/InvestorRecords.h"
#include "investor/InvestorParsers.h"

#include "core/QMXBaseViewController.h"
#include "platform/ActionSheet.h"
#include "platform/AlertView.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QPointer>
#include <QUrl>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class InvestorCommentCell;
struct QMXHttpError;
class QMXHttpRequest;
class RCLabel;
class SendMsgAndFaceView;

class InvestorBoardScreen : public QMXBaseViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public QMXRefreshTableDelegate,
                            public QMXRefreshTableHeaderDelegate,
                            public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static inline const QString StartTime = QStringLiteral("99999999999999");
    static inline const QString LastPageToast = QStringLiteral("已是最后一页记录!!");
    static inline const QString EmptyToast = QStringLiteral("评论内容不能为空,请输入评论或语音!");
    static inline const QString TooLongToast = QStringLiteral("评论内容超过140个中文,请输入评论!");
    static inline const QString SentToast = QStringLiteral("发表评论成功...");
    static inline const QString SendRefusedToast = QStringLiteral("发表评论失败...");
    static inline const QString NetworkToast = QStringLiteral("获取数据失败，网络不给力!");
    static inline const QString DeletedToast = QStringLiteral("删除评论成功...");
    static inline const QString DeleteRefusedToast = QStringLiteral("删除评论失败...");
    static inline const QString ReplyCancelledToast = QStringLiteral("取消回复状态.");
    static inline const QString ReplyFormat = QStringLiteral("回复@%1:");
    static constexpr quint64 kMaxLength = 140;
    static constexpr int kInputHeight = 45;
    static constexpr int kTriggerDelayMs = 100;

    explicit InvestorBoardScreen(QWidget *parent = nullptr);
    ~InvestorBoardScreen() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // ---- paging ----
    void requestOlder();
    void requestNewer();
    void olderFinished(const QVariant &reply);
    void olderFailed();
    void newerFinished(const QVariant &reply);
    void newerFailed();

    // ---- the menu of a comment ----
    // The sheet's choice as index + 10 × tag (tag 1 own comment, 2 another's).
    void commentMenuChosen(int code);
    void deleteConfirmed();
    void deleteFinished(const QVariant &reply);
    void copyComment(int row);
    // A link of a comment: the address to open (http or https), or an invalid one.
    static QUrl linkTarget(const QString &link);
    void linkSelected(const QString &link);

    // ---- sending ----
    void btnSendMsgOnClick(const QString &msgOrFileName, bool isVoice, quint64 length);
    void sendFinished(const QVariant &reply);
    void sendFailed();
    void clearMsgData();
    void hideMsgView();
    void sendMsgAndFaceViewFrameChange(const QRect &barEndFrame);

    // ---- state ----
    const QList<std::shared_ptr<Comment>> &comments() const { return m_comments; }
    int selectedRowOfCell() const { return m_selectedRowOfCell; }
    std::optional<QString> lastTime() const { return m_lastTime; }
    bool isShow() const { return m_isShow; }
    QMXRefreshTableView *refreshTableView() const { return m_list; }
    ui::TableView *tableView() const;
    SendMsgAndFaceView *msgView() const { return m_msgView; }
    ui::ActionSheet *commentMenu() const { return m_menu; }
    ui::AlertView *deleteAlert() const { return m_deleteAlert; }
    // The section of the comments (1 where a head section comes first).
    int commentSection() const { return hasHeadSection() ? 1 : 0; }

    // ---- table ----
    int numberOfSections(ui::TableView *) override { return hasHeadSection() ? 2 : 1; }
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

protected:
    using Finish = std::function<void(const QVariant &)>;
    using Fail = std::function<void(const QMXHttpError &)>;
    // What a new comment is sent with.
    struct Outgoing {
        bool isVoice = false;
        QString fileName;
        QString second;
        QString commentId;
        QString time;
        QString content;
        QString replyUid;
    };

    // ---- variation points ----
    virtual QString boardTitle() const = 0;
    virtual QPointer<QMXHttpRequest> sendOlder(const QString &commentId, const QString &time, Finish, Fail) = 0;
    virtual QPointer<QMXHttpRequest> sendNewer(const QString &commentId, const QString &time, Finish, Fail) = 0;
    virtual QPointer<QMXHttpRequest> sendAdd(const Outgoing &out, Finish, Fail) = 0;
    virtual QPointer<QMXHttpRequest> sendDelete(const QString &commentId, Finish, Fail) = 0;
    // Reads what the board shows (the fund, the post) once, at set-up.
    virtual void readEntry() {}
    virtual bool hasHeadSection() const { return false; }
    virtual int headRowHeight() { return 0; }
    virtual ui::TableViewCell *headCell(ui::TableView *) { return nullptr; }
    virtual bool avatarOpensPage() const { return true; }
    virtual bool downloadsVoices() const { return true; }
    // Whether an empty list is asked for again at every appearance (else only at the first).
    virtual bool loadsWhileEmpty() const { return false; }
    virtual bool scrollClosesKeyboard() const { return true; }
    // Runs after a send's reply has been handled.
    virtual void afterSend() {}

    static QString myUserId();

private:
    void addObservers();
    void removeObservers();
    void showCommentMenu(int row);
    void keepRecordedVoice(const QString &fileName, const QString &url);
    std::shared_ptr<Comment> commentAt(int row) const;

    QList<std::shared_ptr<Comment>> m_comments;
    int m_selectedRowOfCell = -1;
    CommentParser m_parser;
    bool m_isShow = false;
    bool m_observing = false;
    std::optional<QString> m_lastTime;
    // The recording being sent (its file name) until its reply.
    QString m_sendingVoice;
    QMXRefreshTableView *m_list = nullptr;
    SendMsgAndFaceView *m_msgView = nullptr;
    RCLabel *m_measure = nullptr;
    QPointer<ui::ActionSheet> m_menu;
    QPointer<ui::AlertView> m_deleteAlert;
};
