#pragma once

// The signed-in user's own papers ("我的报纸"): each row opens the owner's view of the paper; the
// operation key's menu founds a new paper or switches the list into edit mode, where a row's
// delete control deletes the paper on the server and takes the row away at once.
//
// The list loads only when the screen comes into view with the Newspaper model's "needUpdate"
// (removed; the shelf's menu and paper creation and revision put it) or after a memory warning.
// One request at a time. A paper list refused by the server is a failed request (the list is
// kept); a deletion refused or failed loads the list again, so the screen shows what the server
// kept.
#include "core/QMXBaseViewController.h"
#include "paper/NewspaperRecords.h"
#include "platform/TableView.h"
#include "toolkit/MenuDelegate.h"

#include <QList>

#include <memory>

class QLabel;
class QMXDropdownMenu;
class QPushButton;

class MyNewspaperList : public QMXBaseViewController,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate,
                        public MenuDelegate {
    Q_OBJECT
public:
    static inline const QString TitleText = QStringLiteral("我的报纸");
    static inline const QString OperateText = QStringLiteral("操 作");
    static inline const QString CancelText = QStringLiteral("取 消");
    static inline const QString OperatePicture = QStringLiteral("paper_btn_bg1");
    static inline const QString CancelPicture = QStringLiteral("paper_btn_bg3");
    static inline const QString TipText = QStringLiteral("您还没有创建报纸，快来创建一份属于自己的报纸吧！");
    static inline const QString CreateText = QStringLiteral("创建报纸");
    static inline const QString DeletedText = QStringLiteral("删除报纸成功");
    static inline const QString DeleteRefusedText = QStringLiteral("删除报纸失败");
    static inline const QString FailedText = QStringLiteral("请求数据失败");
    static constexpr int MenuBackground = 32;

    MyNewspaperList();
    ~MyNewspaperList() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The view's contents are dropped; the next appearance loads the list again.
    void didReceiveMemoryWarning();

    void requestData();
    void leftButtonClicked();
    void rightButtonClicked();
    void createNewsPaper();
    void menuClicked(QObject *menu, qint64 menuId) override;

    const QList<MyPaperListItem> &tableData() const { return m_tableData; }
    bool bReqFinished() const { return m_bReqFinished; }
    bool bMemoryWarning() const { return m_bMemoryWarning; }
    ui::TableView *tableView() const { return m_tableView; }
    QPushButton *rightBtn() const { return m_rightBtn; }
    QLabel *tipLable() const { return m_tipLable; }
    QPushButton *createBtn() const { return m_createBtn; }
    QMXDropdownMenu *operationMenu() const { return m_operationMenu.get(); }

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_tableData.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return true; }
    void commitEditingStyle(ui::TableView *tableView, ui::TableViewEditingStyle style, const ui::IndexPath &indexPath) override;

private:
    void reqDataFinished(const QVariant &reply);
    void reqDataFailed();
    void reqNewspaperDeleteFinished(const QVariant &reply);
    void reqNewspaperDeleteFailed();
    void showList();

    QList<MyPaperListItem> m_tableData;
    QList<int> m_rowHeights; // measured once when the papers arrive
    bool m_bReqFinished = true;
    bool m_bMemoryWarning = false;
    std::unique_ptr<QMXDropdownMenu> m_operationMenu;
    ui::TableView *m_tableView = nullptr;
    QPushButton *m_rightBtn = nullptr;
    QLabel *m_tipLable = nullptr;
    QPushButton *m_createBtn = nullptr;
};
