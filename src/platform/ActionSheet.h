#pragma once

#include "platform/OverlayLayer.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;

namespace ui {

// The phone's action sheet: a panel of buttons that slides up from the bottom of the window over a
// dimmed background; an optional grey title, the destructive button in red, the other buttons,
// and the cancel button in a group of its own below. It never blocks, and it slides away once a
// key is tapped.
//
// A key is known by what it says: the chosen callback receives the title of the key tapped (the
// destructive one or another), never its place in the sheet, so a sheet whose keys differ from
// one row to the next cannot mistake one key for another. The titles of one sheet are distinct.
// The cancel key, a tap on the dimmed area outside the panel and a dismissal without a key are
// one outcome, the cancelled callback, which never reaches the chosen callback.
//
//     auto *sheet = new ui::ActionSheet(tr("提示"), tr("取消"), QString(), {Reply, Delete}, this);
//     sheet->setChosenCallback([this](ui::ActionSheet &, const QString &key) {
//         if (key == Delete) deleteComment();
//         else if (key == Reply) reply();
//     });
//     sheet->show();
//
// Before it shows, the sheet puts away the keyboard (or the panel standing in its place) of the
// window it shows in, so that nothing covers its keys (SoftKeyboard::endEditing).
//
// Button indexes (buttonAtIndex, for finding the keys) follow the phone: the destructive button
// first (0, when there is one), then the other buttons, then the cancel button last.
// dismissWithClickedButtonIndex() dismisses without the chosen or cancelled callback. Unless told
// otherwise the sheet deletes itself once dismissed (OverlayLayer::setDeleteOnDismiss).
class ActionSheet : public OverlayLayer {
    Q_OBJECT
public:
    using ChosenCallback = std::function<void(ActionSheet &sheet, const QString &key)>;
    using CancelledCallback = std::function<void(ActionSheet &sheet)>;

    static constexpr int ButtonHeight = 44;
    static constexpr int Margin = 8;

    ActionSheet(const QString &title, const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
                const QStringList &otherButtonTitles, QWidget *host = nullptr);
    ~ActionSheet() override;

    QString title() const { return m_title; }
    int numberOfButtons() const { return int(m_buttonTitles.size()); }
    QString buttonTitleAtIndex(int index) const;
    QPushButton *buttonAtIndex(int index) const;
    int cancelButtonIndex() const { return m_cancelIndex; }
    int destructiveButtonIndex() const { return m_destructiveIndex; }
    int firstOtherButtonIndex() const;

    void setTag(int tag);
    int tag() const;

    // A key other than the cancel key was tapped: `key` is its title. Runs before the sheet
    // slides away.
    void setChosenCallback(ChosenCallback callback) { m_chosen = std::move(callback); }
    // The cancel key, a tap outside the panel, or a sheet without a cancel key tapped outside.
    void setCancelledCallback(CancelledCallback callback) { m_cancelled = std::move(callback); }
    // The key the sheet's dismissal reports (its title; empty when cancelled or dismissed without
    // a key), once the sheet has slid away.
    void setDismissedCallback(ChosenCallback callback) { m_dismissed = std::move(callback); }

    // What the button at `index` stands for: its title, empty for the cancel key and any other
    // index.
    QString keyAtIndex(int index) const;

    // Shows over the host given at creation, or the key window.
    void show();
    // Shows over `view` instead.
    void showInView(QWidget *view);
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);

    // The sliding panel (in the sheet's coordinates) where it rests while shown.
    QRect panelRect() const;
    QWidget *panel() const { return m_panel; }

signals:
    void keyChosen(const QString &key);
    void cancelled();
    void dismissed(const QString &key);

protected:
    QRect contentRect() const override;
    void layoutOverlay() override { relayout(); }
    void prepareShowing() override;
    void animateShowing() override;
    void animateHiding() override;
    void tappedOutside() override;
    void overlayDismissed() override;

private:
    void relayout();
    void buttonTapped(int index);
    void cancel();

    QString m_title;
    QStringList m_buttonTitles;
    int m_cancelIndex = -1;
    int m_destructiveIndex = -1;
    QWidget *m_panel = nullptr;
    QWidget *m_mainGroup = nullptr;
    QWidget *m_cancelGroup = nullptr;
    QLabel *m_titleLabel = nullptr;
    QList<QPushButton *> m_buttons;
    ChosenCallback m_chosen;
    CancelledCallback m_cancelled;
    ChosenCallback m_dismissed;
    QString m_dismissKey; // the key the dismissal reports
    int m_panelHeight = 0;
};

} // namespace ui
