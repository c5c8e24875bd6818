#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace ui {

// The input view of a text field, the phone's way: while the field is being edited a panel of
// its own keys (instead of the system keyboard) sits docked at the bottom of the screen, comes up
// and goes down with a 0.25 s slide. On the desktop the physical keyboard still types into the
// field as well.
//
// One host per screen view: it keeps a panel (a child of that view, as wide as it) holding the
// input view in use, at the view's bottom edge when raised and just below it when lowered.
//
//     m_inputHost = new ui::InputViewHost(this);
//     m_inputHost->setField(m_searchField);
//     m_inputHost->setInputView(m_keypad);   // reparented into the panel
//     m_inputHost->raiseInputView();         // the field takes focus, the keypad slides up
//
// A click into the field raises the input view again. The input views stay owned by whoever made
// them (they are children of the panel while in use; a replaced one is hidden, not freed).
class InputViewHost : public QObject {
    Q_OBJECT
public:
    static constexpr double SlideSeconds = 0.25;

    explicit InputViewHost(QWidget *hostView);
    ~InputViewHost() override;

    // The field whose input view this is (watched for clicks and focus).
    void setField(QWidget *field);
    QWidget *field() const { return m_field.data(); }

    // Makes `view` the input view; shown at its own height at once when the panel is raised
    // (the reload of the input views).
    void setInputView(QWidget *view);
    QWidget *inputView() const { return m_inputView.data(); }
    // Places the input view anew (after its size or the host's size changed).
    void reloadInputViews();

    // The field takes focus and the input view slides up; the field gives up focus and it slides
    // down.
    void raiseInputView(bool animated = true);
    void lowerInputView(bool animated = true);
    bool isRaised() const { return m_raised; }

    // The panel and where it stands raised and lowered.
    QWidget *panel() const { return m_panel; }
    QRect raisedFrame() const;
    QRect loweredFrame() const;

signals:
    void raisedChanged(bool raised);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place(bool animated);

    QPointer<QWidget> m_host;
    QWidget *m_panel = nullptr; // child of the host
    QPointer<QWidget> m_field;
    QPointer<QWidget> m_inputView;
    bool m_raised = false;
};

} // namespace ui
