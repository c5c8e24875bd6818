#pragma once

// The host starts a new issue of a column: its topic (one line, counted against 20), up to three
// friends as guests (the friend picker; slots 300 to 302 show their heads, a plus where none is),
// whether to announce it on the community board, and the first floor, recorded in the recording
// panel over "bgmusic_happy" unless the host picks another music. The recording is kept in the
// file cache under its talk-file address (so the room plays it without a download) and goes up
// with the topic, the guests and the music. A created issue opens its room, which on leaving also
// leaves this screen; the column page reloads. A refusal or a failure keeps the topic and guests.
//
// Input: "StockTalkSubscribedItem" of StockTalkDict (the whole model is dropped after).
#include "talk/StockTalkBaseVC.h"
#include "talk/StockTalkRecordVC.h"
#include "talk/StockTalkRecords.h"
#include "toolkit/FriendObjsSelector.h"

#include <QPointer>

class HPGrowingTextView;
class QLabel;
class QMXHeadView;
class QPushButton;

class STCreateIssueViewController : public StockTalkBaseVC,
                                    public StockTalkRecordVCDelegate,
                                    public FriendObjsSelectorDelegate {
    Q_OBJECT
public:
    static inline const QString Title = QStringLiteral("新建一期");
    static inline const QString TopicPlaceholder = QStringLiteral("输入本期话题...");
    static inline const QString CreateTitle = QStringLiteral("开始录音");
    static inline const QString TopicTooLong = QStringLiteral("字数超出20个字限制");
    static inline const QString TopicEmpty = QStringLiteral("请输入本期话题的名称");
    static inline const QString Created = QStringLiteral("创建节目成功");
    static inline const QString Maintenance = QStringLiteral("服务器维护中，请稍后再试");
    static inline const QString NetworkFailed = QStringLiteral("网络异常，请检查网络");
    static inline const QString ShareOn = QStringLiteral("qmxpublic_btn1_select1");
    static inline const QString ShareOff = QStringLiteral("qmxpublic_btn1_unselect2");
    static inline const QString PlusPicture = QStringLiteral("stock_talk_plus_icon");
    static inline const QString CardSay = QStringLiteral("各位港友，我最新的一期zud上线了，请多多支持!");
    static inline const QString CardType = QStringLiteral("vurizeridizivar");
    static inline const QString CardPkg = QStringLiteral("com.pellum");
    static inline const QString CardCls = QStringLiteral("com.pellum.vurizeridizivar.VoiceRoomActivity");
    static inline const QString CardView = QStringLiteral("StockTalkPlayVC");
    static constexpr int TopicLimit = 20;
    static constexpr int MaxGuests = 3;
    static constexpr int FirstSlotTag = 300;

    STCreateIssueViewController();
    ~STCreateIssueViewController() override;

    void viewDidLoad() override;

    void backButtonPressed() { goBack(); }
    void backgroundButtonPressed();
    void inviteGuestButtonPressed();
    void shareZizidoZiduraButtonPressed();
    void createIssueButtonPressed();

    void FriendObjsSelectorRightButtonClicked(QAbstractButton *button, const QList<FriendBaseItem> &friendlist,
                                              const QString &nameStr, const QString &userIdsStr) override;
    void StockTalkRecordVCMP3FileName(const QString &fileName, const QByteArray &mp3Data, qint64 second,
                                      const QString &bmMusic) override;

    // ---- state, for the tests ----
    const StockTalkSubscribedItem &subscribedItem() const { return m_subscribedItem; }
    QString guestsId() const { return m_guestsId; }
    const QList<FriendBaseItem> &guestsArray() const { return m_guestsArray; }
    bool bShareTalkie() const { return m_bShareTalkie; }
    HPGrowingTextView *tvIssueName() const { return m_tvIssueName; }
    QLabel *ivShareIndicate() const { return m_ivShareIndicate; }
    QMXHeadView *hostHeadImage() const { return m_hostHeadImage; }
    QLabel *lbHostName() const { return m_lbHostName; }
    QMXHeadView *slot(int index) const;
    StockTalkRecordVC *recordVC() const { return m_recordVC; }
    FriendObjsSelector *selectFriendController() const { return m_selectFriendController; }

private:
    void reqCreateIssueFinished(const QVariant &reply);
    void reqCreateIssueFailed();
    void showGuests();

    StockTalkSubscribedItem m_subscribedItem;
    QString m_guestsId;
    QList<FriendBaseItem> m_guestsArray;
    bool m_bShareTalkie = false;
    QString m_topic; // the topic the recording goes up with
    QPointer<StockTalkRecordVC> m_recordVC;
    QPointer<FriendObjsSelector> m_selectFriendController;
    QMXHeadView *m_hostHeadImage = nullptr;
    QLabel *m_lbHostName = nullptr;
    HPGrowingTextView *m_tvIssueName = nullptr;
    QLabel *m_ivShareIndicate = nullptr;
    QList<QMXHeadView *> m_slots;
};
