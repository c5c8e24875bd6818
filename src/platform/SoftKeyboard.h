#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>

class QWidget;

namespace ui {

class InputViewHost;

// The phone's keyboard, as far as a text field that asks for it sees it. The desktop raises no
// keyboard of its own, so this one stands in: when such a field becomes the first responder, the
// keyboard posts "UIKeyboardWillShowNotification" with its end frame (the bottom 216 points of the
// window in portrait, 162 in landscape, or the height of the field's own input view) in window
// coordinates and the 0.25 s duration, and slides up in that place either the field's input view
// (any widget: a face picker, a voice panel) or, without one, a plain keyboard panel; the typing
// itself still comes from the desktop keyboard. Resigning posts "UIKeyboardWillHideNotification"
// and slides it down. reloadInputViews() swaps the panel in place and posts will-show again.
//
//     ui::SoftKeyboard::shared().setInputView(m_field, m_facePicker);
//     ui::SoftKeyboard::shared().becomeFirstResponder(m_field);
//
// One first responder in the whole program; a field that becomes first responder takes over from
// the previous one without a will-hide. Every field that stops being the first responder, however
// that comes about, is announced by editingEnded(). The panel lives in the field's window (an
// InputViewHost of its own), so a test's window shows it too. Main thread only.
class SoftKeyboard : public QObject {
    Q_OBJECT
public:
    static inline const QString WillShowNotification = QStringLiteral("UIKeyboardWillShowNotification");
    static inline const QString WillHideNotification = QStringLiteral("UIKeyboardWillHideNotification");
    // userInfo: the end frame (QRect, window coordinates) and the duration in seconds (double).
    static inline const QString FrameEndUserInfoKey = QStringLiteral("UIKeyboardFrameEndUserInfoKey");
    static inline const QString AnimationDurationUserInfoKey = QStringLiteral("UIKeyboardAnimationDurationUserInfoKey");

    static constexpr int kPortraitHeight = 216;
    static constexpr int kLandscapeHeight = 162;
    static constexpr double kSlideSeconds = 0.25;

    // The plain panel's keys, chosen by the field's input method hints: a field for digits only
    // (Qt::ImhDigitsOnly) or a phone number (Qt::ImhDialableCharactersOnly) gets the number pad, one for numbers with a point
    // (Qt::ImhFormattedNumbersOnly) the decimal pad, any other the letters.
    enum class Pad { Letters, Digits, Decimal };
    static Pad padFor(const QWidget *field);
    // Where the plain panel of `panel`'s size draws its "Done" key, in the panel's coordinates:
    // the key a finger taps to end the field's editing (whatever its label, ReturnKey).
    static QRectF plainDoneKey(QSize panel, Pad pad);

    // What the plain panel's own key (bottom right) is to a field. Plain: it only puts the
    // keyboard away (a field whose line break is text of its own, a multi-line composer). The
    // others are the field's return key, labelled "Done", "搜索" or "确定": the field hears a
    // Return press (a line edit's returnPressed, a growing text view's finish), and a Done key
    // then puts the keyboard away if the field has not; 搜索 and 确定 leave that to the field.
    // A line edit's key is Done unless set; any other field's Plain.
    enum class ReturnKey { Plain, Done, Search, Confirm };
    static void setReturnKey(QWidget *field, ReturnKey key);
    static ReturnKey returnKey(const QWidget *field);
    static QString returnKeyTitle(ReturnKey key);
    // A tap on a line edit or text edit that takes text raises the keyboard (or the field's input
    // view) once the tap has been handled, unless the field already has it or raises it itself
    // (setRaisedOnTap(field, false): a view that asks its delegate first).
    static void setRaisedOnTap(QWidget *field, bool on);
    // A line edit or text edit that takes text now (shown, enabled, not read-only).
    static bool takesText(const QWidget *field);
    static bool isRaisedOnTap(const QWidget *field);
    // A field the screen takes the focus from (clearFocus, another widget's setFocus) stops
    // being the first responder, as if resigned.
    // Taps the plain panel's own key for the first responder (what a finger on it does). A field
    // that hands its editing on to another field in answer (a form's next field) passes the
    // keyboard on to it.
    void pressReturnKey();
    // The object name of the plain panel, whichever window it stands in.
    static inline const QString PlainPanelName = QStringLiteral("softKeyboardPlain");

    static SoftKeyboard &shared();

    // The field's input view (nullptr: the plain keyboard panel). Kept per field; takes effect at
    // the next becomeFirstResponder or reloadInputViews.
    void setInputView(QWidget *field, QWidget *inputView);
    QWidget *inputView(const QWidget *field) const;

    // The bar that stands on top of the keyboard while `field` is edited (the phone's input
    // accessory: a form's 上一项 / 下一项 / 完成): shown above the keyboard when it rises for the
    // field, hidden when it goes down or another field without that bar takes it; the will-show
    // end frame takes the bar in. The bar stays its owner's, a child of the field's screen. Takes
    // effect at the next becomeFirstResponder or reloadInputViews.
    void setInputAccessoryView(QWidget *field, QWidget *accessory);
    QWidget *inputAccessoryView(const QWidget *field) const;

    // The field takes the keyboard focus and the keyboard rises; false for a field without a window.
    bool becomeFirstResponder(QWidget *field);
    // The keyboard goes down; false when the field is not the first responder.
    bool resignFirstResponder(QWidget *field);
    bool isFirstResponder(const QWidget *field) const { return field && m_firstResponder == field; }
    QWidget *firstResponder() const { return m_firstResponder.data(); }
    // Shows the field's current input view in the keyboard's place and posts will-show again.
    void reloadInputViews(QWidget *field);

    // Puts away the keyboard of `window`, whatever stands in its place: when the first responder
    // lives in that window it is asked to end its editing, through the handler its owner set for
    // it, else by resigning. Answers whether there was anything to put away. Something about to
    // cover the window (an action sheet) calls this first.
    bool endEditing(QWidget *window);
    // How the owner of `field` ends its editing when asked by endEditing (an input bar that keeps
    // a face or voice panel of its own puts that away with its keyboard). Kept as long as the
    // field lives; an empty handler removes it.
    void setEndEditingHandler(QWidget *field, std::function<void()> handler);

    // What stands in the keyboard's place now (the input view or the plain panel), and the frame
    // it ends at in its window.
    QWidget *currentPanel() const;
    QRect endFrame() const { return m_endFrame; }
    // The plain keyboard panel of a window (created on demand).
    QWidget *plainKeyboard(QWidget *window);
    // The keys the plain panel of the first responder's window shows.
    Pad plainPad() const { return m_plainPad; }
    // The label of the plain panel's own key now shown.
    QString plainReturnTitle() const;

signals:
    // A field stopped being the first responder: whoever put the keyboard away (the keyboard's
    // Done, Esc, a screen going away, the field itself) or another field took it over. A field
    // that keeps an editing state of its own ends it here.
    void editingEnded(QWidget *field);

private:
    SoftKeyboard();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void raiseTapped(QWidget *field);
    // The screen moved the focus away from the first responder `field`: the keyboard follows it
    // to another field that takes text, else goes down; nothing when the focus came back.
    void followFocusFrom(QWidget *field);
    InputViewHost *hostFor(QWidget *window);
    void show(QWidget *field);
    void post(const QString &name);
    void lowerQuietly();
    void hideAccessory();

    QHash<const QObject *, std::function<void()>> m_endEditing;
    QPointer<QWidget> m_firstResponder;
    QPointer<QWidget> m_window;
    QPointer<InputViewHost> m_host;
    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_accessory; // the bar shown on top of the keyboard now
    QMetaObject::Connection m_fieldGone;
    QRect m_endFrame;
    Pad m_plainPad = Pad::Letters;
    // The field a press fell on, and who had the keyboard then (the tap watch).
    QPointer<QWidget> m_tapField;
    QPointer<QWidget> m_responderAtPress;
};

} // namespace ui
