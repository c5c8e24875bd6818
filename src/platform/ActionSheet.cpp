/*
 * Builds a bottom sheet of buttons, lays it out and turns taps into a chosen or cancelled outcome.
 * The constructor fixes the button order, and relayout derives the panel height that the show and
 * hide steps use to slide the panel. A tap passes through buttonTapped or cancel, which tell the
 * listeners first and then start the dismissal; overlayDismissed reports the stored key at the
 * end. Listeners may delete the sheet, so these steps check that it still exists before touching
 * it again.
 */
#include "platform/ActionSheet.h"

#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/KeyWindow.h"
#include "platform/Palette.h"
#include "platform/SoftKeyboard.h"
#include "platform/View.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace ui {

namespace {

constexpr int Radius = 5;
constexpr int TitlePaddingY = 14;
constexpr int TitlePaddingX = 16;

QString buttonStyle(const QColor &color, bool bold)
{
    return QStringLiteral("QPushButton { border: none; background: transparent; color: %1;"
                          " font-family: \"%2\"; font-size: 18px; %3 }"
                          "QPushButton:pressed { background: %4; }")
        .arg(colors::css(color), QString::fromLatin1(overlayFontFamily),
             bold ? QStringLiteral("font-weight: bold;") : QString(), colors::css(colors::overlayButtonPressed));
}

// A white rounded group of rows with hairlines between them.
class RoundedGroup : public QWidget {
public:
    explicit RoundedGroup(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }
    QList<int> separators;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), Radius, Radius);
        p.fillPath(path, colors::actionSheetBackground);
        // Antialiasing serves the round corners only; with it off the hairlines stay sharp. The
        // separator positions are in the group's own coordinates.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(colors::overlayHairline, 1));
        for (int y : separators)
            p.drawLine(0, y, width(), y);
    }
};

} // namespace

ActionSheet::ActionSheet(const QString &title, const QString &cancelButtonTitle,
                         const QString &destructiveButtonTitle, const QStringList &otherButtonTitles,
                         QWidget *host)
    : OverlayLayer(host), m_title(title)
{
    setOutsideTouch(OutsideTouch::TapDismisses);
    // The order of appending defines the indexes. One destructive title, two others and a cancel
    // title give 0, 1 and 2, and 3; without the destructive title the others start at 0. An empty
    // destructive or cancel title means no such button, and its index stays -1.
    if (!destructiveButtonTitle.isEmpty()) {
        m_destructiveIndex = 0;
        m_buttonTitles << destructiveButtonTitle;
    }
    m_buttonTitles << otherButtonTitles;
    if (!cancelButtonTitle.isEmpty()) {
        m_cancelIndex = int(m_buttonTitles.size());
        m_buttonTitles << cancelButtonTitle;
    }

    m_panel = new QWidget(this);
    m_panel->setAttribute(Qt::WA_TranslucentBackground);
    m_mainGroup = new RoundedGroup(m_panel);
    m_cancelGroup = new RoundedGroup(m_panel);
    if (!m_title.isEmpty()) {
        m_titleLabel = new QLabel(m_title, m_mainGroup);
        m_titleLabel->setFont(overlayFont(13, false));
        m_titleLabel->setAlignment(Qt::AlignCenter);
        m_titleLabel->setWordWrap(true);
        QPalette tp = m_titleLabel->palette();
        tp.setColor(QPalette::WindowText, colors::actionSheetTitle);
        m_titleLabel->setPalette(tp);
    }
    for (int i = 0; i < m_buttonTitles.size(); ++i) {
        QWidget *group = i == m_cancelIndex ? m_cancelGroup : m_mainGroup;
        auto *button = new QPushButton(m_buttonTitles.at(i), group);
        button->setFocusPolicy(Qt::NoFocus);
        const QColor color = i == m_destructiveIndex ? colors::overlayDestructiveText : colors::overlayButtonText;
        button->setStyleSheet(buttonStyle(color, i == m_cancelIndex));
        // The button carries its index, not its title, so the index must keep matching both
        // m_buttons and m_buttonTitles.
        connect(button, &QPushButton::clicked, this, [this, i] { buttonTapped(i); });
        m_buttons << button;
    }
    relayout();
}

ActionSheet::~ActionSheet() = default;

QString ActionSheet::buttonTitleAtIndex(int index) const
{
    return index >= 0 && index < m_buttonTitles.size() ? m_buttonTitles.at(index) : QString();
}

QPushButton *ActionSheet::buttonAtIndex(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

QString ActionSheet::keyAtIndex(int index) const
{
    // An empty key stands for "cancel" in buttonTapped, so a button with an empty title would
    // cancel the sheet too.
    return index == m_cancelIndex ? QString() : buttonTitleAtIndex(index);
}

int ActionSheet::firstOtherButtonIndex() const
{
    const int first = m_destructiveIndex == 0 ? 1 : 0;
    // With only a cancel button, the candidate 0 is the cancel index, and with no buttons it is
    // out of range; both give -1.
    return first < m_buttonTitles.size() && first != m_cancelIndex ? first : -1;
}

void ActionSheet::setTag(int tag) { ui::setTag(this, tag); }
int ActionSheet::tag() const { return ui::tag(this); }

QRect ActionSheet::panelRect() const
{
    return QRect(0, height() - m_panelHeight, width(), m_panelHeight);
}

// Stacks title and buttons in the main group, puts the cancel group below and stores the total
// height. It runs again on each overlay layout, so the separators are rebuilt from nothing.
// Without a title, two buttons and a cancel button give 88 + 8 + 44 + 8 = 148, with one separator
// at 44.
void ActionSheet::relayout()
{
    const int groupWidth = qMax(0, width() - 2 * Margin);
    auto *main = static_cast<RoundedGroup *>(m_mainGroup);
    auto *cancel = static_cast<RoundedGroup *>(m_cancelGroup);
    main->separators.clear();
    int y = 0;
    if (m_titleLabel) {
        const int textWidth = groupWidth - 2 * TitlePaddingX;
        // The very tall rectangle leaves the height open, so the wrapped title is measured at its
        // full number of lines.
        const int textH = QFontMetrics(m_titleLabel->font())
                              .boundingRect(QRect(0, 0, textWidth, 100000), Qt::AlignCenter | Qt::TextWordWrap, m_title)
                              .height();
        m_titleLabel->setGeometry(TitlePaddingX, TitlePaddingY, textWidth, textH);
        y = textH + 2 * TitlePaddingY;
    }
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (i == m_cancelIndex)
            continue;
        // A line is drawn only where something stands above the button, so the first button of an
        // untitled sheet has none.
        if (y > 0)
            main->separators << y;
        m_buttons[i]->setGeometry(0, y, groupWidth, ButtonHeight);
        y += ButtonHeight;
    }
    const int mainH = y;
    m_mainGroup->setVisible(mainH > 0);
    m_mainGroup->setGeometry(Margin, 0, groupWidth, mainH);
    int panelH = mainH;
    if (m_cancelIndex >= 0) {
        // The gap belongs between two groups; a sheet with nothing but a cancel button starts at
        // the top of the panel.
        if (panelH > 0)
            panelH += Margin;
        m_cancelGroup->setGeometry(Margin, panelH, groupWidth, ButtonHeight);
        m_buttons[m_cancelIndex]->setGeometry(0, 0, groupWidth, ButtonHeight);
        panelH += ButtonHeight;
    }
    m_cancelGroup->setVisible(m_cancelIndex >= 0);
    cancel->separators.clear();
    m_panelHeight = panelH + Margin;

    // A running slide keeps its own geometry, as setting the frame here would disturb it.
    // Otherwise the panel goes to its resting place when presented, or just below the bottom edge
    // when not.
    if (!isAnimating(m_panel)) {
        const bool resting = isPresented();
        setFrame(m_panel, QRect(0, resting ? height() - m_panelHeight : height(), width(), m_panelHeight));
    }
}

void ActionSheet::show() { showInView(host()); }

void ActionSheet::showInView(QWidget *view)
{
    // A second call while the sheet is up must not put the keyboard away or present it again.
    if (isShowing())
        return;
    // Nothing of the window may stand over the keys: the keyboard, or the face or voice panel in
    // its place, goes down first.
    QWidget *shownIn = view ? view : host();
    if (!shownIn)
        shownIn = keyWindow();
    if (shownIn)
        SoftKeyboard::shared().endEditing(shownIn->window());
    presentOver(view);
}

QRect ActionSheet::contentRect() const { return m_panel->geometry(); }

void ActionSheet::prepareShowing()
{
    OverlayLayer::prepareShowing();
    // This is the start of the slide: the panel lies wholly below the bottom edge, and
    // animateShowing then moves it to panelRect().
    setFrame(m_panel, QRect(0, height(), width(), m_panelHeight));
}

void ActionSheet::animateShowing()
{
    OverlayLayer::animateShowing();
    setFrame(m_panel, panelRect());
}

void ActionSheet::animateHiding()
{
    OverlayLayer::animateHiding();
    setFrame(m_panel, QRect(0, height(), width(), m_panelHeight));
}

void ActionSheet::buttonTapped(int index)
{
    // Taps count only while the sheet is presented, so a tap outside that time cannot report a
    // key.
    if (!isPresented())
        return;
    const QString key = keyAtIndex(index);
    if (key.isEmpty()) {
        cancel();
        return;
    }
    // The signal or the callback may delete the sheet, hence the guarded pointer and the check
    // before each later use of a member.
    QPointer<ActionSheet> self(this);
    emit keyChosen(key);
    if (self && m_chosen) {
        const ChosenCallback call = m_chosen; // the callback may replace itself
        call(*this, key);
    }
    if (self)
        dismissWithClickedButtonIndex(index, true);
}

void ActionSheet::cancel()
{
    if (!isPresented())
        return;
    QPointer<ActionSheet> self(this);
    emit cancelled();
    if (self && m_cancelled) {
        const CancelledCallback call = m_cancelled;
        call(*this);
    }
    // Without a cancel button this passes -1, which keyAtIndex also turns into the empty key.
    if (self)
        dismissWithClickedButtonIndex(m_cancelIndex, true);
}

void ActionSheet::dismissWithClickedButtonIndex(int buttonIndex, bool animated)
{
    // A callback may already have dismissed the sheet itself; the first dismissal then stands and
    // its key is not overwritten.
    if (isDismissing())
        return;
    // The key is stored before dismiss() because overlayDismissed reads it when the sheet has
    // gone.
    m_dismissKey = keyAtIndex(buttonIndex);
    dismiss(animated);
}

void ActionSheet::overlayDismissed()
{
    QPointer<ActionSheet> self(this);
    // A local copy keeps the key valid for the callback even if a listener changes or deletes the
    // sheet's own.
    const QString key = m_dismissKey;
    emit dismissed(key);
    if (self && m_dismissed) {
        const ChosenCallback call = m_dismissed;
        call(*this, key);
    }
}

// A tap on the dimmed area above the panel cancels the sheet, with or without a cancel key.
void ActionSheet::tappedOutside() { cancel(); }

} // namespace ui
