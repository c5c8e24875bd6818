#pragma once

// The drop-down menu of the feature screens: a table of titles (optionally with an icon before
// each) in a popover whose arrow points at the button that opened it. A screen creates it once,
// keeps it (the menu is a parentless widget: hold it in a std::unique_ptr), sets its titles,
// background style and delegate, and shows it from its button each time. Choosing a row closes
// the menu and tells the delegate; a swipe-back that starts while the menu is open closes it.
#include "platform/Palette.h"
#include "platform/TableView.h"
#include "platform/ViewController.h"
#include "toolkit/MenuDelegate.h"
#include "toolkit/QMXPopover.h"

#include <QColor>
#include <QPointer>
#include <QSize>
#include <QStringList>

class QLabel;

class QMXDropdownMenu : public ui::ViewController,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate,
                        public QMXPopoverDelegate {
    Q_OBJECT
public:
    // Background styles (setMenuBlackgroud); the same number is the popover's tint.
    enum Background { BackgroundBlack = 1, BackgroundGray = 2, BackgroundGreen = 4, BackgroundRed = 8, BackgroundBlue = 32 };

    static constexpr int RowHeight = ui::metrics::rowHeight;
    static constexpr int TitleFontSize = 16;
    static constexpr int IconWidth = 36; // added to the widest title when icons are shown
    static constexpr int ImageViewTag = 100;
    static constexpr int TitleLabelTag = 101;
    static inline const QString CellIdentifier = QStringLiteral("QMXDropdownMenuCell");

    // Every screen passes the plain table style.
    explicit QMXDropdownMenu(ui::TableView::Style style = ui::TableView::Style::Plain);
    ~QMXDropdownMenu() override;

    void viewDidLoad() override;

    // Icons by picture name, one for each title, in title order. Set them before the titles: while
    // titles are set the call is ignored (clearImageAndTableData first).
    void setImgTableData(const QStringList &imageNames);
    // Sizes the popover for the titles and keeps them. With icons set, a list whose count differs
    // from the icons' is ignored (nothing changes).
    void setTableData(const QStringList &titles);
    void clearImageAndTableData();
    // 1, 2, 4, 8 or 32 (see Background); other numbers keep the table's colour. The number always
    // becomes the popover's tint.
    void setMenuBlackgroud(int style);
    void setIsBorder(bool border);
    // The popover's border flag.
    bool isBorder() const;
    void setMenuContentSize(const QSize &size);

    // Shows the popover pointing at `sender`, which must be a button; anything else shows nothing.
    void presentPopoverFromView(QWidget *sender);
    void dismissPopover();
    void dragBackChange();

    QMXPopover *popover() const { return m_popover; }
    QStringList tableData() const { return m_tableData; }
    QStringList imgTableData() const { return m_imgTableData; }
    MenuDelegate *delegate() const { return m_delegate; }
    void setDelegate(MenuDelegate *delegate) { m_delegate = delegate; }
    QSize menuSize() const { return m_menuSize; }
    void setMenuSize(const QSize &size) { m_menuSize = size; }
    QColor bgColor() const { return m_bgColor; }
    ui::TableView *tableView() const { return m_tableView; }

    // The popover content size for titles whose widest measures `widestTitle` points: with icons
    // 36 more; with at most 5 titles count x 44 + 45 high, else at most `current`'s height, cut
    // so that the list shows whole rows and then half of the next one (5.5 rows in the 300 points
    // a popover starts with).
    static QSize contentSizeFor(int widestTitle, int count, bool withIcons, const QSize &current);
    // The width of a title in the system font of size 16, rounded up to whole points.
    static int titleWidth(const QString &title);

    // Table.
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

    // Popover.
    void presentedNewPopover(QMXPopover *popover, QMXPopover *visiblePopover) override;
    void popoverControllerDidDismissPopover(QMXPopover *popover) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ui::TableViewCell *makeCell() const;

    QStringList m_tableData;
    QStringList m_imgTableData;
    MenuDelegate *m_delegate = nullptr;
    QPointer<QMXPopover> m_popover; // ours; the window frees it only if it is freed while we show
    QColor m_bgColor;
    QSize m_menuSize;
    ui::TableView *m_tableView = nullptr;
};
