#pragma once

#include "core/QMXBaseViewController.h"
#include "home/NPFavoritesRecordsItem.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QLabel;
class QPushButton;

// The records of one favourite type (newspaper articles or headlines), newest first, with
// pull-down refresh and load-more; the paging cursor is the last record's (recordId, createTime).
// The edit button turns on multiple selection; pressing it again deletes the chosen records (ids
// in the order chosen) and, once the server has answered, reloads from the start. A tap outside
// editing hands the record's "params" to its article screen as "msg_params".
class NPFavoritesViewController : public QMXBaseViewController,
                                  public QMXRefreshTableDelegate,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public QMXRefreshTableHeaderDelegate,
                                  public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static inline const QString NewestTime = QStringLiteral("99999999999999");
    static inline const QString CellIdentifier = QStringLiteral("NPFavoritesRecordsCellIdentifier");
    static constexpr int kTextWidth = 285;

    explicit NPFavoritesViewController(QWidget *parent = nullptr);
    ~NPFavoritesViewController() override;

    void viewDidLoad() override;

    QString fType() const { return m_fType; }
    QString fTime() const { return m_fTime; }
    QString recordsId() const { return m_recordsId; }
    bool bIsEditing() const { return m_bIsEditing; }
    const QList<NPFavoritesRecordsItem> &tableData() const { return m_tableData; }
    const QList<NPFavoritesRecordsItem> &deleteItemArr() const { return m_deleteItemArr; }
    QMXRefreshTableView *refreshTableView() const { return m_refreshTableView; }
    ui::TableView *tableView() const { return m_refreshTableView->tableView(); }
    QLabel *titleLabel() const { return m_titleLabel; }
    QPushButton *btnEditorOrDelete() const { return m_btnEditorOrDelete; }

    // The heights of a record's title and content (with their minimums) and of its row.
    int titleHeight(const NPFavoritesRecordsItem &item) const;
    int contentHeight(const NPFavoritesRecordsItem &item) const;
    // The chosen records' ids joined by ",", in the order chosen.
    static QString joinedRecordIds(const QList<NPFavoritesRecordsItem> &chosen);

    // ---- actions (public so that tests drive them) ----
    void requestRecords(const QString &recordId);
    void editorOrDeleteButtonPressed();
    void backButtonPressed();

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_tableData.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return true; }
    ui::TableViewEditingStyle editingStyleForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override
    {
        return ui::TableViewEditingStyle::None; // multiple selection: no delete control per row
    }
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didDeselectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    // ---- edges and scrolling ----
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

    // A reply of the record list (pull-down: replaces the rows; load-more: appends them).
    void recordsFinished(const QVariant &reply, bool pullDown);

private:
    void recordsFailed(bool pullDown);
    void reloadFromStart();
    void deleteChosen();
    void setEditButtonImage(bool editing);

    QString m_fType;
    QString m_fTime = NewestTime;
    QString m_recordsId;
    bool m_bIsEditing = false;
    QList<NPFavoritesRecordsItem> m_tableData;
    QList<NPFavoritesRecordsItem> m_deleteItemArr;
    QList<QPair<int, int>> m_heights; // measured title and content heights, one pair per row of tableData
    QMXRefreshTableView *m_refreshTableView = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_btnEditorOrDelete = nullptr;
};
