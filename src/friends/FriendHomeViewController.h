#pragma once

// A user's home page: the header (avatar, name, sex), the relation's buttons (a friend: chat and
// delete; a stranger: add; the viewer's own page: none) and the content: for a friend four tabs
// (profile, activity, watch list, friends), for anybody else the profile alone. What the page
// offers follows the relation the server reports each time it opens. Each list tab loads on its
// first selection; a failed load is tried again on the next.
//
// Opened with the shown user's id under "msg_params"/"msg_params" (a JSON text whose "userId" is a
// number or the text of one; the whole model is then removed) or, when that is absent or no JSON,
// under FriendHomeDict "FriendHeadUserId" (removed). Opened from the friend list ("FriendListController" in
// FriendHomeDict) it brings the stored friend's name and avatar up to date. After a delete, and
// when the stored friend was out of date, it leaves "friendHomeRefreshFriendList" for the list.
//
// Only a relation reply whose "success" is false makes the user a stranger; a reply without a
// readable "success" changes nothing, so an error never offers "add friend" to a friend.
#include "chat/FriendDetailItem.h"
#include "core/QMXBaseViewController.h"
#include "friends/TagSelectViewDelegate.h"
#include "toolkit/PicScalingFocus.h"
#include "toolkit/QMXZoomingImageView.h"

#include <QPointer>

class ActivityTableView;
class FriendHomeDataView;
class FriendsTableView;
class MyStockTableView;
class QLabel;
class QMXSegmentedControl;
class QMXHeadView;
class QPushButton;

class FriendHomeViewController : public QMXBaseViewController,
                                 public TagSelectViewDelegate,
                                 public PicScalingFocusDelegate {
    Q_OBJECT
public:
    static inline const QString ProfileFailedText = QStringLiteral("加载资料失败，请检查网络");
    static inline const QString RelationFailedText = QStringLiteral("获取他与你的关系失败，请检查网络");
    static inline const QString ChatFailedText = QStringLiteral("网速不给力，请检查网络！");
    static inline const QString SecretaryText = QStringLiteral("不能删除小秘书");
    static inline const QString DeletedText = QStringLiteral("删除好友成功");
    static inline const QString DeleteRefusedText = QStringLiteral("发生了错误，删除好友失败");
    static inline const QString DeleteFailedText = QStringLiteral("网络出现问题啦");
    static inline const QString SelfText = QStringLiteral("不能添加自己为好友");
    static constexpr int ContainerTop = 150;
    static constexpr int BottomViewTag = 500;
    static constexpr int BottomViewHeight = 50;
    static constexpr int SegmentStripHeight = 40;
    enum Segment { DataSegment = 0, ActivitySegment = 1, StockSegment = 2, FriendsSegment = 3 };

    FriendHomeViewController();
    ~FriendHomeViewController() override;

    void viewDidLoad() override;

    // Where the shown user's id comes from (see above); the empty text when it is nowhere.
    QString readUserId();

    void chatWithFriendPressed();
    // Brings the chosen tab to the front and starts its first load.
    void segmentChanged(int index);
    void addFriendButtonPressed();
    // ---- TagSelectViewDelegate ----
    void showReqHUD() override;
    void hideReqHUD() override;
    void showMessageToast(const QString &text) override;
    QString getTheUserId() const override;
    QString getPickUserId() const override;
    void goToOtherPage(const QString &className) override;
    void setParamToDictionary(const QString &model, const QVariant &value, const QString &key) override;
    void deleteFriendButtonPressedCallBack() override;

    // ---- the avatar's zoom: no swipe-back while it shows, the large avatar when there is one ----
    QImage picScalingFocusOnTouchPic(PicScalingFocus *focus, QWidget *view) override;
    void picScalingFocusDownloadFile(PicScalingFocus *focus, const QVariant &argument) override;
    void focusManagerUninstall() override;
    PicScalingFocus *focus() const { return m_focus; }
    QMXHeadView *headImage() const { return m_headImage; }

    // The relation reply; public for the tests of its odd forms.
    void reqIsFriendFinished(const QVariant &reply);

    QString shownUserId() const { return m_userId; }
    bool bIsShowDetail() const { return m_bIsShowDetail; }
    const FriendDetailItem &friendDetailItem() const { return m_friendDetailItem; }
    FriendHomeDataView *dataView() const { return m_dataView; }
    ActivityTableView *activityTableView() const { return m_activityTableView; }
    MyStockTableView *myStockTableView() const { return m_myStockTableView; }
    FriendsTableView *friendsTableView() const { return m_friendsTableView; }
    QMXSegmentedControl *segmentedControl() const { return m_segmentedControl; }
    // Whether the tab strip shows (a friend's page, once the relation is known).
    bool segmentsShown() const;
    // The tab in front of the others.
    QWidget *frontTab() const;
    QWidget *tagSelectView() const { return m_tagSelectView; }
    QPushButton *chatButton() const { return m_chatButton; }
    QPushButton *deleteFriendButton() const { return m_deleteFriendButton; }
    QPushButton *addFriendButton() const { return m_addFriendButton; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *sexLabel() const { return m_lbSex; }
    QLabel *sexIcon() const { return m_ivSex; }
    bool isRelationKnown() const { return m_relationKnown; }
    bool isLoading() const { return !m_request.isNull(); }

private:
    void buildLayout();
    void profileFinished(const QVariant &reply);
    void profileFailed();
    void reqIsFriendFailed();
    void setSomeFunctionHiden();
    void deleteConfirmed();

    QString m_userId;
    bool m_bIsShowDetail = true;
    bool m_relationKnown = false;
    FriendDetailItem m_friendDetailItem;
    QPointer<QObject> m_request;
    FriendHomeDataView *m_dataView = nullptr;
    ActivityTableView *m_activityTableView = nullptr;
    MyStockTableView *m_myStockTableView = nullptr;
    FriendsTableView *m_friendsTableView = nullptr;
    QWidget *m_segmentStrip = nullptr;
    QMXSegmentedControl *m_segmentedControl = nullptr;
    PicScalingFocus *m_focus = nullptr;
    QWidget *m_tagSelectView = nullptr;
    QWidget *m_bottomView = nullptr;
    QMXHeadView *m_headImage = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_ivSex = nullptr;
    QLabel *m_lbSex = nullptr;
    QPushButton *m_chatButton = nullptr;
    QPushButton *m_deleteFriendButton = nullptr;
    QPushButton *m_addFriendButton = nullptr;
};
