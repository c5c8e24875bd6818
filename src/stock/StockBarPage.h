#pragma once

#include "platform/ActionSheet.h"
#include "platform/AlertView.h"
#include "platform/TableView.h"
#include "stock/F10SubPage.h"
#include "stock/StockBarInfo.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>
#include <QPointer>
#include <QTimer>

#include <optional>

struct QMXHttpError;

// A stock's theme (its "炒作题材") with the comments under it, as the last sub-page of the
// company-data page. The header row shows the theme and its writer, or an invitation to write
// one, with the keys to write, comment and see the edit history; a row per comment follows. A tap
// on a comment offers copy and reply, and delete on the user's own comments. The host opens the
// editor (number 3) and the history (number 4) with the dictionary the page hands it.
//
// Reports name the theme (3); a load-more starts as 1. A reply that is no object or says
// "success": false is a failure: the page keeps what it shows and a pending page is given back.
class StockBarPage : public F10SubPage,
                     public QMXRefreshTableDelegate,
                     public ui::TableViewDataSource,
                     public ui::TableViewDelegate,
                     public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static constexpr int kContentTop = 40;
    static constexpr int kModifyBarHeight = 50;
    static constexpr int kCommentBarHeight = 40;
    static constexpr int kLoadMoreDelayMs = 300;
    // Action sheet tags: own comment (with delete), another's.
    static constexpr int kOwnCommentSheet = 1;
    static constexpr int kOtherCommentSheet = 2;

    StockBarPage(QuotationHttpResultDelegate *delegate, const QString &userId, QWidget *parent = nullptr);
    ~StockBarPage() override;

    // The text's height in the system font of `pointSize` within `width`.
    static int textHeight(const QString &text, int width, int pointSize = 16);
    // Row heights: the header for a theme text, a comment for its text.
    static int headerHeight(const QString &themeText);
    static int commentHeight(const QString &text);

    // The stock name comes from the stock screen's parameters ("QuotationStock", "stockName").
    void loadFullcode(const QString &code) override;
    void beganToRefreshWithFullcode(const QString &fullcode, const QString &stockName);
    void nextPage();
    // The reply of "stockBarInfo".
    void infoFinish(const QVariant &reply);
    void ModifyAction();
    void CommentAction();
    void allRecordsAction();
    void gotoCommentWithOtherUserId(const QString &otherUserId, const QString &userName);

    // A tap on comment `row`: the action sheet (nothing without a user id or such a row).
    void selectComment(int row);
    // Carries out the action sheet's choice for the remembered row ("复 制", "回 复", "删 除").
    void commentSheetChose(int sheetTag, int buttonIndex);
    // The delete alert's answer (1: "确定").
    void deleteAlertAnswered(int buttonIndex);

    void setIsRefresh(bool on) { m_isRefresh = on; }
    bool isRefresh() const { return m_isRefresh; }
    void setUserId(const QString &userId) { m_userId = userId; }
    QString userId() const { return m_userId; }
    QString stockName() const { return m_stockName; }
    const QList<StockBarInfo> &commentArray() const { return m_commentArray; }
    const std::optional<StockBarInfo> &barInfo() const { return m_barInfo; }
    bool isCreated() const { return m_isCreated; }
    int page() const { return m_page; }
    bool isLoadBottom() const { return m_isLoadBottom; }
    int selectedRowOfCell() const { return m_selectedRowOfCell; }
    ui::ActionSheet *actionSheet() const { return m_sheet.data(); }
    ui::AlertView *deleteAlert() const { return m_alert.data(); }
    QMXRefreshTableView *refreshTableView() const { return m_refreshTableView; }
    ui::TableView *tableView() const { return m_refreshTableView->tableView(); }

    // ---- table ----
    int numberOfSections(ui::TableView *) override { return 2; }
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    qreal heightForHeaderInSection(ui::TableView *, int) override { return 0; }
    qreal heightForFooterInSection(ui::TableView *, int) override { return 0; }
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    // ---- footer and scrolling ----
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override { return m_isLoadBottom; }
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

protected:
    void loadsCancelled() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void requestInfo();
    void infoFailed(const QString &error);
    void deleteFinish(const QVariant &reply);
    void deleteFailed(const QMXHttpError &error);
    void tellHost(const QVariantMap &params, int number);
    QString themeText() const;

    QMXRefreshTableView *m_refreshTableView = nullptr;
    StockBarInfoParser m_parser;
    QString m_pastFullcode;
    QString m_stockName;
    QString m_userId;
    QList<StockBarInfo> m_commentArray;
    std::optional<StockBarInfo> m_barInfo;
    bool m_isCreated = false;
    int m_page = 1;
    bool m_isLoadBottom = false;
    bool m_isShowHeader = false;
    bool m_isRefresh = false;
    int m_selectedRowOfCell = -1;
    QTimer m_loadMoreTimer;
    QPointer<ui::ActionSheet> m_sheet;
    QPointer<ui::AlertView> m_alert;
};
