#pragma once

#include "core/QMXBaseViewController.h"
#include "market/MyStock.h"
#include "platform/TableView.h"

#include <QList>
#include <QString>
#include <QStringList>

// The chooser of the quote widget's stocks: the user's watch list in two sections, "显示的自选股"
// (the widget's stocks, in the widget's row order, at most five) and "不显示的自选股" (the rest, in
// watch-list order). Rows move by their handles within and between the sections; a sixth stock is
// refused and jumps back. Leaving writes the shown codes joined by "," into the shared suite
// (widgetsuite::kUserFullcodes), and only when the text differs from what the screen read at load,
// so a visit without a change wakes no widget. A suite without the key pre-selects nothing and is
// always written on leaving (possibly with an empty text). When the watch list could not be fetched
// the screen has nothing to choose from, and leaving keeps the stored choice.
//
// The table is in editing mode whenever it lists a stock, so even a single stock can be moved.
class WidgetStockSetUpViewController : public QMXBaseViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kWidgetStockRowHeight = 35;
    static constexpr int kWidgetStockHeaderHeight = 20;

    explicit WidgetStockSetUpViewController(QWidget *parent = nullptr);
    ~WidgetStockSetUpViewController() override;

    void viewDidLoad() override;

    const QList<MyStock> &showArray() const { return m_showArray; }
    const QList<MyStock> &hideArray() const { return m_hideArray; }
    QString historyStock() const { return m_historyStock; }
    QStringList historyArray() const { return m_historyArray; }
    ui::TableView *tvStock() const { return m_tvStock; }
    bool hasLoaded() const { return m_loaded; }

    // ---- actions and replies (public so that tests drive them) ----
    void getUserFullcodes();
    void getMyStock();
    void getMyStockFinish(const QVariant &reply);
    // The shown codes joined by "," (no separator at the end; empty for none).
    QString createWidgetFullcodes() const;
    void saveUserFullcodes(const QString &text);
    void backAction();

    // ---- table ----
    int numberOfSections(ui::TableView *) override { return 2; }
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    QString titleForHeaderInSection(ui::TableView *, int section) override;
    qreal heightForHeaderInSection(ui::TableView *, int) override { return kWidgetStockHeaderHeight; }
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return kWidgetStockRowHeight; }
    ui::TableViewEditingStyle editingStyleForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override
    {
        return ui::TableViewEditingStyle::None;
    }
    bool canMoveRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return true; }
    void moveRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &from, const ui::IndexPath &to) override;

private:
    void buildTitleBar();
    void failed();

    QList<MyStock> m_showArray;
    QList<MyStock> m_hideArray;
    QString m_historyStock;
    QStringList m_historyArray;
    bool m_hasHistory = false; // the suite held the key when the screen loaded
    bool m_loaded = false;     // the watch list arrived
    ui::TableView *m_tvStock = nullptr;
};
