#pragma once

#include "market/VoxiView.h"

#include <QAbstractButton>
#include <QList>

class KeyboardButtonDelegate;

// One key of a keypad: a rounded key with its caption, carrying the tag that says what it does.
class KeypadKey : public QAbstractButton {
    Q_OBJECT
public:
    enum class Look { Character, Function, Ok };
    KeypadKey(int keyTag, const QString &caption, Look look, QWidget *parent);
    int keyTag() const { return m_tag; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_tag;
    Look m_look;
};

// The stock keyboard's keypads. Each key carries a tag:
//   20 "002" and 100 "000" on the digit keypads; other tags 0..999 the digits of the tag written in
//   decimal ("600"), except 999, which is "0" on the landscape digit keypad; on the letter keypads
//   0..999 the one character whose code is the tag's low byte;
//   1000 voice input, 2000 backspace (a long press clears the input), 3000 the other keypad,
//   4000 OK, 5000 the shortcut-code explanation, 6000 lowers the keypad.
// A keypad reports its keys to its delegate, the keyboard.
class StockKeypad : public VoxiView {
    Q_OBJECT
public:
    enum Kind { NumberPortraitKind, EnglishPortraitKind, NumberLandscapeKind, EnglishLandscapeKind };
    enum Tag { VoiceTag = 1000, BackspaceTag = 2000, SwitchTag = 3000, OkTag = 4000, ExplainTag = 5000, HideTag = 6000 };

    Kind kind() const { return m_kind; }
    bool isEnglish() const { return m_kind == EnglishPortraitKind || m_kind == EnglishLandscapeKind; }
    bool isLandscape() const { return m_kind == NumberLandscapeKind || m_kind == EnglishLandscapeKind; }

    // The key pressed, by its tag.
    void buttonAction(int tag);
    // The long press of the backspace key has begun: the whole input goes.
    void longPressAction();

    // The key of a tag; null when the keypad has none.
    KeypadKey *keyWithTag(int tag) const;
    QList<KeypadKey *> keys() const { return m_keys; }
    QWidget *btnBackspace() const { return keyWithTag(BackspaceTag); }
    QWidget *allView() const { return m_allView; }

    // The text a key of this keypad types; empty for the other keys.
    QString textOfTag(int tag) const;

protected:
    StockKeypad(Kind kind, const QSize &size, KeyboardButtonDelegate *delegate, QWidget *parent);
    // One row of keys: (tag, caption) pairs laid out across `width` from `x` at `y`, `height` high.
    void addRow(const QList<QPair<int, QString>> &row, int x, int y, int width, int height);

private:
    Kind m_kind;
    QWidget *m_allView;
    QList<KeypadKey *> m_keys;
};

// Digits, portrait: 320 x 225.
class NumberPortrait : public StockKeypad {
    Q_OBJECT
public:
    explicit NumberPortrait(KeyboardButtonDelegate *delegate, QWidget *parent = nullptr);
};

// Letters, portrait: 320 x 210.
class EnglishPortrait : public StockKeypad {
    Q_OBJECT
public:
    explicit EnglishPortrait(KeyboardButtonDelegate *delegate, QWidget *parent = nullptr);
};

// Digits, landscape: the screen's longer side x 95.
class NumberLandscape : public StockKeypad {
    Q_OBJECT
public:
    explicit NumberLandscape(KeyboardButtonDelegate *delegate, QWidget *parent = nullptr);
};

// Letters, landscape: the screen's longer side x 138.
class EnghishLandscape : public StockKeypad {
    Q_OBJECT
public:
    explicit EnghishLandscape(KeyboardButtonDelegate *delegate, QWidget *parent = nullptr);
};
