#pragma once

// The profile tab of a user's home page: the verified-user box (for a verified user), the
// self-description and the rows birthday, address, profession (or "保密", as the profile's purview
// and the friendship say), stock age and style, all as plain text; for a friend a "删除好友" button
// below them. It asks for the profile itself once (reqFriendDetailData; a failure lets it ask
// again) and reaches the page through TagSelectViewDelegate.
#include "chat/FriendDetailItem.h"
#include "core/QMXBaseView.h"
#include "friends/FriendHomeDataLayout.h"

#include <QList>
#include <QPointer>

class QLabel;
class QPushButton;
class QMXScrollView;
class TagSelectViewDelegate;

class FriendHomeDataView : public QMXBaseView {
    Q_OBJECT
public:
    static inline const QString FailedText = QStringLiteral("加载资料失败，请检查网络");
    static inline const QString DeleteTitle = QStringLiteral("删除好友");
    static inline const QString BarPicture = QStringLiteral("qmxpublic_bg_white_bar");

    explicit FriendHomeDataView(const QRect &frame, QWidget *parent = nullptr);

    void setTagSelectViewDelegate(TagSelectViewDelegate *delegate) { m_delegate = delegate; }
    bool bIsFriend() const { return m_bIsFriend; }
    void setBIsFriend(bool isFriend) { m_bIsFriend = isFriend; }
    bool bReqData() const { return m_bReqData; }

    // Asks for the profile, once (again only after a failure).
    void reqFriendDetailData(const QString &userId);
    // Heads the tab with the verified-user box and its text.
    void showAuthenticationData(const QString &text);
    // Fills the tab from a profile.
    void showProfile(const FriendDetailItem &profile);

    const FriendDetailItem &friendDetailData() const { return m_friendDetailData; }
    const FriendHomeDataLayout &layout() const { return m_layout; }
    QMXScrollView *dataScrollView() const { return m_scroll; }
    // The label texts in order: description, birthday, address, profession, stock age, style.
    QStringList shownTexts() const;
    QPushButton *deleteButton() const { return m_deleteButton; }
    QLabel *authenticationLabel() const { return m_authLabel; }

private:
    void finished(const QVariant &reply);
    void failed();
    void relayout();
    QWidget *makeRow(const QString &caption, QLabel **label);

    TagSelectViewDelegate *m_delegate = nullptr;
    bool m_bReqData = true;
    bool m_bIsFriend = false;
    bool m_verified = false;
    QString m_vipDes;
    FriendDetailItem m_friendDetailData;
    FriendHomeDataLayout m_layout;
    QMXScrollView *m_scroll = nullptr;
    QWidget *m_authBox = nullptr;
    QLabel *m_authLabel = nullptr;
    QWidget *m_descRow = nullptr;
    QLabel *m_descLabel = nullptr;
    QWidget *m_block = nullptr;
    QList<QWidget *> m_rows;
    QList<QLabel *> m_rowLabels;
    QPointer<QPushButton> m_deleteButton;
};
