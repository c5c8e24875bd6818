#pragma once

// A title menu in a speech bubble that covers its parent view: the list shows at a given point,
// a choice is reported with the owner's type value, and a press anywhere outside the list closes
// the menu without telling the owner.
#include "platform/Palette.h"
#include "platform/TableView.h"
#include "toolkit/AirBubbleView.h"

#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>

class AirBubbleView;

class QuotationTitleMenuDelegate {
public:
    virtual ~QuotationTitleMenuDelegate() = default;
    // The chosen row, its title and the menu's type.
    virtual void menuItemOnClick(qint64 index, const QString &showText, int type)
    {
        Q_UNUSED(index)
        Q_UNUSED(showText)
        Q_UNUSED(type)
    }
};

class QMXQuotationTitleMenu : public QWidget, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int FontSize = 17;
    static constexpr int RowHeight = ui::metrics::rowHeight; // the standard cell's height
    static constexpr int MaxRowsShown = 6;
    static constexpr QSize MeasureBox = QSize(180, 44);
    static constexpr int InitialWidth = 90;
    static constexpr int InitialHeight = 308;

    // The menu covers `parentFrame` (its parent's rectangle); its list opens at `menuPoint`.
    QMXQuotationTitleMenu(const QRect &parentFrame, const QPoint &menuPoint, int style,
                          QuotationTitleMenuDelegate *delegate, QWidget *parent = nullptr);
    ~QMXQuotationTitleMenu() override;

    // Replaces the titles, sizes the bubble for them (as wide as the widest title plus 61; with up
    // to 6 titles count x 44 + 12 high, else as high as before) and builds it anew.
    void setMenuData(const QStringList &titles);
    void createBackgroundView(const QRect &frame);
    void removeBackgroundView();
    void setHandleImageName(const QString &handleImageName, const QString &roundRectImageName);
    void setHandleAndRoundRectImageWithModel(int model);

    // Adds the menu to `parentView` once.
    void showTitleMenu(QWidget *parentView);
    void dismissTitleMenu();

    bool isShow() const { return m_isShow; }
    int style() const { return m_style; }
    // The bubble's frame inside the menu.
    QRect frame() const { return m_frame; }
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    QStringList menuArray() const { return m_menuArray; }
    QuotationTitleMenuDelegate *delegate() const { return m_delegate; }
    void setDelegate(QuotationTitleMenuDelegate *delegate) { m_delegate = delegate; }
    AirBubbleView *backgroundView() const { return m_backgroundView; }
    ui::TableView *tvMenu() const { return m_tvMenu; }

    // The width of the widest title in the system font of size 17 within 180 x 44 points.
    static float widestTitleWidth(const QStringList &titles);

    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPointer<AirBubbleView> m_backgroundView;
    ui::TableView *m_tvMenu = nullptr;
    QStringList m_menuArray;
    QuotationTitleMenuDelegate *m_delegate = nullptr;
    bool m_isShow = false;
    int m_style = 0;
    QRect m_frame;
    int m_type = 0;
};
