#pragma once

#include "core/QMXBaseViewController.h"
#include "toolkit/FriendObjsSelector.h"

#include <QPointer>

class GroupChatTableView;
class QPushButton;

// The list of the user's chats, and where new chats begin. It hosts the chat list
// (GroupChatTableView), opens the conversation of a tapped topic and, coming back from it,
// redraws that row, or removes it when the user left the chat meanwhile (ChatDict "isDelete").
// The create key opens the friend picker (no limit on the number of friends); the confirmed
// friends and the user make a new chat ("add"), which is stored and opened, or gone back to when a
// conversation is already in the stack.
class ChatIndexViewController : public QMXBaseViewController, public FriendObjsSelectorDelegate {
    Q_OBJECT
public:
    static inline const QString Title = QStringLiteral("聊天");

    ChatIndexViewController();
    ~ChatIndexViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    GroupChatTableView *chatTableView() const { return m_chatTableView; }
    FriendObjsSelector *selectFriendController() const { return m_selectFriendController; }
    QPushButton *createButton() const { return m_create; }
    QPushButton *backButton() const { return m_back; }
    bool isNeedReload() const { return m_isNeedReload; }

    // ---- actions (also the tests' way in) ----
    void gobackPressed();
    void createTopic();
    void FriendObjsSelectorRightButtonClicked(QAbstractButton *button, const QList<FriendBaseItem> &friendlist,
                                              const QString &nameStr, const QString &userIdsStr) override;
    void createChatTopicFinished(const QVariant &reply);

private:
    GroupChatTableView *m_chatTableView = nullptr;
    QPointer<FriendObjsSelector> m_selectFriendController;
    QPushButton *m_back = nullptr;
    QPushButton *m_create = nullptr;
    bool m_isNeedReload = false;
    qint64 m_pendingCount = 0;
};
