#pragma once

#include "core/QMXBaseViewController.h"
#include "platform/TableView.h"

#include <QVariantMap>

// The third tab of the community board ("我"): the count of my fans above a short menu of my
// community pages ("我的消息" with the count of my unread notices, "我的关注", "我的贴子", "我的评论";
// "我的收藏", "话题"). The counts come from "squareUser" / "getSquareMyInfo", asked on every
// appearance until one reply carried "squareUser", afterwards on a re-tap of the tab. When my
// messages were read ("ZizidoZiduraCleanMyTabMsgNum") the notice count and the tab's badge go.
// A row opens its screen with the keys it needs; a screen not registered yet only logs.
class ZizidoZiduraMyTabViewController : public QMXBaseViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString IconKey = QStringLiteral("ZizidoZiduraMyTabIconName");
    static inline const QString TitleKey = QStringLiteral("ZizidoZiduraMyTabTitle");
    static inline const QString ScreenKey = QStringLiteral("ZizidoZiduraMyTabPView");
    static inline const QString FollowListScreen = QStringLiteral("ZizidoZiduraMyFollowListVC");
    static inline const QString BadgeImage = QStringLiteral("zizidozidura_bg_msg_num");

    explicit ZizidoZiduraMyTabViewController(QWidget *parent = nullptr);
    ~ZizidoZiduraMyTabViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    ui::TableView *tvResult() const { return m_tvResult; }
    QString atMyNum() const { return m_atMyNum; }
    QString msgNum() const { return m_msgNum; }
    bool myInfoFinish() const { return m_myInfoFinish; }
    const QList<QVariantMap> &firstArray() const { return m_firstArray; }
    const QList<QVariantMap> &secondArray() const { return m_secondArray; }

    // Where the count badge of "我的消息" is drawn in its row, for a count text (empty when hidden).
    static QRect badgeFrame(const QString &msgNum);

    void getMyInfoWithHttp();
    void getMyInfoHttpFinish(const QVariant &reply);
    void getMyInfoHttpFalid();

    // ---- the table ----
    int numberOfSections(ui::TableView *) override { return 3; }
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    qreal heightForHeaderInSection(ui::TableView *, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

public slots:
    void selfAuroRefresh();
    void backAction();

protected:
    // The tab controller lays its pages out after they first appear: the list follows.
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutList();
    void openScreen(const QString &className);

    ui::TableView *m_tvResult = nullptr;
    QList<QVariantMap> m_firstArray;
    QList<QVariantMap> m_secondArray;
    QString m_atMyNum;
    QString m_msgNum;
    bool m_myInfoFinish = false;
    bool m_isShow = false;
    bool m_sized = false;
};
