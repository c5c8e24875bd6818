#pragma once

#include "chat/ChatTopicItem.h"
#include "chat/FriendDetailItem.h"
#include "core/QMXBaseViewController.h"
#include "toolkit/FriendObjsSelector.h"

#include <QList>
#include <QPointer>

class QLabel;
class QMXActivityIndicator;
class QPushButton;
namespace ui {
class ScrollView;
}

// The other members of a chat as a grid of avatars with names (four to a row), with a key to add
// friends and one to leave the chat. Opened by class name after the conversation put its topic
// under ChatDict "ChatTopic". Adding friends to a group lets them join it and goes back to the
// conversation titled "群聊"; adding to a pair makes a new group, which opens titled
// "群聊(<members>)". Leaving marks ChatDict "isDelete", drops the chat from the store and goes back
// past the conversation. Add and leave wait for the members to have come, and a leave runs once.
class ChatParticipantViewController : public QMXBaseViewController, public FriendObjsSelectorDelegate {
    Q_OBJECT
public:
    static constexpr int LeaveTag = 9999;
    static constexpr int TitleSpinnerTag = 401;
    static inline const QString Title = QStringLiteral("聊天成员");
    static inline const QString LeaveTitle = QStringLiteral("离开对话");
    static inline const QString AloneText = QStringLiteral("此房间只剩你一个人了哦~");
    static inline const QString LeaveFailedText = QStringLiteral("离开对话失败！");
    static inline const QString NetworkFailText = QStringLiteral("网速不给力，请检查网络！");
    static inline const QString GroupTitle = QStringLiteral("群聊");

    ChatParticipantViewController();
    ~ChatParticipantViewController() override;

    void viewDidLoad() override;

    // Where member i's avatar goes in the grid, where the leave key goes for `count` members, and
    // the grid's content height.
    static QRect avatarFrame(int index);
    static int leaveTop(int count);

    // ---- state ----
    const ChatTopicItem &chatTopicItem() const { return m_topic; }
    const QList<FriendDetailItem> &participantList() const { return m_participants; }
    QString participantIds() const { return m_participantIds; }
    QString addParticipantIds() const { return m_addParticipantIds; }
    bool reqFinished() const { return m_reqFinished; }
    ui::ScrollView *pScrollView() const { return m_scroll; }
    QPushButton *addParticipantBtn() const { return m_add; }
    QPushButton *leaveButton() const { return m_leave; }
    FriendObjsSelector *friendSelector() const { return m_selector; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QWidget *titleView() const { return m_titleView; }

    // ---- actions and replies (also the tests' way in) ----
    void gobackPressed();
    void addParticipantPressed();
    void leavePressed();
    void FriendObjsSelectorRightButtonClicked(QAbstractButton *button, const QList<FriendBaseItem> &friendlist,
                                              const QString &nameStr, const QString &userIdsStr) override;
    void participantsFinished(const QVariant &reply);
    void addFinished(const QVariant &reply);
    void leaveFinished(const QVariant &reply);
    void leaveFailed();

    // The title area's spinner stands in for the progress display.
    void showProgressDefaultText() override;
    void dismissProgress() override;

private:
    void buildGrid();

    ChatTopicItem m_topic;
    QList<FriendDetailItem> m_participants;
    QString m_participantIds;
    QString m_addParticipantIds;
    bool m_reqFinished = false;
    ui::ScrollView *m_scroll = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_leave = nullptr;
    QLabel *m_titleLabel = nullptr;
    QWidget *m_titleView = nullptr;
    QMXActivityIndicator *m_spinner = nullptr;
    QPointer<FriendObjsSelector> m_selector;
};
