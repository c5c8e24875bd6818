/*
 * Lays out a form of numbered text fields on a panel and slides that panel as editing moves
 * between them. Focus entering a field comes through the event filter, which asks the subclass for
 * a panel top and updates the keyboard bar. The end of editing, a press on the background or the
 * bar's done key all meet in one method that puts the panel back to rest. A field's tag is its
 * place in the field list plus one, so fields must be added in tag order, and the panel has to be
 * built before them.
 */
#include "account/AccountFormScreen.h"

#include "account/RAJudgement.h"
#include "account/RegisterViews.h"
#include "account/SentCodeNote.h"
#include "platform/Animation.h"
#include "platform/NavigationController.h"
#include "platform/Palette.h"
#include "platform/SoftKeyboard.h"
#include "platform/View.h"
#include "platform/Window.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int kFormBackgroundTagBase = 900; // + the field's tag: its rounded background
constexpr int kFormCodeButtonWidth = 104;

} // namespace

AccountFormScreen::AccountFormScreen(QWidget *parent) : QMXBaseViewController(parent)
{
    // The keyboard going away from the form, however it goes (its own key, Esc, a sheet over the
    // screen), brings the form back to rest; moving on to another of its fields keeps it.
    connect(&ui::SoftKeyboard::shared(), &ui::SoftKeyboard::editingEnded, this, [this](QWidget *field) {
        auto *line = qobject_cast<QLineEdit *>(field);
        if (!line || !m_fields.contains(line))
            return;
        // The new first responder decides: another field of this form keeps the panel up, while a
        // foreign widget or none lowers it.
        auto *next = qobject_cast<QLineEdit *>(ui::SoftKeyboard::shared().firstResponder());
        if (!next || !m_fields.contains(next))
            TFDonePressed();
    });
}

AccountFormScreen::~AccountFormScreen()
{
    // The bar holds this screen as its delegate, so the link is cut before the screen's own part
    // is gone.
    if (m_toolBar)
        m_toolBar->setTfDelegate(nullptr);
}

int AccountFormScreen::screenWidth() const
{
    return phoneRectScreen().width() > 0 ? phoneRectScreen().width() : ui::metrics::screenWidth;
}

int AccountFormScreen::screenHeight() const
{
    return phoneRectScreen().height() > 0 ? phoneRectScreen().height() : ui::Window::mainScreenBounds().height();
}

void AccountFormScreen::buildForm(const QString &title)
{
    const int w = screenWidth();
    registerviews::paintDark(this);
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("fieldPanel"));
    // Starting at 64 and 64 shorter than the screen, the panel ends at the bottom edge.
    // TFDonePressed() returns it to this same rectangle.
    m_panel->setGeometry(0, PanelBase, w, screenHeight() - 64);
    // Over the panel, so that a raised panel slides under it.
    m_titleBar = registerviews::makeTitleBar(this, w, title);
    m_backButton = registerviews::backButton(m_titleBar);
    connect(m_backButton, &QPushButton::clicked, this, [this] { goBack(); });
    m_titleBar->raise();
}

QLineEdit *AccountFormScreen::addField(const QString &placeholder, int row, int width, bool secret)
{
    // Taken before the field is appended: with two fields in the list the next gets tag 3, which
    // fieldWithTag() finds at index 2.
    const int tag = int(m_fields.size()) + 1;
    const int rowWidth = width > 0 ? width : screenWidth() - 2 * FieldLeft;
    auto *background = new registerviews::StretchImageView(FieldPicture, 50, 15, m_panel);
    // The offset keeps the two tags apart: field 3 has tag 3 and its background 903.
    ui::setTag(background, kFormBackgroundTagBase + tag);
    background->setGeometry(FieldLeft, rowTop(row), rowWidth, FieldHeight);
    QLineEdit *field = registerviews::makeField(m_panel, placeholder);
    // The text is inset by 12 on both sides of the background. On a screen 320 wide a whole row is
    // 280, so the field starts at 32 and is 256 wide.
    field->setGeometry(FieldLeft + 12, rowTop(row), rowWidth - 24, FieldHeight);
    ui::setTag(field, tag);
    if (secret) {
        field->setEchoMode(QLineEdit::Password);
        field->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    }
    // The filter is how focus entering the field reaches textFieldDidBeginEditing().
    field->installEventFilter(this);
    if (m_toolBar)
        ui::SoftKeyboard::shared().setInputAccessoryView(field, m_toolBar);
    connect(field, &QLineEdit::returnPressed, this, [this, field] { textFieldShouldReturn(field); });
    m_fields.append(field);
    return field;
}

void AccountFormScreen::makeToolBar()
{
    // The field count is handed to the bar once, here, so a field added later would not be in it.
    m_toolBar = new TextFieldToolBar(this, quint64(m_fields.size()), this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setAutoFillBackground(true);
    QPalette barPalette = m_toolBar->palette();
    barPalette.setColor(QPalette::Window, ui::colors::tabBarBackground);
    m_toolBar->setPalette(barPalette);
    m_toolBar->hide();
    // The bar stands on top of the keyboard while any of the fields has it.
    for (QLineEdit *field : std::as_const(m_fields))
        ui::SoftKeyboard::shared().setInputAccessoryView(field, m_toolBar);
}

QPushButton *AccountFormScreen::addCodeButton(int row)
{
    // The button takes its colours from its palette: the checker sets the title colour.
    auto *button = new QPushButton(RAJudgement::RestTitle, m_panel);
    button->setGeometry(screenWidth() - FieldLeft - kFormCodeButtonWidth, rowTop(row), kFormCodeButtonWidth, FieldHeight);
    button->setFlat(true);
    button->setAutoFillBackground(true);
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, ui::colors::actionBlue);
    // Setting a colour without a group fills every group, so the disabled colour has to come after
    // the general one or it would be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::Button, ui::colors::textSubdued);
    palette.setColor(QPalette::ButtonText, RAJudgement::restTitleColor());
    button->setPalette(palette);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

int AccountFormScreen::codeFieldWidth() const
{
    // The 8 is the gap before the code button. On a width of 320 the field gets 168 and ends at
    // 188, and the button starts at 196.
    return screenWidth() - 2 * FieldLeft - kFormCodeButtonWidth - 8;
}

QPushButton *AccountFormScreen::addActionButton(const QString &title, int row)
{
    QPushButton *button = registerviews::makeActionButton(m_panel, title);
    button->setGeometry(FieldLeft, rowTop(row) + 10, screenWidth() - 2 * FieldLeft, FieldHeight);
    return button;
}

SentCodeNote *AccountFormScreen::addSentCodeNote(QLineEdit *codeField, int buttonRow)
{
    // Between the field row above (its bottom 12 above the row's top) and the button (10 below).
    constexpr int kGapAbove = FieldStep - FieldHeight;
    // The note fits between the row above and the button with one pixel free on either side. For
    // button row 2 the field above ends at 124, the note covers 125 to 145, and the button begins
    // at 146.
    return SentCodeNote::create(m_panel, QRect(FieldLeft, rowTop(buttonRow) - kGapAbove + 1, screenWidth() - 2 * FieldLeft, 20),
                                codeField);
}

QLineEdit *AccountFormScreen::fieldWithTag(int tag) const
{
    // Tag 0 and tags past the last field give null, so callers stepping beyond either end must
    // check the result.
    return tag >= 1 && tag <= m_fields.size() ? m_fields.at(tag - 1) : nullptr;
}

QWidget *AccountFormScreen::textFieldsView()
{
    return m_panel;
}

bool AccountFormScreen::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (field && m_fields.contains(field)) {
        if (event->type() == QEvent::FocusIn)
            textFieldDidBeginEditing(field);
    }
    // The focus event is only observed and still goes on, since the line edit needs it to start
    // editing.
    return QMXBaseViewController::eventFilter(watched, event);
}

void AccountFormScreen::mousePressEvent(QMouseEvent *event)
{
    // Only presses that no child widget accepted arrive here, so a tap inside a field or on a
    // button does not end the editing this way.
    backgroundTouch();
    QMXBaseViewController::mousePressEvent(event);
}

void AccountFormScreen::textFieldDidBeginEditing(QLineEdit *field)
{
    const int tag = ui::tag(field);
    TFAnimateView(quint64(tag));
    if (m_toolBar)
        m_toolBar->checkBarButton(tag);
}

void AccountFormScreen::movePanelTo(const QRect &target, double seconds)
{
    // A panel already at its target starts no animation, which makes repeated calls harmless.
    if (!m_panel || ui::frame(m_panel) == target)
        return;
    ui::animate(seconds, [this, target] { ui::setFrame(m_panel, target); });
}

void AccountFormScreen::TFAnimateView(quint64 tag)
{
    const int top = panelTopForTag(int(tag));
    if (top == -1 || !m_panel)
        return;
    // Only the top changes; x, width and height are carried over from the current frame.
    const QRect current = ui::frame(m_panel);
    movePanelTo(QRect(current.x(), top, current.width(), current.height()), RaiseSeconds);
}

void AccountFormScreen::TFDonePressed()
{
    // Should losing the focus lead back here through the handler set in the constructor, that
    // inner call finds no focused field and goes no deeper.
    for (QLineEdit *field : std::as_const(m_fields))
        if (field->hasFocus())
            field->clearFocus();
    if (m_toolBar)
        m_toolBar->hide();
    if (m_panel)
        movePanelTo(QRect(0, PanelBase, ui::frame(m_panel).width(), screenHeight() - 64), LowerSeconds);
}

void AccountFormScreen::backgroundTouch()
{
    TFDonePressed();
}

void AccountFormScreen::goBackLater(int ms)
{
    // With this screen as the timer's context, the call is dropped if the screen is destroyed
    // during the wait.
    QTimer::singleShot(ms, this, [this] {
        ui::NavigationController *navigation = mainNavigation();
        // The user may have left by hand in the meantime, and going back then would act on a stack
        // that has already changed.
        if (navigation && navigation->topViewController() == this)
            goBack();
    });
}
