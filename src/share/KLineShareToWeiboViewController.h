#pragma once

#include "core/QMXBaseViewController.h"
#include "share/AtFriendsViewController.h"
#include "share/WBFaceAutoAdaptView.h"
#include "share/WBToolView.h"
#include "toolkit/WeiboFriendCheck.h"

#include <QImage>
#include <QPointer>

#include <memory>

class HPGrowingTextView;
class QLabel;
class QPushButton;
class ShareSendChain;
class WeiboFriend;

// The K-line arena's share screen, in landscape: the arena's screenshot and prepared text (model
// "KA_DEFINE_KLINEARENA") go to the user's own microblog and from there, as the post's link, to a
// WeChat chat (kind 2), the WeChat timeline (kind 3) or Sina Weibo (any other kind, also a missing
// one). Weibo shares may add faces and mentions; WeChat shares are plain text.
//
// A send makes the own post (with the screenshot, or text only without one) and then the outward
// step; a failed outward step keeps the post for the next try (ShareSendChain). Going back clears
// the arena's picture and text and returns to the public arena's screen ("KA_public_GobackName"),
// the friends' lobby after a training game or the game result otherwise; with none of them
// registered the screen just closes.
class KLineShareToWeiboViewController : public QMXBaseViewController,
                                        public WBToolViewDelegate,
                                        public WBFaceAutoAdaptViewDelegate,
                                        public AtFriendsViewControllerDelagate,
                                        public WeiboFriendDelegate {
    Q_OBJECT
public:
    static inline const QString ArenaModel = QStringLiteral("KA_DEFINE_KLINEARENA");
    static inline const QString ImageKey = QStringLiteral("KA_DEFINE_WEIBOSHOWIMAGE");
    static inline const QString ShareTypeKey = QStringLiteral("KA_DEFINE_KLINEARENA_SHARETYPE");
    static inline const QString TrainingKey = QStringLiteral("KA_DEFINE_ISTRAINING");
    static inline const QString TextKey = QStringLiteral("KA_DEFINE_GAMEENDSTRING");
    static inline const QString PublicModel = QStringLiteral("KA_public");
    static inline const QString GobackKey = QStringLiteral("KA_public_GobackName");
    static inline const QString WeChatTitle = QStringLiteral("快来玩【Voziz】");
    static inline const QString WeiboSuffix = QStringLiteral("详情：%1 (分享自:@溪石港金融社交)");
    static constexpr int FacePanelHeight = 158;
    static constexpr int FacePanelHiddenY = 600;
    static constexpr int FacePanelShownY = 162;
    enum Kind { WeChatSession = 2, WeChatTimeline = 3, SinaWeibo = 4 };

    explicit KLineShareToWeiboViewController(QWidget *parent = nullptr);
    ~KLineShareToWeiboViewController() override;

    bool shouldAutorotate() const override { return false; }
    int supportedInterfaceOrientations() const override { return ui::OrientationMaskLandscape; }
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // The kind of a "KA_DEFINE_KLINEARENA_SHARETYPE" value: 2 and 3 as they are, anything else
    // (another number, a value of another type, none) the Weibo kind.
    static int kindOf(const QVariant &value);
    // The counted length a kind may send: 1 to 120 for WeChat, 1 to 110 for Weibo.
    static int maxCountForKind(int kind);
    // The screen going back opens, from the public arena's choice and the training flag.
    static QString gobackScreen(const QVariant &publicChoice, bool training);
    // The text with `insert` at `location` (at the end past it; at 0 in an empty text).
    static QString textWithInsert(const QString &text, int location, const QString &insert);

    // ---- actions ----
    void sendToWeiboAction();
    void backAction();

    // ---- what the parts tell it ----
    void WBTVBtnPressedByType(int type) override;
    void WBFaceAutoAdaptAddFaceForText(const QString &text) override;
    void didSelectedOneLine(const QString &text) override;
    void weiboFriendLoginFinish() override;
    void keyboardWillShow(const QRect &frameEnd, double duration);
    void keyboardWillHide(double duration);
    void weixinResp(int code);

    int kind() const { return m_kind; }
    bool isTraining() const { return m_training; }
    bool isWeiboLoginDone() const { return m_weiboLoginDone; }
    QImage screenshot() const { return m_screenshot; }
    QPair<int, int> savedCaret() const { return {m_caretLocation, m_caretLength}; }
    HPGrowingTextView *textView() const { return m_textView; }
    WBToolView *toolView() const { return m_toolView; }
    WBFaceAutoAdaptView *facePanel() const { return m_facePanel; }
    AtFriendsViewController *atFriends() const { return m_atFriends.get(); }
    WeiboFriend *weiboFriend() const { return m_weiboFriend.get(); }
    ShareSendChain *sendChain() const { return m_chain; }
    QPushButton *sendButton() const { return m_sendBtn; }
    QPushButton *backButton() const { return m_backBtn; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *pictureView() const { return m_pictureView; }
    int screenWidth() const { return m_width; }
    int screenHeight() const { return m_height; }

private:
    void readArenaModel();
    void showFacePanel();
    void hideFacePanel();
    void ownPostDone(const QString &id, const QString &fileName);
    void sendFinished();
    void toastCenter(const QString &text);
    void weiboStatusDone(bool created);

    int m_kind = SinaWeibo;
    bool m_training = false;
    bool m_appeared = false;
    bool m_weiboLoginDone = false;
    int m_caretLocation = 0;
    int m_caretLength = 0;
    int m_width = 0; // the turned window's size, set at creation
    int m_height = 0;
    QImage m_screenshot;
    QString m_fileName;
    QString m_sentText;
    WBToolView *m_toolView = nullptr;
    WBFaceAutoAdaptView *m_facePanel = nullptr;
    std::unique_ptr<AtFriendsViewController> m_atFriends;
    std::unique_ptr<WeiboFriend> m_weiboFriend;
    ShareSendChain *m_chain = nullptr;
    QPushButton *m_sendBtn = nullptr;
    QPushButton *m_backBtn = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_pictureView = nullptr;
    HPGrowingTextView *m_textView = nullptr;
};
