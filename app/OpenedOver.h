#pragma once

// What a key opens over a screen and closes again (--text-states walks it after the states one
// tap inside the screen): a menu (a title ending in ▾ or ▼, 分享, a drop-down's key), an input
// panel (the + and face keys beside an input bar's field) or the keyboard or pad of a text field.
// The walk takes the window as it is before the key is pressed, presses the key as a finger does,
// judges what opened once it has settled, closes it as a user does (a tap outside a menu, the
// keyboard's or pad's Done, a tap outside a panel) and judges the screen again once that has
// settled:
//
// - open: a popover holds its content as its own, inside its panel, and the panel lies in the
//   window; nothing shown by the press lies under the popover instead of in it; every text of an
//   overlay lies in the window. A tap on a field gives it the typing focus or raises its pad.
// - closed: what opened is gone; nothing shown with it is left where it lay; and no part of the
//   screen that showed something before is blank now.
//
// The texts of the open state are written as a state's are (ScreenStates.h), so they are held to
// the same contrast and fit.
#include "platform/InputViewHost.h"
#include "platform/OverlayLayer.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class OpenedOver {
public:
    enum class Kind { Menu, Panel, Field };

    // What pressing `key` opens over the screen, if it is a key that opens something: a menu key
    // (its caption ends in ▾ or ▼, or is 分享, or the key is marked, platform/StateKeys.h), a key
    // without a caption beside the field of an input bar (its + and face keys), or a text field
    // that takes typing.
    static std::optional<Kind> kindOf(const QWidget *key);

    OpenedOver(Kind kind, QWidget *key);

    Kind kind() const { return m_kind; }
    QWidget *key() const { return m_key.data(); }

    // Before the key is pressed: the window's picture and the widgets it shows.
    void takeBefore(QWidget *window);
    // Once the press has settled: whether something opened over the screen (an overlay, a panel in
    // the keyboard's place); the faults of what opened are then in openFaults(). A field's tap that
    // opens nothing is judged too (faults, no open state).
    bool findOpened(QWidget *window);
    const QStringList &openFaults() const { return m_openFaults; }
    // Once a second tap on a key that opened nothing has settled: whether the keyboard is up now
    // (the bar's text mode took the typing back); it is then what is closed and judged.
    bool takeRaisedKeyboard(QWidget *window);
    // Whether what opened shows texts of its own to be judged: not the plain keyboard, whose keys
    // are drawn, over a screen whose texts were judged as it opened.
    bool showsTexts() const;

    // Closes what opened as a user does, one tap per call: a tap outside the menu or panel, the
    // Done key of the keyboard, the pad or the keyboard's tool bar, at last the key that opened it.
    // False when no way is left.
    bool closeStep(QWidget *window);
    // Once the close has settled: whether what opened is gone (else the next closeStep tries
    // another way); the faults of the closed state are then in closeFaults().
    bool findClosed(QWidget *window);
    const QStringList &closeFaults() const { return m_closeFaults; }
    // The window's pictures before the key was pressed and once what opened was closed.
    const QImage &before() const { return m_before; }
    const QImage &after() const { return m_after; }
    // What the last closeStep did, for a fault that names it.
    QString lastClose() const { return m_lastClose; }

    // Where `after` is blank (one flat colour) and `before`, of the same place, showed something:
    // the bounding box of the largest connected patch of such tiles, when it is at least
    // `leastTiles` tiles of kTile × kTile pixels; else empty.
    static constexpr int kTile = 16;
    static QRect blankedPatch(const QImage &before, const QImage &after, int leastTiles);
    // `before` with what showed in `viewport` (window coordinates) moved as its list scrolled by
    // `scrolled` (how far its offset went): what scrolled into sight since is taken from `after`,
    // for nothing showed there before to be lost.
    // `after` with the places a passing toast or progress display covered in `before` covered
    // alike: what it covered is compared with nothing, its covering's edges are no detail lost.
    static QImage maskedAlike(const QImage &after, const QList<QRect> &masked);
    static QImage scrolledAlong(const QImage &before, const QImage &after, const QRect &viewport, QPoint scrolled);

private:
    bool stillOpen() const;
    QRect openedRect(QWidget *window) const;

    Kind m_kind;
    QPointer<QWidget> m_key;
    QImage m_before;
    QImage m_after;
    QList<QRect> m_passing; // where a toast or progress display showed as the key was pressed
    // Compared with, never followed: a widget gone since is no longer in the window to be compared.
    QSet<const QWidget *> m_shownBefore;
    // The offsets of the lists shown before: one the screen scrolled to show the field (and left
    // within its range) moved its rows, which is no left-over of what opened.
    QHash<const QWidget *, QPointF> m_offsetsBefore;
    // Where a passing toast or progress display lay before, covered in both pictures compared.
    // The panel-sized widgets shown before, with the height of what showed of them.
    QHash<const QWidget *, int> m_panelsBefore;
    int m_panelHeightBefore = 0;
    QList<QPointer<QWidget>> m_shownWithIt; // shown by the press, not by the screen before it
    QPointer<ui::OverlayLayer> m_overlay;
    QPointer<ui::InputViewHost> m_host;
    QPointer<QWidget> m_panel; // a panel the screen slides in of its own
    QRect m_openedRect; // where what opened lay, in window coordinates
    int m_closeSteps = 0;
    QString m_lastClose;
    QStringList m_openFaults;
    QStringList m_closeFaults;
};
