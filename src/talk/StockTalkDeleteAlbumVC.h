#pragma once

// The edit screen of the talk-show home: the chosen tab's columns as rings, each with a delete
// badge. A badge asks for confirmation, then unsubscribes from the column (subscribed tab) or
// deletes it (hosted tab); on success the ring goes, and the column leaves the list this screen
// shares with the home.
//
// Input, read and removed when the screen loads: "isOrder" ("1" or "0") and "albumList" (the home's
// list object) of StockTalkDict.
#include "platform/AlertView.h"
#include "platform/ScrollView.h"
#include "talk/StockTalkAlbumList.h"
#include "talk/StockTalkAlbumListView.h"
#include "talk/StockTalkBaseVC.h"

#include <QPointer>

class QPushButton;

class StockTalkDeleteAlbumVC : public StockTalkBaseVC, public StockTalkAlbumListViewDelegate {
    Q_OBJECT
public:
    static inline const QString OrderTitle = QStringLiteral("我订阅的栏目");
    static inline const QString CreateTitle = QStringLiteral("我创建的栏目");
    static inline const QString QuitFormat = QStringLiteral("取消订阅%1");
    static inline const QString DeleteFormat = QStringLiteral("删除%1");
    static inline const QString RefusedText = QStringLiteral("数据错误");
    static inline const QString FailedText = QStringLiteral("网络不给力，请检查网络!");

    StockTalkDeleteAlbumVC();
    ~StockTalkDeleteAlbumVC() override;

    void viewDidLoad() override;
    void gobackPressed();
    void StockTalkAlbumListViewItemDeleted(const StockTalkAlbumItem &item) override;
    void alertViewClickedButtonAtIndex(int index);

    bool isOrder() const { return m_isOrder; }
    StockTalkAlbumListView *listView() const { return m_listView; }
    ui::ScrollView *scrollView() const { return m_scrollView; }
    StockTalkAlbumListRef albumList() const { return m_albumList; }
    const StockTalkAlbumItem &curSelectItem() const { return m_curSelectItem; }
    ui::AlertView *alert() const { return m_alert; }
    QPushButton *titleLabel() const { return m_titleLabel; }

private:
    void reqFinish(const QVariant &reply);
    void reqFailed();
    void buildGrid();

    bool m_isOrder = true;
    StockTalkAlbumListView *m_listView = nullptr;
    ui::ScrollView *m_scrollView = nullptr;
    StockTalkAlbumItem m_curSelectItem;
    StockTalkAlbumListRef m_albumList = std::make_shared<QList<StockTalkAlbumItem>>();
    QPushButton *m_titleLabel = nullptr;
    QPointer<ui::AlertView> m_alert;
};
