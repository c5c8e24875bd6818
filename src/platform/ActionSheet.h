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
// and the cancel button in a group of its own below. It never blocks: the chosen index arrives at
// the clicked callback, and the sheet slides away.
//
// Button indexes follow the phone: the destructive button first (0, when there is one), then the
// other buttons, then the cancel button last. A tap on the dimmed area outside the panel counts
// as a tap on the cancel button; a sheet without one is only dismissed, with index -1.
// dismissWithClickedButtonIndex()
// dismisses without the clicked callback. Unless told otherwise the sheet deletes itself once
// dismissed (OverlayLayer::setDeleteOnDismiss).
class ActionSheet : public OverlayLayer {
    Q_OBJECT
public:
    using Callback = std::function<void(ActionSheet &sheet, int buttonIndex)>;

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

    void setClickedCallback(Callback callback) { m_clicked = std::move(callback); }
    void setDismissedCallback(Callback callback) { m_dismissed = std::move(callback); }

    // Shows over the host given at creation, or the key window.
    void show();
    // Shows over `view` instead.
    void showInView(QWidget *view);
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);

    // The sliding panel (in the sheet's coordinates) where it rests while shown.
    QRect panelRect() const;
    QWidget *panel() const { return m_panel; }

signals:
    void buttonClicked(int buttonIndex);
    void dismissed(int buttonIndex);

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

    QString m_title;
    QStringList m_buttonTitles;
    int m_cancelIndex = -1;
    int m_destructiveIndex = -1;
    QWidget *m_panel = nullptr;
    QWidget *m_mainGroup = nullptr;
    QWidget *m_cancelGroup = nullptr;
    QLabel *m_titleLabel = nullptr;
    QList<QPushButton *> m_buttons;
    Callback m_clicked;
    Callback m_dismissed;
    int m_dismissIndex = -1; // the index the dismissal reports
    int m_panelHeight = 0;
};

} // namespace ui
