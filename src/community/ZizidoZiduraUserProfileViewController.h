#pragma once

#include "community/ZizidoZiduraFollowUserEntity.h"
#include "core/QMXBaseViewController.h"
#include "platform/TableView.h"
#include "toolkit/PicScalingFocus.h"
#include "toolkit/QMXZoomingImageView.h"

#include <QPointer>
#include <QVariantMap>

class FollowResultPopup;
class QLabel;
class QMXHeadView;
class QMXHttpRequest;
class QPushButton;

// A community user's page: avatar (a tap zooms the large picture), name with the sex mark, the
// self-description, the fan count (a tap opens his fans, "粉丝") and the follow button, then the
// rows "Ta的关注", "Ta的贴子" and "Ta的收藏". The user comes from "ZizidoZiduraPlazaUserId" (read once
// and removed); an id that is not whole digits counts as missing and the page stays empty. The
// follow button is hidden on my own page.
//
// Following and unfollowing go through "addSquareAt" / "delSquareAt" and end in the result pop-up
// (FollowResultPopup): a success moves the fan count by one, turns the button and tells the follow
// tab to reload ("ZizidoZiduraFollowChange"). A tap while a change is on its way is ignored.
class ZizidoZiduraUserProfileViewController : public QMXBaseViewController,
                                              public ui::TableViewDataSource,
                                              public ui::TableViewDelegate,
                                              public PicScalingFocusDelegate {
    Q_OBJECT
public:
    static inline const QString FollowListScreen = QStringLiteral("ZizidoZiduraMyFollowListVC");
    static inline const QString PostsScreen = QStringLiteral("ZizidoZiduraPlazaAllCreateViewController");
    static inline const QString FavoritesScreen = QStringLiteral("FavoritesForZizidoZiduraViewController");
    static inline const QString CellIdentifier = QStringLiteral("ZizidoZiduraUserProfileSecondCell");
    static constexpr int kRowHeight = 44;
    static constexpr int kSexGap = 5;

    explicit ZizidoZiduraUserProfileViewController(QWidget *parent = nullptr);
    ~ZizidoZiduraUserProfileViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    QString showUserId() const { return m_showUserId; }
    const ZizidoZiduraFollowUserEntity &userItem() const { return m_userItem; }
    QString atMyNum() const { return m_atMyNum; }
    qint64 recount() const { return m_recount; }
    const QList<QVariantMap> &firstArray() const { return m_firstArray; }
    bool isFollowing() const { return m_userItem.isAt; }
    bool followRequestRunning() const { return !m_followRequest.isNull(); }

    QMXHeadView *ivHeader() const { return m_ivHeader; }
    QLabel *lbName() const { return m_lbName; }
    QPushButton *btnSex() const { return m_btnSex; }
    QLabel *lbSummary() const { return m_lbSummary; }
    QLabel *lbFollowNum() const { return m_lbFollowNum; }
    QPushButton *btnFollow() const { return m_btnFollow; }
    QPushButton *btnFensi() const { return m_btnFensi; }
    ui::TableView *tvResult() const { return m_tvResult; }
    QWidget *firstView() const { return m_firstView; }
    FollowResultPopup *popup() const { return m_popup; }
    PicScalingFocus *headerFocus() const { return m_headerFocus; }

    void getTaInfoHttpFinish(const QVariant &reply);
    void addSquartAtHttpFinish(const QVariant &reply);
    void delSquartAtHttpFinish(const QVariant &reply);
    void changeFollowButtonBgWithIFollow(bool iFollow);

    // ---- the table ----
    int numberOfSections(ui::TableView *) override { return 1; }
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_firstArray.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

    // ---- the avatar's zoom ----
    QImage picScalingFocusOnTouchPic(PicScalingFocus *focus, QWidget *view) override;
    void picScalingFocusDownloadFile(PicScalingFocus *focus, const QVariant &argument) override;
    void focusManagerUninstall() override;

public slots:
    void followAction();
    void fensiAction();
    void myFollowAction();
    void backAction();

private:
    void showUser();
    void followFinished(const QVariant &reply, bool follow);

    QString m_showUserId;
    ZizidoZiduraFollowUserEntity m_userItem;
    QString m_atMyNum;
    qint64 m_recount = 0;
    QList<QVariantMap> m_firstArray;
    QPointer<QMXHttpRequest> m_followRequest;

    QWidget *m_firstView = nullptr;
    QMXHeadView *m_ivHeader = nullptr;
    QLabel *m_lbName = nullptr;
    QPushButton *m_btnSex = nullptr;
    QLabel *m_lbSummary = nullptr;
    QLabel *m_lbFollowNum = nullptr;
    QPushButton *m_btnFollow = nullptr;
    QPushButton *m_btnFensi = nullptr;
    ui::TableView *m_tvResult = nullptr;
    FollowResultPopup *m_popup = nullptr;
    PicScalingFocus *m_headerFocus = nullptr;
    bool m_sized = false;
};
