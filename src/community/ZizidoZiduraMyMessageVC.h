#pragma once

#include "community/RefreshListDelegate.h"
#include "community/ZizidoZiduraFollowEntity.h"
#include "core/QMXBaseViewController.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>

#include <memory>

class MLEmojiLabel;
class QMXHttpRequest;

// "我的消息" and "我的评论": the community notices to me (my post commented or liked, my follow
// replied to, a new follower) and the comments I wrote, each with the post concerned. One
// implementation; the two screens differ in their request ("findMyMessages" / "findMyComments"),
// the reply's list ("messageList" / "commentList"), the saved copy and its key
// ("SaveMyMessagesJsonKey_<uid>" / "SaveMyCommentJsonKey_<uid>"), the records and the rows.
//
// The copy (the first 20 records, an empty object for none) is shown at once whenever the screen
// appears with an empty list, and written when it disappears after a change; the first appearance
// refreshes. A refresh asks for the records newer than the newest shown ("0" for none) and a
// load-more for those older than the oldest ("99999999999999"). A refresh of 20 or more replaces
// the list, a smaller one goes on top; a load-more appends. A reply with "success" false or
// without its list as a list is a failure: list and copy stay. After a refresh of my messages the
// board's unread count is spent ("ZizidoZiduraCleanMyTabMsgNum" put, "ZizidoZiduraMyTabMsgNum"
// removed). A tap opens the follower's profile (a new follower) or the post's thread.
class ZizidoZiduraMyNoticeListVC : public QMXBaseViewController,
                                   public QMXRefreshTableDelegate,
                                   public ui::TableViewDataSource,
                                   public RefreshListDelegate {
    Q_OBJECT
public:
    static constexpr int kSavedRecords = 20;
    static inline const QString ProfileScreen = QStringLiteral("ZizidoZiduraUserProfileViewController");
    static inline const QString DetailScreen = QStringLiteral("ZizidoZiduraPlazaDetailViewController");

    ~ZizidoZiduraMyNoticeListVC() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    bool isComments() const { return m_comments; }
    QString listKey() const;
    QString saveKey() const;
    QMXRefreshTableView *tvResult() const { return m_tvResult; }
    const QList<std::shared_ptr<ZizidoZiduraFollowEntity>> &recordArray() const { return m_recordArray; }
    bool isValueChange() const { return m_isValueChange; }

    QString refreshCursor() const;
    QString loadMoreCursor() const;
    void loadHeaderRefresh();
    void loadFootRefresh();
    // A reply, or the saved copy, already found usable; handled as a refresh or a load-more.
    void httpDataFinish(const QVariant &reply);
    void setIsLoadHeader(bool refresh) { m_isLoadHeader = refresh; }
    void saveJsonData();
    // Whether a server reply can be shown: "success" true and the list a list.
    bool isUsableReply(const QVariant &reply) const;

    // ---- the table ----
    int numberOfSections(ui::TableView *) override { return 1; }
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_recordArray.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

public slots:
    void backAction();

protected:
    ZizidoZiduraMyNoticeListVC(bool comments, QWidget *parent);
    RefreshEdges *refreshEdges() const override { return m_edges; }
    QMXRefreshTableView *refreshList() const override { return m_tvResult; }

private:
    void send(const QString &startTime, bool refresh);
    void requestFailed(const QVariant &reply);
    void restoreSavedCopy();
    std::shared_ptr<ZizidoZiduraFollowEntity> makeRecord(const QVariantMap &json) const;

    const bool m_comments;
    QMXRefreshTableView *m_tvResult = nullptr;
    MLEmojiLabel *m_measureLabel = nullptr;
    QList<std::shared_ptr<ZizidoZiduraFollowEntity>> m_recordArray;
    RefreshEdges *m_edges = nullptr;
    bool m_isLoadHeader = false;
    bool m_isShow = false;
    bool m_isValueChange = false;
    bool m_sized = false;
};

// "我的消息".
class ZizidoZiduraMyMessageVC : public ZizidoZiduraMyNoticeListVC {
    Q_OBJECT
public:
    static inline const QString SaveKeyName = QStringLiteral("SaveMyMessagesJsonKey");
    explicit ZizidoZiduraMyMessageVC(QWidget *parent = nullptr) : ZizidoZiduraMyNoticeListVC(false, parent) {}
};

// "我的评论".
class ZizidoZiduraMyCommentVC : public ZizidoZiduraMyNoticeListVC {
    Q_OBJECT
public:
    static inline const QString SaveKeyName = QStringLiteral("SaveMyCommentJsonKey");
    explicit ZizidoZiduraMyCommentVC(QWidget *parent = nullptr) : ZizidoZiduraMyNoticeListVC(true, parent) {}
};
