/*
 * Lays out, paints and runs a modal alert built from sibling child widgets: a painted box at the
 * back, two labels, an optional text field and the buttons. A change to the stored strings or
 * titles ends in relayout(), which recomputes m_box and m_separators, and the box widget paints
 * from those two. A changed button list goes through rebuildButtons() first. A tap runs from
 * buttonTapped() to dismissWithClickedButtonIndex(), which leaves the index in m_dismissIndex for
 * overlayDismissed() to report.
 */
#include "platform/AlertView.h"

#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace ui {

namespace {

constexpr int AlertPaddingX = 16;
constexpr int PaddingTop = 20;
constexpr int PaddingBottom = 20;
constexpr int TitleGap = 4;
constexpr int FieldGap = 12;
constexpr int FieldHeight = 28;
constexpr int ButtonHeight = 44;
constexpr int AlertRadius = 7;

QLabel *makeAlertLabel(QWidget *parent, const QFont &font)
{
    auto *label = new QLabel(parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colors::textPrimary);
    label->setPalette(pal);
    return label;
}

// Measures the text as it wraps at the given width; the 100000 is just a height large enough not
// to limit it. Empty text gives 0, which relayout() takes as a missing label: it is hidden and
// gets no gap.
int wrappedHeight(const QFont &font, const QString &text, int width)
{
    if (text.isEmpty())
        return 0;
    return QFontMetrics(font)
        .boundingRect(QRect(0, 0, width, 100000), Qt::AlignHCenter | Qt::TextWordWrap, text)
        .height();
}

QString alertButtonStyle(bool bold)
{
    return QStringLiteral("QPushButton { border: none; background: transparent; color: %1;"
                          " font-family: \"%2\"; font-size: 17px; %3 }"
                          "QPushButton:pressed { background: %4; }")
        .arg(colors::css(colors::overlayButtonText), QString::fromLatin1(overlayFontFamily),
             bold ? QStringLiteral("font-weight: bold;") : QString(), colors::css(colors::overlayButtonPressed));
}

} // namespace

// The rounded box with the hairlines between the buttons, under the alert's labels and buttons.
class AlertView::Box : public QWidget {
public:
    explicit Box(AlertView *alert) : QWidget(alert), m_alert(alert) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // m_box and m_separators are in the alert's coordinates, so the painter is shifted back by
        // the box's corner: with the box at (25, 171), that point is painted at (0, 0) of this
        // widget.
        p.translate(-m_alert->m_box.topLeft());
        QPainterPath box;
        box.addRoundedRect(QRectF(m_alert->m_box), AlertRadius, AlertRadius);
        p.fillPath(box, colors::alertBackground);
        // Smoothing is for the round corners; with it on, a one-pixel line could spread over two
        // pixel rows.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(colors::overlayHairline, 1));
        p.drawLines(m_alert->m_separators);
    }

private:
    AlertView *m_alert;
};

AlertView::AlertView(const QString &title, const QString &message, const QString &cancelButtonTitle,
                     const QStringList &otherButtonTitles, QWidget *host)
    : OverlayLayer(host), m_title(title), m_message(message)
{
    setTransitionSeconds(0.2);
    // Created first because later siblings stack above earlier ones; the labels, field and buttons
    // must lie over the box.
    m_boxView = new Box(this);
    m_titleLabel = makeAlertLabel(this, overlayFont(17, true));
    m_messageLabel = makeAlertLabel(this, overlayFont(13, false));
    // Cancel has to enter the list first, since the rest of the class takes index 0 as cancel
    // whenever m_hasCancel is set.
    if (!cancelButtonTitle.isEmpty()) {
        m_hasCancel = true;
        m_buttonTitles << cancelButtonTitle;
    }
    for (const QString &t : otherButtonTitles)
        m_buttonTitles << t;
    rebuildButtons();
}

AlertView::~AlertView() = default;

void AlertView::setTitle(const QString &title)
{
    m_title = title;
    relayout();
}

void AlertView::setMessage(const QString &message)
{
    m_message = message;
    relayout();
}

int AlertView::addButtonWithTitle(const QString &title)
{
    m_buttonTitles << title;
    rebuildButtons();
    return int(m_buttonTitles.size()) - 1;
}

QString AlertView::buttonTitleAtIndex(int index) const
{
    return index >= 0 && index < m_buttonTitles.size() ? m_buttonTitles.at(index) : QString();
}

QPushButton *AlertView::buttonAtIndex(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

int AlertView::firstOtherButtonIndex() const
{
    const int first = m_hasCancel ? 1 : 0;
    return first < m_buttonTitles.size() ? first : -1;
}

void AlertView::setAlertViewStyle(Style style)
{
    m_style = style;
    if (style == Style::Default) {
        delete m_textField;
        m_textField = nullptr;
    } else {
        // Switching between the two input styles keeps the field and what was typed; going back to
        // the default style deletes both.
        if (!m_textField) {
            m_textField = new QLineEdit(this);
            m_textField->setFont(overlayFont(14, false));
            m_textField->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 4px;"
                                                      " background: %2; padding: 0 4px; }")
                                           .arg(colors::css(colors::overlayHairline), colors::css(colors::white)));
        }
        m_textField->setEchoMode(style == Style::SecureTextInput ? QLineEdit::Password : QLineEdit::Normal);
    }
    relayout();
}

void AlertView::setTag(int tag) { ui::setTag(this, tag); }
int AlertView::tag() const { return ui::tag(this); }

void AlertView::rebuildButtons()
{
    // Recreates the whole row, so pointers got earlier from buttonAtIndex() are no longer valid
    // after a button is added.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int i = 0; i < m_buttonTitles.size(); ++i) {
        auto *button = new QPushButton(m_buttonTitles.at(i), this);
        // A click must not take the keyboard focus away from the text field.
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(alertButtonStyle(m_hasCancel && i == 0));
        connect(button, &QPushButton::clicked, this, [this, i] { buttonTapped(i); });
        m_buttons << button;
    }
    relayout();
}

void AlertView::relayout()
{
    const int inner = BoxWidth - 2 * AlertPaddingX;
    m_titleLabel->setText(m_title);
    m_messageLabel->setText(m_message);
    const int titleH = wrappedHeight(m_titleLabel->font(), m_title, inner);
    const int messageH = wrappedHeight(m_messageLabel->font(), m_message, inner);

    // With a 20-pixel title, a 30-pixel message and no field the content is 20 + 20 + 4 + 30 + 20
    // = 94 high. Two buttons add 44, so the box is 138 high, and in a 320 by 480 alert it starts
    // at (25, 171).
    int contentH = PaddingTop + titleH;
    if (titleH && messageH)
        contentH += TitleGap;
    contentH += messageH;
    if (m_textField)
        contentH += FieldGap + FieldHeight;
    contentH += PaddingBottom;

    const int count = int(m_buttons.size());
    const bool sideBySide = count == 2;
    const int buttonsH = count == 0 ? 0 : (sideBySide ? ButtonHeight : ButtonHeight * count);
    const int boxH = contentH + buttonsH;
    m_box = QRect((width() - BoxWidth) / 2, (height() - boxH) / 2, BoxWidth, boxH);
    m_boxView->setGeometry(m_box);

    int y = m_box.top() + PaddingTop;
    m_titleLabel->setVisible(titleH > 0);
    m_titleLabel->setGeometry(m_box.left() + AlertPaddingX, y, inner, titleH);
    y += titleH + (titleH && messageH ? TitleGap : 0);
    m_messageLabel->setVisible(messageH > 0);
    m_messageLabel->setGeometry(m_box.left() + AlertPaddingX, y, inner, messageH);
    y += messageH;
    if (m_textField) {
        y += FieldGap;
        m_textField->setGeometry(m_box.left() + AlertPaddingX, y, inner, FieldHeight);
        y += FieldHeight;
    }

    m_separators.clear();
    const int top = m_box.top() + contentH;
    if (count > 0)
        m_separators << QLine(m_box.left(), top, m_box.right(), top);
    if (sideBySide) {
        const int half = BoxWidth / 2;
        m_buttons[0]->setGeometry(m_box.left(), top, half, ButtonHeight);
        m_buttons[1]->setGeometry(m_box.left() + half, top, BoxWidth - half, ButtonHeight);
        m_separators << QLine(m_box.left() + half, top, m_box.left() + half, top + ButtonHeight);
    } else {
        // Stacked: the other buttons in order, the cancel button at the bottom.
        QList<int> order;
        // For cancel and two others the order is 1, 2, 0: only the row changes, while the index a
        // tap reports stays the same.
        for (int i = m_hasCancel ? 1 : 0; i < count; ++i)
            order << i;
        if (m_hasCancel)
            order << 0;
        for (int row = 0; row < order.size(); ++row) {
            const int rowTop = top + row * ButtonHeight;
            m_buttons[order.at(row)]->setGeometry(m_box.left(), rowTop, BoxWidth, ButtonHeight);
            if (row > 0)
                m_separators << QLine(m_box.left(), rowTop, m_box.right(), rowTop);
        }
    }
    // Needed even if the geometry stays the same: going from one button to two keeps the box
    // height but adds a vertical line.
    m_boxView->update();
}

void AlertView::show()
{
    if (isShowing())
        return;
    present();
    if (m_textField)
        m_textField->setFocus();
}

// Outside an animate() block setAlpha() takes effect at once; inside one it is recorded and
// becomes the end of a fade.
void AlertView::prepareShowing() { setAlpha(this, 0.0); }
void AlertView::animateShowing() { setAlpha(this, 1.0); }
void AlertView::animateHiding() { setAlpha(this, 0.0); }

void AlertView::buttonTapped(int index)
{
    // Taps during the fade are ignored, so the clicked callback is not called again.
    if (isDismissing())
        return;
    if (announceButton(this, &AlertView::buttonClicked, m_clicked, index))
        dismissWithClickedButtonIndex(index, true);
}

void AlertView::dismissWithClickedButtonIndex(int buttonIndex, bool animated)
{
    if (isDismissing())
        return;
    // Stored before dismiss(), because overlayDismissed() reads it. The check above keeps the
    // first index when a second dismissal arrives during the fade.
    m_dismissIndex = buttonIndex;
    dismiss(animated);
}

void AlertView::overlayDismissed()
{
    announceButton(this, &AlertView::dismissed, m_dismissed, m_dismissIndex);
}

} // namespace ui
