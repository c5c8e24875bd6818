#pragma once

#include "chat/ChatTopicItem.h"
#include "core/QMXBaseViewController.h"
#include "voice/VoiceRecorderBaseVC.h"

#include <QPointer>

class ChatBaseCell;
class ChatPictureView;
class QMXPhotoBrowser;
class ChatTableView;
class ChatVoiceRecorderVC;
class FaceAndStockView;
class HPGrowingTextView;
class QLabel;
class QMXActivityIndicator;
class QPushButton;
struct ChatDetailItem;
namespace platform {
struct Notification;
}

// The screen of one chat topic: the title bar (the topic's title, a spinner in its place while
// loading, the participants key), the conversation table, and below it the place of the input bar.
//
// Opened by class name after the caller put the topic id under ChatDict "chatTopicId" (with an
// optional "chatTopicTitle"; "chatSelectorComeIn" from the share-into-chat picker), or under
// "msg_params" "msg_params" from a server message. Coming back from a screen it opened reloads
// nothing; new parameters load the new topic, with an empty input (an unsent text stays with the
// conversation it was typed in). The root controller routes a chat push for the shown
// topic here (chatTopicId(), chatPushUpdate()); the fetch it starts vibrates at its end.
//
// Taps on messages open what they show (pictures in the photo browser, shared items in their
// screens, a stock message's stock); a stock mention opens the index screen for the four index
// codes, else the stock screen.
//
// The input bar at the bottom has three modes: text (the growing input and the send key), voice
// (a hold-to-talk key) and the panel of faces and picture sources, which rises under the bar. The
// bar follows the keyboard; the table moves up with it when its rows would be hidden.
//
// A message written here shows at once as a local row that is sending; the request is a
// ChatSender owned by the root controller, so it finishes after the screen has gone. Its outcome
// arrives through RootBackgroundChatFinished / Failed and is matched to its own row by the local
// id (several sends may run at once); outcomes of other topics, or of rows no longer shown, are
// left to the next fetch. A failed row offers a resend of its own content.
class ChatViewController : public QMXBaseViewController, public VoiceRecorderBaseVCDelegate {
    Q_OBJECT
public:
    static constexpr int TitleSpinnerTag = 401;
    static inline const QStringList IndexCodes = {QStringLiteral("sh000001"), QStringLiteral("sz399001"),
                                                  QStringLiteral("sz399005"), QStringLiteral("sz399006")};

    static constexpr int PanelHeight = 216;
    static constexpr int BarHeight = 44;
    static constexpr QRect RecordButtonFrame{90, 4, 225, 37};
    static inline const QString SendFailedText = QStringLiteral("发送失败");
    static inline const QString PictureFailedText = QStringLiteral("上传图片失败");
    static inline const QString VoiceFailedText = QStringLiteral("发送语音失败");
    static inline const QString BadVoiceText = QStringLiteral("数据有误!");
    static inline const QString ResendSheetTitle = QStringLiteral("发送出现错误，您可以尝试:");
    static inline const QString ResendCancelTitle = QStringLiteral("取消");
    static inline const QString ResendTitle = QStringLiteral("重发");
    static inline const QString SendTitle = QStringLiteral("发送");
    static inline const QString RecordTitle = QStringLiteral("按住 说话");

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
    // The picture viewer of the last tapped picture, and its browser while it shows.
    ChatPictureView *chatPictureView() const;
    QMXPhotoBrowser *photoBrowser() const;

    // ---- the input bar ----
    HPGrowingTextView *textView() const { return m_textView; }
    QPushButton *sendBtn() const { return m_sendBtn; }
    QPushButton *voiceOrTextBtn() const { return m_voiceOrTextBtn; }
    QPushButton *expandBtn() const { return m_expandBtn; }
    QPushButton *recordBtn() const { return m_recordBtn; }
    FaceAndStockView *faceView() const { return m_faceView; }
    ChatVoiceRecorderVC *voiceRecorderVC() const { return m_voiceRecorderVC; }
    bool isFaceAndStockPressed() const { return m_isFaceAndStockPressed; }
    bool isRecordSelected() const { return m_isRecordSelected; }
    qint64 textViewLoc() const { return m_textViewLoc; }
    QRect defautlBottomRect() const { return m_defautlBottomRect; }
    QRect currentBottomRect() const { return m_currentBottomRect; }
    QRect keyboardRect() const { return m_keyboardRec; }
    double keyboardDuration() const { return m_keyboardDuration; }
    QString chatSendText() const { return m_chatSendText; }
    // Where the table rests (below the title bar).
    int tableRestTop() const;

    // ---- actions and the table's reports (also the tests' way in) ----
    void goBackPressed();
    void seeChatingPartner();
    void backgroundTouch();
    void cellDidSelect(ChatBaseCell *cell);
    void fullcodeOnClick(const QString &fullcode);

    void sendBtnPressed();
    void voiceOrTextBtnPressed();
    void expandBtnPressed();
    void FSAddFaceToTextField(const QString &faceText);
    void FSSelectStockPicture(int tag);
    // A picture the picker returned; sent at its own size.
    void imagePickerDidFinishPickingImage(const QImage &image);
    void VoiceRecorderBaseVCRecordFinish(const QString &filePath, const QString &fileName) override;
    // The long press on the record key began (true) or ended.
    void recordPressed(bool began);
    // The failure mark of a row: the resend sheet (answered by resendRowWithLocalId).
    void CTCellButtonErrorClicked(QPushButton *button);
    // Sends a failed row again with its own content; false when there is no such failed row.
    bool resendRowWithLocalId(const QString &localId);
    // The outcome of a send, as the root controller posts it.
    void chatSendOutcome(const QVariantMap &info, bool requestFailed);

private:
    void setUpInputBar();
    void observeInput();
    void keyboardWillShow(const platform::Notification &notification);
    void keyboardWillHide(const platform::Notification &notification);
    void willChangeHeight(float height);
    void textDidChange();
    void closeInputWithDuration(double seconds);
    void replaceTable();
    void showTextMode();
    // Appends a sending row and sends it; the time of the row before it is the request's time.
    void sendLocal(ChatDetailItem item);
    void send(const ChatDetailItem &item, const QString &dateTime);
    QString timeBeforeRow(qsizetype row) const;
    qsizetype rowOfLocalId(const QString &localId) const;
    void showRowState(qsizetype row);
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
    QPointer<ChatPictureView> m_chatPictureView;
    QWidget *m_titleBar = nullptr;

    HPGrowingTextView *m_textView = nullptr;
    QPushButton *m_sendBtn = nullptr;
    QPushButton *m_voiceOrTextBtn = nullptr;
    QPushButton *m_expandBtn = nullptr;
    QPushButton *m_recordBtn = nullptr;
    FaceAndStockView *m_faceView = nullptr;
    ChatVoiceRecorderVC *m_voiceRecorderVC = nullptr;
    QRect m_defautlBottomRect;
    QRect m_currentBottomRect;
    QRect m_keyboardRec;
    double m_keyboardDuration = 0.25;
    bool m_isFaceAndStockPressed = false;
    bool m_isRecordSelected = false;
    qint64 m_textViewLoc = 0;
    QString m_chatSendText;
    qint64 m_localCounter = 0;
};
