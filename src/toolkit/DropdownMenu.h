#pragma once

// A list of titles inside a speech bubble. Choosing a row hides the whole menu and tells the
// delegate; the owner shows it again by unhiding it.
#include "platform/TableView.h"
#include "toolkit/AirBubbleView.h"
#include "toolkit/MenuDelegate.h"

#include <QStringList>

class DropdownMenu : public AirBubbleView, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int RowHeight = 36;
    static constexpr int FontSize = 16;

    DropdownMenu(const QRect &frame, int style, QWidget *parent = nullptr);
    ~DropdownMenu() override;

    // With fewer than 5 titles the table shrinks to count x 36 points; with more it keeps the
    // height the bubble gave it and scrolls.
    void setTableData(const QStringList &titles);
    QStringList tableData() const { return m_tableData; }

    qint64 selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(qint64 index) { m_selectedIndex = index; }
    MenuDelegate *delegate() const { return m_delegate; }
    void setDelegate(MenuDelegate *delegate) { m_delegate = delegate; }
    ui::TableView *tableView() const { return m_tableView; }

    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

private:
    qint64 m_selectedIndex = 1;
    ui::TableView *m_tableView = nullptr;
    QStringList m_tableData;
    MenuDelegate *m_delegate = nullptr;
};
