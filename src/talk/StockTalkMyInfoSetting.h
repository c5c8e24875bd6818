#pragma once

// The settings of a column the user hosts: the editing head (logo, one-line name, description
// counted against 140) as the list's first row, then the column's issues from the store, 20 a page
// and newest update first, each with its delete control. The name, description and logo are filled
// from the first page (and so never replace what the user types while more issues load). A save
// checks, in order: an empty name, a name of 11 or more text units, an empty description, a
// description counting over 140, and whether anything changed; it sends the new logo (100 x 100)
// when one was picked. A save or a deleted issue leaves "isRefreshTalkMyInfo" so the column page
// reloads. Leaving with changes asks whether to save. Refusals and failures are said, and the
// input stays. One request at a time.
//
// Input: "talkId" of StockTalkDict (removed).
#include "core/QMXBaseViewController.h"
#include "platform/AlertView.h"
#include "platform/TableView.h"
#include "talk/StockTalkBaseVC.h"
#include "talk/StockTalkRecords.h"
#include "toolkit/QMXRefreshTableFooterView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QImage>
#include <QPointer>

class HPGrowingTextView;
class QLabel;
class QLineEdit;
class QMXImageAndDownFile;
class QPushButton;
class StretchBackground;
namespace ui {
class AlertView;
}

class StockTalkMyInfoSetting : public StockTalkBaseVC,
                               public QMXRefreshTableDelegate,
                               public QMXRefreshTableFooterDelegate,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString Title = QStringLiteral("栏目设置");
    static inline const QString SaveTitle = QStringLiteral("保存");
    static inline const QString DescPlaceholder = QStringLiteral("输入内容...");
    static inline const QString CellIdentifier = QStringLiteral("StockTalkMyInfoSettingCellIdentifier");
    static inline const QString HeadIdentifier = QStringLiteral("TableSampleIdentifier");
    static inline const QString Deleted = QStringLiteral("删除栏目成功");
    static inline const QString DeleteFailed = QStringLiteral("删除栏目失败");
    static inline const QString NameEmpty = QStringLiteral("请填写栏目名称");
    static inline const QString NameTooLong = QStringLiteral("栏目名称不能超过10个字符");
    static inline const QString DescEmpty = QStringLiteral("请填写栏目内容");
    static inline const QString DescTooLong = QStringLiteral("栏目介绍超出字数限制");
    static inline const QString Unchanged = QStringLiteral("栏目资料没有修改");
    static inline const QString Updated = QStringLiteral("更新资料成功");
    static inline const QString UpdateFailed = QStringLiteral("更新资料失败");
    static inline const QString PageFailed = QStringLiteral("查询信息失败");
    static inline const QString LeaveTitle = QStringLiteral("温馨提示");
    static inline const QString LeaveMessage = QStringLiteral("栏目的资料已修改，是否要保存？");
    static inline const QString LeaveNo = QStringLiteral("不要");
    static inline const QString LeaveYes = QStringLiteral("好的");
    static constexpr int PageSize = 20;
    static constexpr int DescLimit = 140;
    static constexpr int NameLimit = 10;
    static constexpr int LogoSide = 100;
    static constexpr int HeadHeight = 196;
    static constexpr int RowHeight = 52;
    static constexpr int EditingDelayMs = 300;
    static constexpr int DescKeyboardOffset = 105;

    StockTalkMyInfoSetting();
    ~StockTalkMyInfoSetting() override;

    void viewDidLoad() override;

    void leftButtonClicked();
    void rightButtonClicked();
    void headImageButtonClicked();
    void checkButtonClicked();
    void growingTextViewClickFinish();
    // A picture picked for the logo.
    void setHeadImage(const QImage &image);
    void keyboardWillShow();
    void keyboardWillHide();

    // ---- the list ----
    int numberOfSections(ui::TableView *) override { return 2; }
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override { return indexPath.section == 1; }
    ui::TableViewEditingStyle editingStyleForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void commitEditingStyle(ui::TableView *, ui::TableViewEditingStyle style, const ui::IndexPath &indexPath) override;
    void willDisplayCell(ui::TableView *, ui::TableViewCell *cell, const ui::IndexPath &indexPath) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

    // ---- state, for the tests ----
    QString talkID() const { return m_talkID; }
    const StockTalkSubscribedItem &item() const { return m_item; }
    const QList<StockTalkIssueItem> &tableData() const { return m_tableData; }
    bool bChanged() const { return m_bChanged; }
    bool bReqFinished() const { return m_bReqFinished; }
    QImage headImage() const { return m_headImage; }
    QMXRefreshTableView *refreshTableView() const { return m_refreshTableView; }
    QWidget *headView() const { return m_headView; }
    QLineEdit *textField() const { return m_textField; }
    HPGrowingTextView *growingTextView() const { return m_growingTextView; }
    QLabel *countHintLbl() const { return m_countHintLbl; }
    QMXImageAndDownFile *headImageView() const { return m_headImageView; }
    ui::AlertView *leaveAlert() const { return m_leaveAlert; }

private:
    void buildHead();
    void requestData(qint64 page);
    void reqDataFinished(const QVariant &reply, qint64 page);
    void reqDataFailed();
    void requestUpdateData();
    void reqDataUpdateFinished(const QVariant &reply);
    void reqDataUpdateFailed();
    void reqDeleteFinished(const QVariant &reply, const StockTalkIssueItem &issue);
    void reqDeleteFailed();
    void fillHead();
    // Edit mode on or off: every issue row shows or hides its delete control.
    void setDelMode(bool on);
    bool eventFilter(QObject *watched, QEvent *event) override;

    QString m_talkID;
    StockTalkSubscribedItem m_item;
    QList<StockTalkIssueItem> m_tableData;
    int m_selectRow = -1;
    QImage m_headImage;
    bool m_bChanged = false;
    bool m_bReqFinished = true;
    QMXRefreshTableView *m_refreshTableView = nullptr;
    QWidget *m_headView = nullptr;
    QMXImageAndDownFile *m_headImageView = nullptr;
    QLineEdit *m_textField = nullptr;
    HPGrowingTextView *m_growingTextView = nullptr;
    QLabel *m_countHintLbl = nullptr;
    StretchBackground *m_textViewBG = nullptr;
    QPointer<ui::AlertView> m_leaveAlert;
};
