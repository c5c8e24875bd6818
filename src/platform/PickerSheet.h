#pragma once

#include "platform/OverlayLayer.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;

namespace ui {

// One wheel of a picker: rows of text, the chosen one in the middle band. A drag turns it and it
// settles on the nearest row; a tap on a row above or below the band chooses that row; the mouse
// wheel steps one row. rowSelected is emitted for the user's choices only, as on the phone;
// setCurrentIndex() does not emit it.
class PickerWheel : public QWidget {
    Q_OBJECT
public:
    static constexpr int RowHeight = 36;

    explicit PickerWheel(QWidget *parent = nullptr);

    // Keeps the current index, moved into the new range.
    void setItems(const QStringList &items);
    QStringList items() const { return m_items; }
    int count() const { return int(m_items.size()); }
    void setCurrentIndex(int index);
    // -1 when the wheel is empty.
    int currentIndex() const { return m_items.isEmpty() ? -1 : m_index; }
    QString currentText() const { return m_items.value(m_index); }

    QSize sizeHint() const override { return QSize(80, 5 * RowHeight); }

signals:
    void rowSelected(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void choose(int index);

    QStringList m_items;
    int m_index = 0;
    qreal m_offset = 0; // pixels the rows are turned by; index * RowHeight at rest
    qreal m_pressOffset = 0;
    int m_pressY = 0;
    bool m_pressed = false;
    bool m_dragged = false;
};

// A panel that slides up from the bottom of the window over a dimmed background, with a toolbar
// ("取消" on the left, "确定" on the right, an optional title between) above an area of wheels.
// A tap on the dimmed area cancels. Confirming hands the chosen values to the subclass's
// callback, cancelling calls the cancel callback; either way the sheet slides away and, unless
// told otherwise (OverlayLayer::setDeleteOnDismiss), deletes itself.
class PickerSheet : public OverlayLayer {
    Q_OBJECT
public:
    static constexpr int ToolbarHeight = 44;
    static constexpr int WheelAreaHeight = 216;

    explicit PickerSheet(QWidget *host = nullptr);
    ~PickerSheet() override;

    void setTitle(const QString &title);
    QString title() const;
    void setConfirmButtonTitle(const QString &title);
    void setCancelButtonTitle(const QString &title);
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }

    void setCancelCallback(std::function<void()> callback) { m_cancelCallback = std::move(callback); }

    // Shows over the host given at creation, or the key window.
    void show();
    void showInView(QWidget *view);

    // What the two toolbar buttons do.
    void confirm();
    void cancel();

    QWidget *panel() const { return m_panel; }
    // Where the panel rests while shown, in the sheet's coordinates.
    QRect panelRect() const;

protected:
    // The area below the toolbar where the subclass puts its wheels.
    QWidget *wheelArea() const { return m_wheelArea; }
    // Lays the wheels out in wheelArea() (called whenever its size changes).
    virtual void layoutWheels() = 0;
    // Hands the chosen values to the subclass's callback.
    virtual void deliverChoice() = 0;

    QRect contentRect() const override { return m_panel->geometry(); }
    void layoutOverlay() override { relayout(); }
    void prepareShowing() override;
    void animateShowing() override;
    void animateHiding() override;
    // A tap on the dimmed area above the panel cancels.
    void tappedOutside() override { cancel(); }

private:
    void relayout();

    QWidget *m_panel = nullptr;
    QWidget *m_toolbar = nullptr;
    QWidget *m_wheelArea = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
    std::function<void()> m_cancelCallback;
};

// Picks a date, a time of day, or both, within an optional range; "确定" hands the chosen
// QDateTime to the confirm callback. A choice outside the range springs back to its nearest end.
// The wheels show "2024年" "3月" "15日" and two-digit hours and minutes; parts the mode does not
// show are kept from the date-time that was set.
class DatePickerSheet : public PickerSheet {
    Q_OBJECT
public:
    enum class Mode { Date, Time, DateAndTime };
    enum class Component { Year, Month, Day, Hour, Minute };

    explicit DatePickerSheet(Mode mode = Mode::Date, QWidget *host = nullptr);

    Mode mode() const { return m_mode; }
    // Defaults: 1900-01-01 00:00 to 2100-12-31 23:59:59. An invalid value restores the default.
    void setMinimumDateTime(const QDateTime &minimum);
    QDateTime minimumDateTime() const { return m_min; }
    void setMaximumDateTime(const QDateTime &maximum);
    QDateTime maximumDateTime() const { return m_max; }

    // Initially the current date and time.
    void setDateTime(const QDateTime &dateTime);
    QDateTime dateTime() const { return m_value; }

    void setConfirmCallback(std::function<void(const QDateTime &)> callback) { m_confirmCallback = std::move(callback); }

    // The wheel of a component, or nullptr when the mode does not show it.
    PickerWheel *wheel(Component component) const;

protected:
    void layoutWheels() override;
    void deliverChoice() override;

private:
    void wheelChanged();
    void syncWheels();

    Mode m_mode;
    QDateTime m_min;
    QDateTime m_max;
    QDateTime m_value;
    QList<QPair<Component, PickerWheel *>> m_wheels;
    std::function<void(const QDateTime &)> m_confirmCallback;
};

// Two wheels of texts; the second may depend on the row chosen in the first (provinces and their
// cities). "确定" hands both row indexes to the confirm callback (-1 for an empty wheel). When the
// user turns the first wheel, a dependent second wheel is refilled and goes back to its first row.
class TwoColumnPickerSheet : public PickerSheet {
    Q_OBJECT
public:
    explicit TwoColumnPickerSheet(QWidget *host = nullptr);

    void setFirstColumn(const QStringList &items);
    // A second column that does not depend on the first.
    void setSecondColumn(const QStringList &items);
    // A second column given by the first column's chosen row.
    void setSecondColumnProvider(std::function<QStringList(int firstRow)> provider);

    void selectRows(int firstRow, int secondRow);
    int selectedFirstRow() const;
    int selectedSecondRow() const;

    void setConfirmCallback(std::function<void(int firstRow, int secondRow)> callback)
    {
        m_confirmCallback = std::move(callback);
    }

    PickerWheel *firstWheel() const { return m_first; }
    PickerWheel *secondWheel() const { return m_second; }

protected:
    void layoutWheels() override;
    void deliverChoice() override;

private:
    void refillSecond();

    PickerWheel *m_first = nullptr;
    PickerWheel *m_second = nullptr;
    std::function<QStringList(int)> m_provider;
    std::function<void(int, int)> m_confirmCallback;
};

} // namespace ui
