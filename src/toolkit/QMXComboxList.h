#pragma once

#include "platform/IndexPath.h"
#include "platform/TableView.h"

#include <QRect>
#include <QVariantList>
#include <QWidget>

class QAbstractButton;
class QLabel;

namespace ui {
class TableViewCell;
}

// What the combo box asks its owner; the defaults stand for "not answered".
class ComboxListDelegate {
public:
    virtual ~ComboxListDelegate() = default;
    // Fill the cell of the row from the list.
    virtual void comboxTableViewForRowAtIndexPath(ui::TableViewCell *, const QVariantList & /*tableData*/,
                                                  const ui::IndexPath &)
    {
    }
    // A row was chosen; the field's text is the owner's to change.
    virtual void comboxTableViewDidSelectRowAtIndexPath(ui::TableView *, const QVariantList & /*tableData*/,
                                                        const ui::IndexPath &)
    {
    }
};

// A combo box: a field with the current choice, a "▼" button at its right end (1.2 times the
// field's height wide) and a list that opens below the field, 60 to 200 points high.
//
// The list lies outside the field's frame, and a widget only shows and takes touches inside its own
// frame: while the list is open the control is as high as the field and the list together (and
// raised above its siblings), and it goes back to the field's height when the list closes. So the
// open list is touchable and the closed one covers nothing.
class QMXComboxList : public QWidget, private ui::TableViewDataSource, private ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int MinimumListHeight = 60;
    static constexpr int MaximumListHeight = 200;
    // The border picture's frame below the table.
    static constexpr int ListBorderBottom = 6;

    explicit QMXComboxList(const QRect &frame, QWidget *parent = nullptr);
    ~QMXComboxList() override;

    // Not owned.
    ComboxListDelegate *delegate() const { return m_delegate; }
    void setDelegate(ComboxListDelegate *delegate) { m_delegate = delegate; }

    qint64 selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(qint64 index) { m_selectedIndex = index; }
    qint64 listItemHeight() const { return m_listItemHeight; }
    // A new height lays the control out again; the same height changes nothing.
    void setListItemHeight(qint64 height);
    QVariantList listData() const { return m_listData; }
    // A different list is kept, laid out and shown; the same list again changes nothing.
    void setListData(const QVariantList &list);

    // Lays out field, button, list border and table for a control of that size.
    void adjustControls(const QRect &rect);
    // Opens the list when it is closed, closes it when it is open.
    void handleButtonClicked();
    bool isListOpen() const;

    QWidget *comboxImageView() const { return m_comboxImageView; }
    QAbstractButton *handleButton() const { return m_handleButton; }
    // Both absent until the list is first laid out.
    QWidget *listImageView() const { return m_listImageView; }
    ui::TableView *tableView() const { return m_tableView; }
    QLabel *textLabel() const { return m_textLabel; }

private:
    // Border and table, once, both hidden.
    void createListView(const QRect &rect);
    // The control's frame without the list: its own while closed, the one it had when it opened.
    QRect fieldRect() const;
    void followList();

    int numberOfRowsInSection(ui::TableView *, int) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

    ComboxListDelegate *m_delegate = nullptr;
    qint64 m_selectedIndex = -1;
    qint64 m_listItemHeight = 35;
    QVariantList m_listData;
    QWidget *m_comboxImageView = nullptr;
    QAbstractButton *m_handleButton = nullptr;
    QWidget *m_listImageView = nullptr;
    ui::TableView *m_tableView = nullptr;
    QLabel *m_textLabel = nullptr;
    int m_fieldHeight = 0;
};
