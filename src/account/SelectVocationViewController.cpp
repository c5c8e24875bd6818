/*
 * Keeps the profession text in one place, the text field, and lets both the list and the user edit
 * it there. viewDidLoad() builds the views, fills the field and ticks the list from it; from then
 * on the list reads and writes the field through SVGetTextFieldText() and SVSetTextFieldText().
 * surePressed() checks that text and puts it into the working copy, while gobackPressed() drops
 * it. Keyboard notifications move the text bar, and textFieldEndEdit() is the shared way to close
 * the keyboard before the text is replaced, confirmed or left.
 */
#include "account/SelectVocationViewController.h"

#include "account/MyHomeModel.h"
#include "account/ProfileColors.h"
#include "account/ProfileTitleBar.h"
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/NotificationCenter.h"
#include "platform/Palette.h"
#include "platform/SoftKeyboard.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

SelectVocationViewController::SelectVocationViewController(QWidget *parent) : QMXBaseViewController(parent) {}

SelectVocationViewController::~SelectVocationViewController()
{
    // The observers capture this object, so they have to go before it does.
    observeKeyboard(false);
    // The list is a child widget and is destroyed only by the base class, after this class's part
    // is gone. Without the reset it would hold a delegate that no longer exists.
    if (m_vocationTableView)
        m_vocationTableView->setSvDelegate(nullptr);
}

int SelectVocationViewController::textBarRestY() const
{
    // A height of 0 would put the bar at -50, so the main screen's height stands in. With a height
    // of 568 the bar rests at 518.
    const int h = height() > 0 ? height() : ui::Window::mainScreenBounds().height();
    return h - TextBarHeight;
}

void SelectVocationViewController::viewDidLoad()
{
    const int w = ui::metrics::screenWidth;
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, profilecolors::listBackground);
    setPalette(pal);

    const ProfileTitleBar bar = ProfileTitleBar::create(this, QStringLiteral("职业"), QStringLiteral("确定"),
                                                        QStringLiteral("sureButton"));
    connect(bar.back, &QPushButton::clicked, this, &SelectVocationViewController::gobackPressed);
    QPushButton *sure = bar.right;
    connect(sure, &QPushButton::clicked, this, &SelectVocationViewController::surePressed);

    const int restY = textBarRestY();
    m_vocationTableView = new SelectVocationTableView(this);
    m_vocationTableView->setObjectName(QStringLiteral("vocationTableView"));
    // The list ends exactly where the resting bar begins. It keeps this size while the keyboard
    // shows, so the raised bar then lies over its lower rows.
    m_vocationTableView->setGeometry(0, ui::metrics::titleBarHeight, w, restY - ui::metrics::titleBarHeight);

    m_textBackgroundView = new QWidget(this);
    m_textBackgroundView->setObjectName(QStringLiteral("textBackgroundView"));
    m_textBackgroundView->setAutoFillBackground(true);
    QPalette barPal = m_textBackgroundView->palette();
    barPal.setColor(QPalette::Window, ui::colors::panelBackground);
    m_textBackgroundView->setPalette(barPal);
    m_textBackgroundView->setGeometry(0, restY, w, TextBarHeight);
    m_textField = new QLineEdit(m_textBackgroundView);
    m_textField->setObjectName(QStringLiteral("textField"));
    m_textField->setFont(ui::systemFont(15));
    m_textField->setPlaceholderText(QStringLiteral("勾选或输入您的职业"));
    m_textField->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: 1px solid %1; border-radius: 5px;"
                                              " padding: 0 6px; color: %2; }")
                                   .arg(profilecolors::separator.name(), profilecolors::titleText.name()));
    m_textField->setGeometry(10, 8, w - 20, TextBarHeight - 16);
    connect(m_textField, &QLineEdit::returnPressed, this, &SelectVocationViewController::textFieldEndEdit);
    // Focus reaches the field directly, so the screen has to filter the field's events to learn
    // when to bring up the keyboard.
    m_textField->installEventFilter(this);

    QMXBaseViewController::viewDidLoad();
    observeKeyboard(true);
    m_user = myhome::workingCopy();
    // Opened without the profile editor's working copy, the picker starts from the signed-in
    // user's own profession, so that what he chose before shows ticked.
    const QMXUser *me = user();
    m_textField->setText(m_user ? m_user->profession : (me ? me->profession : QString()));
    m_vocationTableView->setSvDelegate(this);
    // Needs the field's text in place first, as the ticks are derived from it: "A;B;" ticks A and
    // B.
    m_vocationTableView->checkIfSelected(m_textField->text());
}

void SelectVocationViewController::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    textFieldEndEdit();
}

void SelectVocationViewController::observeKeyboard(bool on)
{
    auto &center = platform::NotificationCenter::defaultCenter();
    // The flag makes repeated calls harmless: a second "on" would otherwise register the handlers
    // twice and start two animations for one notification.
    if (!on) {
        if (m_observing)
            center.removeObserver(this);
        m_observing = false;
        return;
    }
    if (m_observing)
        return;
    m_observing = true;
    center.addObserver(this, ui::SoftKeyboard::WillShowNotification, [this](const platform::Notification &n) {
        keyboardWillShow(n.userInfo.value(ui::SoftKeyboard::FrameEndUserInfoKey).toRect(),
                         n.userInfo.value(ui::SoftKeyboard::AnimationDurationUserInfoKey, 0.25).toDouble());
    });
    center.addObserver(this, ui::SoftKeyboard::WillHideNotification, [this](const platform::Notification &n) {
        keyboardWillHide(n.userInfo.value(ui::SoftKeyboard::AnimationDurationUserInfoKey, 0.25).toDouble());
    });
}

void SelectVocationViewController::keyboardWillShow(const QRect &endFrameInWindow, double seconds)
{
    // The notifications are not addressed to one screen. A keyboard raised while this screen is
    // hidden must not move its bar.
    if (!m_textBackgroundView || !window() || !isVisible())
        return;
    // The keyboard's frame is in window coordinates, while the bar's parent is this screen. With
    // the keyboard's top at 300 here, the 50 high bar moves to 250 and ends where the keyboard
    // begins.
    const int keyboardTop = mapFrom(window(), endFrameInWindow.topLeft()).y();
    QRect bar = ui::frame(m_textBackgroundView);
    bar.moveTop(keyboardTop - bar.height());
    ui::animate(seconds, [this, bar] { ui::setFrame(m_textBackgroundView, bar); });
}

void SelectVocationViewController::keyboardWillHide(double seconds)
{
    if (!m_textBackgroundView)
        return;
    QRect bar = ui::frame(m_textBackgroundView);
    // The rest position is worked out anew, so a change of the screen's height since the keyboard
    // came up is followed. There is no visibility test here: a raised bar comes down even when the
    // screen is already hidden.
    bar.moveTop(textBarRestY());
    ui::animate(seconds, [this, bar] { ui::setFrame(m_textBackgroundView, bar); });
}

void SelectVocationViewController::textFieldEndEdit()
{
    if (!m_textField)
        return;
    ui::SoftKeyboard &keyboard = ui::SoftKeyboard::shared();
    // Resigns only for this screen's own field, so a keyboard that serves another field stays up.
    if (keyboard.isFirstResponder(m_textField))
        keyboard.resignFirstResponder(m_textField);
    // Qt's focus is kept apart from the keyboard's first responder. If the field kept the focus,
    // the next tap on it would bring no FocusIn, and eventFilter() would not raise the keyboard
    // again.
    if (m_textField->hasFocus())
        m_textField->clearFocus();
}

void SelectVocationViewController::mousePressEvent(QMouseEvent *event)
{
    textFieldEndEdit();
    QMXBaseViewController::mousePressEvent(event);
}

bool SelectVocationViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textField && event->type() == QEvent::FocusIn) {
        ui::SoftKeyboard &keyboard = ui::SoftKeyboard::shared();
        // The test avoids asking twice when the field gets its focus while it already is the first
        // responder. The event is passed on afterwards, so the field still handles its focus
        // itself.
        if (!keyboard.isFirstResponder(m_textField))
            keyboard.becomeFirstResponder(m_textField);
    }
    return QMXBaseViewController::eventFilter(watched, event);
}

QString SelectVocationViewController::SVGetTextFieldText()
{
    return m_textField->text();
}

void SelectVocationViewController::SVSetTextFieldText(const QString &text)
{
    textFieldEndEdit();
    m_textField->setText(text);
}

void SelectVocationViewController::surePressed()
{
    textFieldEndEdit();
    const QString text = m_textField->text();
    // Both checks come before the write, so a refused text leaves the working copy and the screen
    // as they are. A visible length of 20 still passes, 21 does not.
    if (text.isEmpty()) {
        showToastCenter(EmptyText);
        return;
    }
    if (myhome::visibleLength(text) > MaxLength) {
        showToastCenter(TooLongText);
        return;
    }
    // Without a working copy there is no record to write to, and confirming only closes the
    // screen.
    if (m_user) {
        m_user->profession = text;
        myhome::markRefreshed();
    }
    goBack();
}

void SelectVocationViewController::gobackPressed()
{
    textFieldEndEdit();
    goBack();
}
