#pragma once

#include "arena/ArenaLandscapeScreen.h"
#include "arena/KlineArenaParserJson.h"
#include "platform/ActionSheet.h"
#include "platform/AlertView.h"
#include "platform/ScrollView.h"
#include "toolkit/FriendBaseItem.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>

class QMXHeadView;
namespace ui {
class PageControl;
}

class KLineFriendIcon;
class QAbstractButton;

// Told when a friend's icon is tapped; answers whether the new state is taken.
class FriendIconDelegate {
public:
    virtual ~FriendIconDelegate() = default;
    virtual bool iconClickWithUserId(const QString &userId, const QString &userName, bool isSelect, KLineFriendIcon *icon) = 0;
};

// A friend in the picker's grid: the avatar, the name and a check box.
class KLineFriendIcon : public QWidget {
    Q_OBJECT
public:
    KLineFriendIcon(const QRect &frame, FriendIconDelegate *delegate, QWidget *parent = nullptr);
    void setHeadUrlWithUserInfo(const FriendBaseItem *friendItem);
    void iconPressed();
    void setCheckBox(bool selected);
    QString userID() const { return m_userID; }
    QString name() const { return m_nameLabel->text(); }
    bool isSelect() const { return m_isSelect; }
    void setIsSelect(bool on) { m_isSelect = on; }
    QAbstractButton *button() const { return m_btn; }

private:
    FriendIconDelegate *m_delegate = nullptr;
    QString m_userID;
    bool m_isSelect = false;
    QMXHeadView *m_headView = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_checkBoxImageView = nullptr;
    QAbstractButton *m_btn = nullptr;
};

// Choosing one to four friends for a new friends' arena game, in landscape: the friends as a paged
// grid, three by three, the chosen ones as name chips above it (a chip's tap unchooses), "确定"
// creates the game (the user first, then the chosen in order) and hands it back to the lobby, whose
// begin panel opens for it. Friends whose ids are not digits, and the system's "0" and "1", are left
// out.
class KLineSelectFriend : public ArenaLandscapeScreen, public FriendIconDelegate, public ui::ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr int TopBarHeight = 40;
    static constexpr int ChipsHeight = 33;
    static constexpr int MaxFriends = 4;

    explicit KLineSelectFriend(QWidget *parent = nullptr);
    ~KLineSelectFriend() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void reqMyFriendsListFinished(const QVariant &reply);
    bool iconClickWithUserId(const QString &userId, const QString &userName, bool isSelect, KLineFriendIcon *icon) override;
    void clickDeleteFriendIcon(qint64 id);
    void complete();
    void createGameFinished(const QVariant &reply);
    void createhttpBaseFalid();
    void pageControlValueChanged(int page);
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void btnGoBack();
    void goBack() override { btnGoBack(); }
    QString getParticipatorsName() const;

    // ---- the WeChat invitation ----
    void selectFromWeixin();
    void weixinSheetClicked(int buttonIndex);
    void shareToWeixinFinish(const QVariantMap &userInfo);
    static QString inviteDescription();
    // The product's introduction page: the setting "ProductWebPageUrl", else "wap_intro.html" on
    // the main API's host.
    static QString inviteUrl();
    // The alert's message for WeChat's answer code; empty for codes that show none.
    static QString weixinResultText(int code);
    QPushButton *btnWeixin() const { return m_btnWeixin; }
    ui::ActionSheet *weixinSheet() const { return m_sheet; }
    ui::AlertView *weixinAlert() const { return m_alert; }

    const QList<FriendBaseItem> &friends() const { return m_friends; }
    const QList<qint64> &friendsID() const { return m_friendsID; }
    QList<KLineFriendIcon *> icons() const { return m_icons; }
    QList<QPushButton *> chips() const { return m_chips; }
    int pageCount() const { return m_pageCount; }
    ui::PageControl *pageControl() const { return m_pageControl; }
    ui::ScrollView *friendScrollView() const { return m_friendScrollView; }
    QPushButton *btnOk() const { return m_btnOk; }
    float nextBtnX() const { return m_nextBtnX; }
    bool isSendHttpFinish() const { return m_isSendHttpFinish; }
    int answers() const { return m_answers; }
    QString lastOpened() const { return m_lastOpened; }

private:
    void createFriendIcon();
    void clearAllDataForThisPage();
    void addBtnToNameView(qint64 id, const QString &name);
    void deleteBtnFromNameView(qint64 id);

    QList<FriendBaseItem> m_friends;
    QList<qint64> m_friendsID;
    QList<KLineFriendIcon *> m_icons;
    QList<QPushButton *> m_chips;
    KlineArenaParserJson m_arenaParser;
    int m_pageCount = 0;
    double m_viewWidth = landscapeWidth();
    float m_nextBtnX = 0;
    float m_nextBtnY = 4.5f;
    bool m_isShow = false;
    bool m_isSendHttpFinish = true;
    int m_answers = 0;
    QString m_lastOpened;
    ui::ScrollView *m_nameView = nullptr;
    ui::ScrollView *m_friendScrollView = nullptr;
    ui::PageControl *m_pageControl = nullptr;
    QPushButton *m_btnOk = nullptr;
    QPushButton *m_btnWeixin = nullptr;
    QPointer<ui::ActionSheet> m_sheet;
    QPointer<ui::AlertView> m_alert;
};
