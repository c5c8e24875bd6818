#pragma once

// The friends invited to a stock-pick vote, as avatars with names four to a row.
//
// Opened with "checkInviteePickId" in the vote's page model (the whole model is dropped then). Asks
// "getPartFriend" once; a reply whose "success" is true adds its invitees, one whose "success" is
// false says "后台数据维护，请稍后再试"; the grid is laid out either way. The grid grows to hold its rows
// only when the view is too low for them. Without a vote id the page asks nothing.
#include "vote/RoraduroComponent.h"

#include "core/QMXBaseViewController.h"

#include <QList>

class QLabel;
class QMXImageAndDownFile;
class QMXScrollView;

class CheckInviteeViewController : public QMXBaseViewController {
    Q_OBJECT
public:
    static inline const QString RefusedToast = QStringLiteral("后台数据维护，请稍后再试");
    static inline const QString FailedToast = QStringLiteral("网络异常，请检查网络");

    explicit CheckInviteeViewController(QWidget *parent = nullptr);

    void viewDidLoad() override;

    void reqGetInvitee();
    // Tiles for the invitees not yet laid out, and the content size the rule gives.
    void createInviteeHeadImage();

    const RoraduroList &inviteeDataArr() const { return m_inviteeDataArr; }
    QString pickId() const { return m_pickId; }
    QMXScrollView *imageScrollView() const { return m_imageScrollView; }
    // Per tile: the tile in the grid (70 × 70), its view (as high as the name under the picture
    // reaches), its picture view and its name.
    struct Tile {
        QRect frame;
        QWidget *view = nullptr;
        QMXImageAndDownFile *picture = nullptr;
        QLabel *name = nullptr;
    };
    const QList<Tile> &tiles() const { return m_tiles; }
    // The names' font size, and the smallest one a long name shrinks to before it is shortened.
    static constexpr int NameFontSize = 14;
    static constexpr int NameMinimumFontSize = 10;

private:
    void reqGetInviteeFinished(const QVariant &reply);
    void reqGetInviteeFailed();

    RoraduroList m_inviteeDataArr;
    QString m_pickId;
    QMXScrollView *m_imageScrollView = nullptr;
    QList<Tile> m_tiles;
};
