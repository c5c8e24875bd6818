#pragma once

#include "chat/ChatTopicItem.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QMXImageAndDownFile;

// What the chat list asks of its host (the chat list screen). Every entry is optional.
struct GroupChatTableViewDelegate {
    std::function<void()> GCShowHud;
    std::function<void()> GCHideHud;
    std::function<void(const QString &text)> GCShowToast;
    std::function<void()> GCShowLastRecordToast;
    // A topic was tapped: the host opens it.
    std::function<void(const ChatTopicItem &topic)> GCSelectedTopic;
};

// One row of the chat list, 70 points high, built for a pair chat (one avatar) or a group (up to
// four avatars on a rounded pane). Tags: 101-104 avatars, 302 the group's pane, 201 the name, 202
// the last message, 203 its relative time, 301 the unread mark. Names and messages are plain text.
class ChatTopicCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString SingleIdentifier = QStringLiteral("SingleChatCell");
    static inline const QString GroupIdentifier = QStringLiteral("GroupChatCell");
    static constexpr int RowHeight = 70;

    explicit ChatTopicCell(bool group);

    void setTopic(const ChatTopicItem &topic);
    bool isGroup() const { return m_group; }
    // The name line of a topic: a pair chat's name as it is; a group's first three names (with
    // "..." from five names on) and the member count in brackets, after a space unless the count
    // is to follow the names directly (the chat picker's rows).
    static QString nameText(const ChatTopicItem &topic, bool group, bool spaceBeforeCount = true);
    // Off: a group's count follows its names without a space. On at creation.
    void setSpaceBeforeCount(bool on) { m_spaceBeforeCount = on; }

    QMXImageAndDownFile *avatar(int index) const { return m_avatars.value(index); }
    QLabel *nameLabel() const { return m_name; }
    QLabel *contentLabel() const { return m_content; }
    QLabel *timeLabel() const { return m_time; }
    QLabel *unreadMark() const { return m_unread; }
    // The avatar addresses shown, in slot order ("" for a cleared slot).
    QStringList shownAvatars() const { return m_shown; }

private:
    bool m_group = false;
    bool m_spaceBeforeCount = true;
    QList<QMXImageAndDownFile *> m_avatars;
    QWidget *m_pane = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_content = nullptr;
    QLabel *m_time = nullptr;
    QLabel *m_unread = nullptr;
    QStringList m_shown;
};

// The user's chats, newest first: the stored ones at once, then the server's in pages of ten
// ("viewallByPage"), with a pull-down that starts again from the first page and a pull-up that
// asks for the next one. A reply's topics are stored (a new topic, or one with newer activity,
// becomes unread) and the list shows the newest pageCount x 10 stored topics. A tap marks the
// topic read and asks the host to open it. A chat message sent anywhere in the program (the root
// controller's RootBackgroundChatFinished) asks for the current page again.
class GroupChatTableView : public QMXRefreshTableView,
                           public QMXRefreshTableDelegate,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public QMXRefreshTableHeaderDelegate,
                           public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static inline const QString NetworkFailText = QStringLiteral("网速不给力，请检查网络！");
    static constexpr int PageSize = 10;

    explicit GroupChatTableView(const QRect &frame, QWidget *parent = nullptr);
    ~GroupChatTableView() override;

    void setGcDelegate(QObject *context, GroupChatTableViewDelegate delegate);

    // The host's entry: the stored topics of the user, then the first page from the server.
    void selectSqlChatListThenReqNewChatListByUserId(const QString &userId);
    // Asks for the current page.
    void getChatList();
    void getAllChatListFinished(const QVariant &reply);
    void getAllChatListFailed();
    // The row last opened: redrawn, or removed with its topic and messages.
    void reloadSelectRow();
    void deleteSelectRow();

    // ---- state ----
    QString myUserId() const { return m_myUserId; }
    const QList<ChatTopicItem> &allChatList() const { return m_allChatList; }
    qint64 pageCount() const override { return m_pageCountValue; }
    void setPageCount(qint64 count) override { m_pageCountValue = std::max<qint64>(1, count); }
    int currentSelectRow() const { return m_currentSelectRow; }
    bool isRequesting() const { return m_requesting; }
    // The fields of the last page request.
    qint64 lastStart() const { return m_lastStart; }

    // The pulls, as the edges fire them (also the tests' way in).
    void pullDown();
    void pullUp();

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_allChatList.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return ChatTopicCell::RowHeight; }
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;
    void scrollViewWillBeginDragging(ui::ScrollView *scrollView) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *) override { pullDown(); }
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override { return bRDLoading; }
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *) override { pullUp(); }
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override { return bNDLoading; }

private:
    void readStored(qint64 count);

    QPointer<QObject> m_hostContext;
    GroupChatTableViewDelegate m_host;
    QString m_myUserId;
    QList<ChatTopicItem> m_allChatList;
    qint64 m_pageCountValue = 1;
    int m_currentSelectRow = -1;
    bool m_requesting = false;
    qint64 m_lastStart = -1;
};
