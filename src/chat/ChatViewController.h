#pragma once

#include "chat/ChatTopicItem.h"
#include "core/QMXBaseViewController.h"
#include "toolkit/QMXPhotoBrowser.h"

#include <QPointer>

class ChatBaseCell;
class ChatTableView;
class QLabel;
class QMXActivityIndicator;
class QPushButton;

// The screen of one chat topic: the title bar (the topic's title, a spinner in its place while
// loading, the participants key), the conversation table, and below it the place of the input bar.
//
// Opened by class name after the caller put the topic id under ChatDict "chatTopicId" (with an
// optional "chatTopicTitle"; "chatSelectorComeIn" from the share-into-chat picker), or under
// "msg_params" "msg_params" from a server message. Coming back from a screen it opened reloads
// nothing; new parameters load the new topic. The root controller routes a chat push for the shown
// topic here (chatTopicId(), chatPushUpdate()); the fetch it starts vibrates at its end.
//
// Taps on messages open what they show (pictures in the photo browser, shared items in their
// screens, a stock message's stock); a stock mention opens the index screen for the four index
// codes, else the stock screen.
class ChatViewController : public QMXBaseViewController {
    Q_OBJECT
public:
    static constexpr int TitleSpinnerTag = 401;
    static inline const QStringList IndexCodes = {QStringLiteral("sh000001"), QStringLiteral("sz399001"),
                                                  QStringLiteral("sz399005"), QStringLiteral("sz399006")};

    ChatViewController();
    ~ChatViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    QString chatTopicId() const override { return m_chatTopicId; }
    void chatPushUpdate() override;

    // The title of a topic by the title rule: the name for fewer than three members, else the
    // first two names (with "..." from five names on) and the member count.
    static QString titleForTopic(const ChatTopicItem &topic);

    ChatTableView *chatTableView() const { return m_table; }
    const ChatTopicItem &chatTopicItem() const { return m_topic; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QWidget *titleView() const { return m_titleView; }
    QPushButton *gobackBtn() const { return m_back; }
    QPushButton *participantsButton() const { return m_participants; }
    QWidget *bottomBar() const { return m_bottomBar; }
    qint64 chatSelectorType() const { return m_chatSelectorType; }
    bool isFinished() const { return m_isFinished; }
    bool isPushMsg() const { return m_isPushMsg; }
    QMXPhotoBrowser *photoBrowser() const { return m_photoBrowser; }

    // ---- actions and the table's reports (also the tests' way in) ----
    void goBackPressed();
    void seeChatingPartner();
    void backgroundTouch();
    void cellDidSelect(ChatBaseCell *cell);
    void fullcodeOnClick(const QString &fullcode);

private:
    void showHud();
    void hideHud();
    void openPicture(const QString &fileName);

    QString m_chatTopicId;
    ChatTopicItem m_topic;
    qint64 m_chatSelectorType = 0;
    bool m_isFinished = false;
    bool m_isPushMsg = false;
    ChatTableView *m_table = nullptr;
    QLabel *m_titleLabel = nullptr;
    QWidget *m_titleView = nullptr;
    QMXActivityIndicator *m_titleSpinner = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_participants = nullptr;
    QWidget *m_bottomBar = nullptr;
    QPointer<QMXPhotoBrowser> m_photoBrowser;
};
