/*
 * Builds four fixed-size keypads and turns each tap into a call on the keyboard that owns the
 * input. A constructor hands its size to the base class, then lays out its keys with addRow, which
 * wires every key's click to buttonAction by tag. There textOfTag decides first: a tag that yields
 * text is typed, an empty answer means a function key, which the switch handles. The tag is thus
 * the one link between a key's look, its text and its action, and no keypad keeps any typed text
 * itself.
 */
#include "market/StockKeypads.h"

#include "market/KeyboardButtonDelegate.h"
#include "platform/Gestures.h"
#include "platform/Palette.h"
#include "platform/Window.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The longer side is the same in both orientations, so a landscape keypad gets its full width even
// when it is made while the screen is still upright.
int longerScreenSide()
{
    const QRect screen = ui::Window::mainScreenBounds();
    return qMax(screen.width(), screen.height());
}

// Makes the character code the tag, 'Q' giving 81, which textOfTag turns back into "Q" on the
// letter keypads.
QList<QPair<int, QString>> letters(const char *row)
{
    QList<QPair<int, QString>> keys;
    for (const char *c = row; *c; ++c)
        keys.append({int(uchar(*c)), QString(QLatin1Char(*c))});
    return keys;
}

const QString kVoice = QStringLiteral("语音");
const QString kBackspace = QStringLiteral("⌫");
const QString kOk = QStringLiteral("确定");
const QString kExplain = QStringLiteral("说明");
const QString kHide = QStringLiteral("隐藏");

} // namespace

// ---- KeypadKey -----------------------------------------------------------------------------------

KeypadKey::KeypadKey(int keyTag, const QString &caption, Look look, QWidget *parent)
    : QAbstractButton(parent), m_tag(keyTag), m_look(look)
{
    setText(caption);
    // A tap must not take the keyboard focus away from the field being typed in.
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("key%1").arg(keyTag));
}

void KeypadKey::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_look == Look::Ok ? ui::colors::keypadOkKey
        : m_look == Look::Function   ? ui::colors::keypadFunctionKey
                                     : ui::colors::keypadKey;
    if (isDown())
        fill = ui::colors::keypadKeyPressed;
    QPainterPath path;
    // Neighbouring keys touch, so this inset draws the gap between them, 5 pixels across and 6
    // down, while a tap in the gap still hits a key.
    path.addRoundedRect(QRectF(rect()).adjusted(2.5, 3, -2.5, -3), 5, 5);
    p.fillPath(path, fill);
    p.setPen(ui::colors::keypadKeyText);
    QFont f = font();
    // Three-character captions such as "600" and all function keys get the smaller size; single
    // digits and letters get 20.
    f.setPixelSize(text().size() > 2 || m_look != Look::Character ? 15 : 20);
    p.setFont(f);
    p.drawText(rect(), Qt::AlignCenter, text());
}

// ---- StockKeypad ---------------------------------------------------------------------------------

StockKeypad::StockKeypad(Kind kind, const QSize &size, KeyboardButtonDelegate *delegate, QWidget *parent)
    : VoxiView(QRect(QPoint(0, 0), size), delegate, parent), m_kind(kind)
{
    // Qt leaves a child widget's background unpainted unless this is set, and the palette colour
    // below would not show.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::keypadBackground);
    setPalette(pal);
    m_allView = new QWidget(this);
    m_allView->setObjectName(QStringLiteral("allView"));
    m_allView->setGeometry(rect());
}

// Each edge is computed from the full width, not by adding up a rounded key width, so rounding
// leaves no gap and the last key ends exactly at x + width. Five keys across 316 from x = 2 have
// edges at 2, 65, 128, 191, 254 and 318: four keys of 63 and one of 64.
void StockKeypad::addRow(const QList<QPair<int, QString>> &row, int x, int y, int width, int height)
{
    if (row.isEmpty())
        return;
    const int n = int(row.size());
    for (int i = 0; i < n; ++i) {
        const int tag = row[i].first;
        // OK is tested first because its tag is also above 1000 and would otherwise look like a
        // function key.
        const KeypadKey::Look look = tag == OkTag ? KeypadKey::Look::Ok
            : tag >= 1000                         ? KeypadKey::Look::Function
                                                  : KeypadKey::Look::Character;
        auto *key = new KeypadKey(tag, row[i].second, look, m_allView);
        const int left = x + width * i / n;
        const int right = x + width * (i + 1) / n;
        key->setGeometry(left, y, right - left, height);
        QObject::connect(key, &QAbstractButton::clicked, this, [this, tag] { buttonAction(tag); });
        if (tag == BackspaceTag) {
            auto *press = new ui::LongPressGestureRecognizer;
            press->setTarget([this](ui::GestureRecognizer &g) {
                // Reacting to Began alone clears the input once per hold, however long the finger
                // stays down.
                if (g.state() == ui::GestureRecognizer::State::Began)
                    longPressAction();
            });
            press->addTo(key);
        }
        m_keys.append(key);
    }
}

KeypadKey *StockKeypad::keyWithTag(int tag) const
{
    for (KeypadKey *key : m_keys) {
        if (key->keyTag() == tag)
            return key;
    }
    return nullptr;
}

QString StockKeypad::textOfTag(int tag) const
{
    if (tag < 0 || tag > 999)
        return QString();
    if (isEnglish())
        return QString(QChar(char16_t(tag & 0xFF)));
    // A number cannot carry leading zeros, so "002" and "000" need tags of their own.
    if (tag == 20)
        return QStringLiteral("002");
    if (tag == 100)
        return QStringLiteral("000");
    // The landscape zero key is found under 999, not 0; on the portrait digit keypad 999 would
    // type "999".
    if (tag == 999 && m_kind == NumberLandscapeKind)
        return QStringLiteral("0");
    return QString::number(tag);
}

void StockKeypad::buttonAction(int tag)
{
    // Without a delegate a key does nothing, except voice, which the base class starts by itself.
    KeyboardButtonDelegate *d = delegate();
    if (const QString text = textOfTag(tag); !text.isEmpty()) {
        if (d)
            d->inputString(text);
        return;
    }
    switch (tag) {
    case VoiceTag:
        startVoxi();
        break;
    case BackspaceTag:
        if (d)
            d->buttonBackspace();
        break;
    case SwitchTag:
        // The argument names the keypad wanted, not the current one: true from a digit keypad asks
        // for letters.
        if (d)
            d->buttonChange(!isEnglish());
        break;
    case OkTag:
        if (d)
            d->buttonOk();
        break;
    case ExplainTag:
        // The portrait letter keypad has no explanation key.
        if (d && m_kind != EnglishPortraitKind)
            d->buttonExplain();
        break;
    case HideTag:
        if (d && isLandscape())
            d->hideInputKeyboard();
        break;
    default:
        break;
    }
}

void StockKeypad::longPressAction()
{
    if (KeyboardButtonDelegate *d = delegate())
        d->clearAllInput();
}

// ---- the four keypads ----------------------------------------------------------------------------

NumberPortrait::NumberPortrait(KeyboardButtonDelegate *delegate, QWidget *parent)
    : StockKeypad(NumberPortraitKind, QSize(320, 225), delegate, parent)
{
    // 225 / 4 gives 56, so four rows starting at y = 1 end exactly at 225.
    const int h = 225 / 4;
    addRow({{600, "600"}, {1, "1"}, {2, "2"}, {3, "3"}, {BackspaceTag, kBackspace}}, 2, 1, 316, h);
    addRow({{601, "601"}, {4, "4"}, {5, "5"}, {6, "6"}, {ExplainTag, kExplain}}, 2, 1 + h, 316, h);
    addRow({{100, "000"}, {7, "7"}, {8, "8"}, {9, "9"}, {SwitchTag, QStringLiteral("ABC")}}, 2, 1 + 2 * h, 316, h);
    addRow({{20, "002"}, {300, "300"}, {0, "0"}, {VoiceTag, kVoice}, {OkTag, kOk}}, 2, 1 + 3 * h, 316, h);
}

EnglishPortrait::EnglishPortrait(KeyboardButtonDelegate *delegate, QWidget *parent)
    : StockKeypad(EnglishPortraitKind, QSize(320, 210), delegate, parent)
{
    const int h = 210 / 4;
    addRow(letters("QWERTYUIOP"), 1, 1, 318, h);
    // Nine keys in 286 are about as wide as the ten in 318 above, nearly 32 each, and the start at
    // 17 shifts the row by half a key.
    addRow(letters("ASDFGHJKL"), 17, 1 + h, 286, h);
    addRow(letters("ZXCVBNM") + QList<QPair<int, QString>>{{BackspaceTag, kBackspace}}, 17, 1 + 2 * h, 286, h);
    addRow({{SwitchTag, QStringLiteral("123")}, {VoiceTag, kVoice}, {OkTag, kOk}}, 1, 1 + 3 * h, 318, h);
}

NumberLandscape::NumberLandscape(KeyboardButtonDelegate *delegate, QWidget *parent)
    : StockKeypad(NumberLandscapeKind, QSize(longerScreenSide(), 95), delegate, parent)
{
    // Leaves a margin of 2 on both sides; width() is already the screen's longer side, set through
    // the base constructor.
    const int w = width() - 4;
    addRow({{1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}, {5, "5"}, {6, "6"}, {7, "7"}, {8, "8"}, {9, "9"},
            {999, "0"}, {BackspaceTag, kBackspace}},
           2, 1, w, 46);
    addRow({{600, "600"}, {601, "601"}, {100, "000"}, {20, "002"}, {300, "300"}, {VoiceTag, kVoice},
            {ExplainTag, kExplain}, {SwitchTag, QStringLiteral("ABC")}, {HideTag, kHide}, {OkTag, kOk}},
           2, 48, w, 46);
}

EnghishLandscape::EnghishLandscape(KeyboardButtonDelegate *delegate, QWidget *parent)
    : StockKeypad(EnglishLandscapeKind, QSize(longerScreenSide(), 138), delegate, parent)
{
    const int w = width() - 4;
    // The three rows hold 11, 10 and 11 keys over the same width, so the middle row's keys are
    // slightly wider and the columns do not line up.
    addRow(letters("QWERTYUIOP") + QList<QPair<int, QString>>{{BackspaceTag, kBackspace}}, 2, 1, w, 45);
    addRow(letters("ASDFGHJKL") + QList<QPair<int, QString>>{{OkTag, kOk}}, 2, 47, w, 45);
    addRow(letters("ZXCVBNM") + QList<QPair<int, QString>>{{SwitchTag, QStringLiteral("123")}, {ExplainTag, kExplain},
                                                             {HideTag, kHide}, {VoiceTag, kVoice}},
           2, 93, w, 44);
}
