#pragma once

#include "core/QMXBaseViewController.h"
#include "share/AtFriendsViewController.h"
#include "share/WBFaceView.h"
#include "share/WBToolView.h"
#include "share/WBTouchScrollView.h"

#include <QImage>
#include <QPointer>

#include <memory>
#include <optional>

class HPGrowingTextView;
class QLabel;
class QPushButton;
class ShareSendChain;

// The share composer: the text that goes with a shared item. Everything arrives in the share
// dictionary ("SinaShareDict"): the share type, the picture, a referenced item, the WeChat target,
// the text. A send first makes the user's own post on the program's server (text only, text with
// content, or a vote with content) and hands that post's link to exactly one outside target: a
// WeChat web-page message to a chat or the timeline, or a Sina Weibo status carrying the link
// shortened. In invitation mode ("isFindFriend") the text goes straight to Sina Weibo with the
// service's showreel picture and no own post is made.
//
// The text, the picture and the vote may change each time the screen comes back (from the vote
// composer, the picture step); the text is kept in the dictionary while the screen is away. The
// dictionary lives until this screen is freed. An own post whose outward step failed is reused by
// the next send with the same text, picture and vote (ShareSendChain).
class WBShareIndexViewController : public QMXBaseViewController,
                                   public WBToolViewDelegate,
                                   public WBFaceViewDelegate,
                                   public AtFriendsViewControllerDelagate,
                                   public WBTouchScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr int TitleBarHeight = 44;
    static constexpr int PanelHeight = 216; // the face panel's and the vote panel's
    static constexpr int ThumbnailSide = 60;
    static constexpr int VotePanelScrollTag = 10000;
    static constexpr double LeaveDelaySeconds = 1.5;
    static constexpr int WeiboStatusLimit = 140;
    static inline const QString NetworkFailedText = QStringLiteral("网速不给力，请检查网络！");

    explicit WBShareIndexViewController(QWidget *parent = nullptr);
    ~WBShareIndexViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // ---- rules ----
    // The share type of a "btnType" value: a number read as an integer; anything else 0.
    static int shareTypeOf(const QVariant &value);
    // Whether a dictionary value counts as set: present and, for texts, numbers and booleans,
    // not "", "0" or false.
    static bool isOn(const QVariant &value);
    // The text limit: 140 for WeChat and invitations, else 130 less the counted suffix with no link.
    static qint64 textLimit(int shareType, bool weChat, bool invitation);
    // The Weibo suffix: " 详情:<link>" for types 2, 3, 9, 11 to 16, else " <link> (分享自@溪石港金融社交 )".
    static QString linkSuffix(int shareType, const QString &link);
    // The post's content in the server's loose notation, from the picture's file name and the
    // referenced item ("cType3"); empty with neither.
    static QString contentText(const QString &pictureFile, const QString &referenced);
    // The short link of a "short_url/shorten" reply: the first of "urls" when its "result" is true
    // and its "url_short" a non-empty text.
    static std::optional<QString> shortLinkOf(const QVariant &reply);

    // ---- actions ----
    void sendAction();
    void backAction();
    void thumbnailTapped();
    void deleteImageAction();

    // ---- what the parts tell it ----
    void WBTVBtnPressedByType(int type) override;
    void WBFVAddFaceToTextField(const QString &text) override;
    void didSelectedOneLine(const QString &text) override;
    void WBTouchScrollViewDidTouch() override;
    void keyboardWillShow(const QRect &frameEnd, double duration);
    void keyboardWillHide(double duration);
    void shareToWeixinFinish(int code);

    int shareType() const { return m_shareType; }
    bool isReference() const { return m_reference; }
    bool isWeChat() const { return m_weChat; }
    bool isInvitation() const { return m_invitation; }
    int savedCaret() const { return m_caret; }
    int layoutHeight() const { return m_layoutHeight; }
    QImage picture() const { return m_picture; }
    HPGrowingTextView *textView() const { return m_textView; }
    WBToolView *toolView() const { return m_toolView; }
    WBFaceView *facePanel() const { return m_facePanel; }
    QWidget *votePanel() const { return m_votePanel; }
    QLabel *tipBubble() const { return m_tipBubble; }
    AtFriendsViewController *atFriends() const { return m_atFriends.get(); }
    ShareSendChain *sendChain() const { return m_chain; }
    QPushButton *sendButton() const { return m_sendBtn; }
    QPushButton *backButton() const { return m_backBtn; }
    QPushButton *thumbnail() const { return m_thumbnail; }
    QPushButton *deleteButton() const { return m_deleteBtn; }
    QLabel *titleLabel() const { return m_titleLabel; }

private:
    QVariant shareValue(const QString &key) const;
    void readOnce();
    void buildVotePanel();
    void removeVotePanel();
    void showThumbnail();
    // The toolbar's top at `toolTop`; the text view ends at it and the thumbnail sits on it.
    void placeAround(int toolTop);
    void sendInvitation();
    void ownPostDone(const QString &id, const QString &fileName);
    void shortLinkDone(const QVariant &reply, const QString &fileName);
    void weiboReplied(bool created);
    void sendFailed(const QString &toast);
    void sendFinished();
    void leaveLater();

    int m_shareType = 0;
    bool m_reference = false;
    bool m_weChat = false;
    bool m_session = false;
    bool m_invitation = false;
    bool m_leaving = false;
    int m_caret = -1;
    int m_width = 320;
    int m_layoutHeight = 0; // the window's height, taken at load
    int m_barBottom = TitleBarHeight; // the title bar's foot (under the status bar when upright)
    QImage m_picture;
    QString m_sentText;
    WBToolView *m_toolView = nullptr;
    WBFaceView *m_facePanel = nullptr;
    QWidget *m_votePanel = nullptr;
    QWidget *m_background = nullptr;
    QLabel *m_tipBubble = nullptr;
    std::unique_ptr<AtFriendsViewController> m_atFriends;
    ShareSendChain *m_chain = nullptr;
    QPushButton *m_sendBtn = nullptr;
    QPushButton *m_backBtn = nullptr;
    QPushButton *m_thumbnail = nullptr;
    QPushButton *m_deleteBtn = nullptr;
    QLabel *m_titleLabel = nullptr;
    HPGrowingTextView *m_textView = nullptr;
};
