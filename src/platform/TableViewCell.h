#pragma once

#include "platform/Palette.h"
#include "platform/ScrollSupport.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace ui {

class TableView;

// One row of a table view. Screens either fill the standard parts (textLabel, detailTextLabel,
// imageView, accessory) or place their own widgets inside contentView() with setGeometry.
// The table reuses cells by reuseIdentifier: a cell that scrolls out of sight goes back to the
// table's pool and is handed out again by dequeueReusableCell, after prepareForReuse().
class TableViewCell : public QWidget {
    Q_OBJECT
public:
    enum class Style {
        Default,  // image, one text label
        Value1,   // text on the left, grey detail right-aligned
        Value2,   // small blue text in a narrow column, detail after it
        Subtitle, // text with a smaller grey detail below
    };
    enum class SelectionStyle { None, Blue, Gray, Default };
    enum class AccessoryType { None, DisclosureIndicator, Checkmark };

    explicit TableViewCell(Style style = Style::Default, const QString &reuseIdentifier = QString(),
                           QWidget *parent = nullptr);
    explicit TableViewCell(const QString &reuseIdentifier, QWidget *parent = nullptr)
        : TableViewCell(Style::Default, reuseIdentifier, parent)
    {
    }
    ~TableViewCell() override;

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    Style style() const { return m_style; }

    // The area for the row's own widgets: the cell without its accessory (and without the section
    // index strip when the table shows one).
    QWidget *contentView() const { return m_contentView; }
    // Created on first use, inside contentView().
    QLabel *textLabel();
    // Absent (nullptr) in the Default style, as there is no place for it.
    QLabel *detailTextLabel();
    QLabel *imageView();

    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(SelectionStyle style);
    // A colour that replaces the selection style's while highlighted or selected.
    QColor selectedBackgroundColor() const { return m_selectedBackgroundColor; }
    void setSelectedBackgroundColor(const QColor &color);

    AccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(AccessoryType type);
    // A widget shown in place of the accessory type; the cell takes it.
    QWidget *accessoryView() const { return m_accessoryView; }
    void setAccessoryView(QWidget *view);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);

    // The line along the bottom edge. Its inset, unless set on the cell, is the table's.
    bool isSeparatorVisible() const { return m_separatorVisible; }
    void setSeparatorVisible(bool visible);
    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const QColor &color);
    EdgeInsets separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(const EdgeInsets &inset);

    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);

    // The red button revealed by a swipe; tapping it emits deleteConfirmationTapped.
    bool isShowingDeleteConfirmation() const { return m_deleteShown; }
    void showDeleteConfirmation(const QString &title, bool animated);
    void hideDeleteConfirmation(bool animated);
    QPushButton *deleteConfirmationButton() const { return m_deleteButton; }

    // Resets the transient state (highlight, selection, delete button) before the table hands the
    // cell out again. Subclasses that keep row state clear it here and call the base.
    virtual void prepareForReuse();

    // Lays out the standard parts again after their texts or pictures changed.
    void setNeedsLayout();
    void layoutIfNeeded();

    static constexpr int horizontalMargin = metrics::cellMargin;

signals:
    void deleteConfirmationTapped();

protected:
    // Places contentView, the standard labels and the accessory; subclasses that place their own
    // widgets override it and call the base first.
    virtual void layoutSubviews();

    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TableView;
    // Set by the table: the default separator and the width kept free for the section index.
    void applyTableAppearance(bool separatorVisible, const QColor &separatorColor, const EdgeInsets &separatorInset,
                              int trailingReserved);
    void setDeleteShift(qreal shift);
    int accessoryWidth() const;
    QColor highlightColor() const;
    void ensureDeleteButton();

    Style m_style;
    QString m_reuseIdentifier;
    QWidget *m_contentView = nullptr;
    QLabel *m_textLabel = nullptr;
    QLabel *m_detailTextLabel = nullptr;
    QLabel *m_imageView = nullptr;
    QPointer<QWidget> m_accessoryView;
    QPushButton *m_deleteButton = nullptr;
    ProgressAnimation *m_deleteAnimation = nullptr;

    SelectionStyle m_selectionStyle = SelectionStyle::Blue;
    QColor m_selectedBackgroundColor;
    AccessoryType m_accessoryType = AccessoryType::None;
    QColor m_backgroundColor = colors::cellBackground;
    bool m_separatorVisible = true;
    QColor m_separatorColor = colors::separator;
    EdgeInsets m_separatorInset = EdgeInsets(0, horizontalMargin, 0, 0);
    bool m_ownSeparatorInset = false;
    int m_trailingReserved = 0;

    bool m_highlighted = false;
    bool m_selected = false;
    bool m_deleteShown = false;
    qreal m_deleteShift = 0;
    bool m_needsLayout = true;
};

} // namespace ui
