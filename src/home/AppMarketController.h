#pragma once

#include "core/QMXBaseViewController.h"
#include "home/AppMarketComponents.h"
#include "platform/AlertView.h"
#include "platform/TableView.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

// The my-components editor: the signed-in user's components in a list that is always editing, so
// every row shows its delete and move controls. It starts from the stored rows (AppInfoSQL) and
// asks the server ("viewMy") when there are none or when another screen marked "needUpdate".
// Deletes and re-orders go to the server one request at a time (`bReqFinished`); a success marks
// the screen updated, and leaving it (back, or on to the market) turns that into "needUpdate", so
// the home screen reloads the menu.
//
// A list reply replaces the rows only when it is a list (AppmarketJsonParser::isComponentsList);
// anything else is a failed request and the stored rows stay. The delete being confirmed is
// remembered by the component's mycomponentsId, so a list reply arriving meanwhile cannot turn the
// confirmation into the deletion of another row.
class AppMarketController : public QMXBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 50;
    static inline const QString CellIdentifier = QStringLiteral("AppEditCellIdentifier ");

    explicit AppMarketController(QWidget *parent = nullptr);
    ~AppMarketController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const QList<AppMarketComponents> &appList() const { return m_appList; }
    bool bReqFinished() const { return m_bReqFinished; }
    bool bUpdated() const { return m_bUpdated; }
    ui::TableView *tableView() const { return m_tableView; }
    ui::AlertView *deleteAlert() const { return m_alert; }

    // The sort text of a list in display order: "mycomponentsId;sortNum" joined by ",", the top
    // row with the highest number (n - 1 down to 0).
    static QString sortText(const QList<AppMarketComponents> &list);
    static bool isSystemComponent(int componentId) { return componentId == 2 || componentId == 11 || componentId == 13; }

    // ---- actions (public so that tests drive them) ----
    void requestList();
    void goToAppmarketCompontents();
    void backAction();
    void deleteConfirmed();

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_appList.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return kRowHeight; }
    bool canEditRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return true; }
    bool canMoveRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return true; }
    void commitEditingStyle(ui::TableView *tableView, ui::TableViewEditingStyle style, const ui::IndexPath &indexPath) override;
    void moveRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &from, const ui::IndexPath &to) override;

private:
    void listFinished(const QVariant &reply);
    void deleteFinished(const QVariant &reply, int mycomponentsId);
    void sortFinished(const QVariant &reply);
    void requestFailed();
    void markUpdatedBeforeLeaving();

    QList<AppMarketComponents> m_appList;
    bool m_bReqFinished = true;
    bool m_bUpdated = false;
    int m_deleteMycomponentsId = 0; // the row whose deletion is being confirmed
    QPointer<ui::AlertView> m_alert;
    ui::TableView *m_tableView = nullptr;
};
