#pragma once

#include "platform/OverlayLayer.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {

// The phone's alert: a centred rounded box about 270 points wide over a dimmed window, with a
// title, a message, optionally a text field, and its buttons (side by side when there are two,
// stacked otherwise, the cancel button last). It never blocks: show() returns at once and the
// tapped button's index arrives at the clicked callback.
//
// Button indexes: with a cancel button, cancel is 0 and the other buttons are 1..n; without one
// the other buttons are 0..n-1.
//
// A tapped button calls the clicked callback, then the alert fades out and the dismissed
// callback runs. dismissWithClickedButtonIndex() dismisses without the clicked callback. Unless
// told otherwise the alert deletes itself once dismissed (OverlayLayer::setDeleteOnDismiss).
class AlertView : public OverlayLayer {
    Q_OBJECT
public:
    enum class Style { Default, PlainTextInput, SecureTextInput };
    using Callback = std::function<void(AlertView &alert, int buttonIndex)>;

    static constexpr int BoxWidth = 270;

    // The alert covers `host` when one is given (which also owns it), else the key window.
    AlertView(const QString &title, const QString &message, const QString &cancelButtonTitle = QString(),
              const QStringList &otherButtonTitles = QStringList(), QWidget *host = nullptr);
    ~AlertView() override;

    void setTitle(const QString &title);
    QString title() const { return m_title; }
    void setMessage(const QString &message);
    QString message() const { return m_message; }

    // Appends a button; answers its index.
    int addButtonWithTitle(const QString &title);
    int numberOfButtons() const { return int(m_buttonTitles.size()); }
    QString buttonTitleAtIndex(int index) const;
    QPushButton *buttonAtIndex(int index) const;
    int cancelButtonIndex() const { return m_hasCancel ? 0 : -1; }
    int firstOtherButtonIndex() const;

    void setAlertViewStyle(Style style);
    Style alertViewStyle() const { return m_style; }
    // The text field of the two text-input styles; nullptr in the default style.
    QLineEdit *textField() const { return m_textField; }

    // Screens tell their alerts apart by tag (also readable with ui::tag()).
    void setTag(int tag);
    int tag() const;

    void setClickedCallback(Callback callback) { m_clicked = std::move(callback); }
    void setDismissedCallback(Callback callback) { m_dismissed = std::move(callback); }

    void show();
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);

    // The rounded box, in the alert's coordinates.
    QRect boxRect() const { return m_box; }

signals:
    void buttonClicked(int buttonIndex);
    void dismissed(int buttonIndex);

protected:
    // The alert is modal: touches outside the box do nothing, and nothing below gets them.
    QRect contentRect() const override { return m_box; }
    void layoutOverlay() override { relayout(); }
    // The whole alert fades, dimmed layer and box together.
    void prepareShowing() override;
    void animateShowing() override;
    void animateHiding() override;
    void overlayDismissed() override;

private:
    class Box;

    void rebuildButtons();
    void relayout();
    void buttonTapped(int index);

    QString m_title;
    QString m_message;
    QStringList m_buttonTitles; // by index
    bool m_hasCancel = false;
    Style m_style = Style::Default;
    Box *m_boxView = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_messageLabel = nullptr;
    QLineEdit *m_textField = nullptr;
    QList<QPushButton *> m_buttons; // by index
    Callback m_clicked;
    Callback m_dismissed;
    int m_dismissIndex = -1; // the index the dismissal reports
    QRect m_box;
    QList<QLine> m_separators;
};

} // namespace ui
