#pragma once

#include "chat/ChatTopicItem.h"
#include "core/QMXBaseViewController.h"
#include "platform/TableView.h"
#include "toolkit/FriendObjsSelector.h"

#include <QImage>
#include <QList>
#include <QPointer>

class ChatPickerDelegate;

// The chat picker of the features that share into a chat (articles, news, company data, index
// cards, the share menu's picture): "创建新的聊天" (friends picked in the friend picker make a new
// chat) and under "最近聊天" the user's ten newest chats, the stored ones at once and again after
// the server's list has been stored. What is sent is a content list (the JSON text of chat
// messages) or a picture; after a successful send the chat opens under ChatDict "chatTopicId" /
// "chatTopicTitle", and "chatSelectorComeIn" tells it how many screens its back key closes (1 after
// a recent chat, 2 after a new one). Nothing sent, or a send that failed, writes no mark.
//
// A direct chat with one user (chatWithHimByUserId) needs no picker on screen: the caller keeps a
// selector of its own, and hears of the progress through its delegate.
//
// A reply counts only when its "success" is true; a failure hides the progress, says so, and keeps
// the picture for another try.
class NPChatSelector : public QMXBaseViewController,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate,
                       public FriendObjsSelectorDelegate {
    Q_OBJECT
public:
    static inline const QString NewChatTitle = QStringLiteral("创建新的聊天");
    static inline const QString RecentHeader = QStringLiteral("最近聊天");
    static inline const QString NewChatIdentifier = QStringLiteral("TableSampleIdentifier");
    static constexpr int NewChatRowHeight = 60;
    static constexpr int RecentHeaderHeight = 20;
    static constexpr int StoredCount = 10;
    static constexpr int RequestedEnd = 20;
    static constexpr QSize PictureSize{320, 480};
    static inline const QString FailedText = QStringLiteral("获取数据失败，网络不给力!");

    NPChatSelector();
    ~NPChatSelector() override;

    void viewDidLoad() override;

    // ---- what the caller passes ----
    void setGetFriendParams(const QString &params, const QString &clist);
    void setScreenImage(const QImage &image) { m_screenImage = image; }
    // The user ids of `users` (maps or FriendBaseItems with "userId") joined with ",".
    void combineUserIdByArray(const QVariantList &users);
    void chatWithHimByUserId(const QString &userId, const QString &clist);
    void setDelegate(ChatPickerDelegate *delegate);
    // The picture content list of an uploaded file.
    static QString pictureList(const QString &fileName);

    QString clist() const { return m_clist; }
    QString params() const { return m_params; }
    QString userids() const { return m_userids; }
    QImage screenImage() const { return m_screenImage; }
    const QList<ChatTopicItem> &tableData() const { return m_tableData; }
    ui::TableView *tableView() const { return m_tableView; }
    FriendObjsSelector *friendSelector() const { return m_friendSelector; }
    bool isSending() const { return m_sending; }

    // ---- the table ----
    int numberOfSections(ui::TableView *) override { return 2; }
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForHeaderInSection(ui::TableView *tableView, int section) override;
    QWidget *viewForHeaderInSection(ui::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

    // ---- actions (also the tests' way in) ----
    void leftButtonClicked();
    void startNewChat();
    void sendToTopic(const ChatTopicItem &topic);
    void FriendObjsSelectorRightButtonClicked(QAbstractButton *button, const QList<FriendBaseItem> &friendlist,
                                              const QString &nameStr, const QString &userIdsStr) override;

private:
    void showStored();
    void topicListFinished(const QVariant &reply);
    // The picture written for upload ("" when there is none or it cannot be written).
    QString preparePicture(bool *failed);
    void sendNewChat(const QString &userIds, bool withPicture, int comeIn);
    void sendFinished(const QVariant &reply, int comeIn);
    void sendFailed();
    void delegateShowHud();
    void delegateHideHud();

    QList<ChatTopicItem> m_tableData;
    QString m_clist;
    QString m_params;
    QString m_userids;
    QImage m_screenImage;
    ChatPickerDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    QPointer<FriendObjsSelector> m_friendSelector;
    ui::TableView *m_tableView = nullptr;
    bool m_sending = false;
    bool m_direct = false;
};
