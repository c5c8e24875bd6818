/*
 * Builds the form that the owner's screens share and ties its inputs to the soft keyboard. A press
 * on a one-line field arrives in eventFilter, which makes the field first responder; the
 * keyboard's will-show notification then leads to keyboardWillShow, which scrolls the form. A
 * will-hide notification or a press on the background goes through keyboardWillHide, which scrolls
 * back and makes the inputs resign. buildForm has to run before any of this, since these methods
 * use the text view and the scroll view it creates. What to submit, what the picker's rows mean
 * and how far to scroll is left to the derived screen.
 */
#include "paper/PaperFormScreen.h"

#include "paper/PaperTitleBar.h"
#include "platform/Fonts.h"
#include "platform/NotificationCenter.h"
#include "platform/Palette.h"
#include "platform/PickerSheet.h"
#include "platform/ScrollView.h"
#include "platform/SoftKeyboard.h"
#include "text/HPGrowingTextView.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

QLabel *paperFormLabel(QWidget *parent, const QString &text, const QRect &frame)
{
    auto *label = new QLabel(text, parent);
    label->setFont(ui::systemFont(15));
    ui::setTextColor(label, ui::colors::textPrimary);
    label->setGeometry(frame);
    return label;
}

QLineEdit *paperFormField(QWidget *parent, const QString &name, const QRect &frame)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setFont(ui::systemFont(15));
    field->setGeometry(frame);
    return field;
}

} // namespace

PaperFormScreen::~PaperFormScreen()
{
    // Both observers capture this, so they have to go before the object does; a later keyboard
    // notification would otherwise call into a destroyed screen.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The input view has no parent, so Qt's deletion of children would not free it. The chooser
    // field that release() works through is still there, because child widgets are deleted by the
    // base destructors, after this body.
    m_picker.release();
}

void PaperFormScreen::buildForm(const Texts &texts)
{
    const PaperTitleBar bar = PaperTitleBar::createOnWall(this, ui::colors::white);
    m_backBtn = bar.back;
    m_titleBtn = bar.title;
    m_titleBtn->setText(texts.title);
    connect(m_backBtn, &QPushButton::clicked, this, [this] { leftButtonClicked(); });

    const int top = ui::metrics::titleBarHeight;
    m_scrollView = new ui::ScrollView(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    // The view takes what the title bar leaves of the screen. The frames below are in the
    // content's coordinates, so their y counts from the bar's lower edge while the form is
    // unscrolled.
    m_scrollView->setGeometry(0, top, ui::metrics::screenWidth, phoneRectScreen().height() - top);
    QWidget *content = m_scrollView->contentView();
    m_nameLabel = paperFormLabel(content, texts.name, QRect(10, 20, 80, 32));
    m_nameField = paperFormField(content, QStringLiteral("textFieldName"), QRect(90, 20, 220, 32));
    m_chooserLabel = paperFormLabel(content, texts.chooser, QRect(10, 64, 80, 32));
    m_chooserField = paperFormField(content, QStringLiteral("comboxTextField"), QRect(90, 64, 220, 32));
    // The user cannot type here, so the field's text changes only when code sets it.
    m_chooserField->setReadOnly(true);
    m_chooserField->setPlaceholderText(QStringLiteral("点此选择"));
    m_textLabel = paperFormLabel(content, texts.text, QRect(10, 108, 120, 24));
    m_countLabel = new QLabel(content);
    m_countLabel->setObjectName(QStringLiteral("countHintLbl"));
    m_countLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_countLabel->setGeometry(190, 110, 120, 20);
    const QRect textFrame(10, 136, 300, 130);
    m_textView = new HPGrowingTextView(textFrame, content);
    m_textView->setObjectName(QStringLiteral("growTextView"));
    m_textView->setMinNumberOfLines(5);
    m_textView->setMaxNumberOfLines(5);
    m_textView->setFont(ui::systemFont(15));
    m_textView->setBackgroundColor(ui::colors::white);
    m_textView->setBorderColor(ui::colors::rgbF(0.8f, 0.8f, 0.8f), 1);
    m_textView->setCornerRadius(5);
    m_textView->setFrame(textFrame);
    m_textView->setTextCountLabel(m_countLabel);
    m_textView->setMaxTextLimitCount(texts.limit);
    m_textView->setPlaceHolder(texts.placeholder);
    m_submitBtn = new QPushButton(content);
    m_submitBtn->setObjectName(QStringLiteral("submitBtn"));
    m_submitBtn->setFont(ui::systemFont(17));
    m_submitBtn->setGeometry(10, 290, 300, 40);
    PaperTitleBar::setPictureKey(m_submitBtn, texts.submit, QStringLiteral("paper_btn_bg2"), ui::colors::white);
    connect(m_submitBtn, &QPushButton::clicked, this, [this] { submit(); });
    // The send key ends at 290 + 40 = 330, so a content height of 420 leaves 90 points under it.
    m_scrollView->setContentSize(QSizeF(ui::metrics::screenWidth, 420));

    // The callbacks go through virtual methods, so a derived screen's overrides answer the bar and
    // the wheel.
    m_picker = PaperPickerInput::install(m_chooserField, this, [this] { toolbarCancel(); }, [this] { toolbarSure(); },
                                         [this](int row) { pickerViewDidSelectRow(row); });

    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::SoftKeyboard::WillShowNotification, [this](const platform::Notification &) { keyboardWillShow(); });
    center.addObserver(this, ui::SoftKeyboard::WillHideNotification, [this](const platform::Notification &) { keyboardWillHide(); });
    // The filter sees a press before the watched widget does. The text view is not watched here,
    // so eventFilter does nothing to make it first responder.
    m_chooserField->installEventFilter(this);
    m_nameField->installEventFilter(this);
    content->installEventFilter(this);
}

void PaperFormScreen::viewWillDisappear(bool animated)
{
    // The soft keyboard is one shared object, so the inputs let go of it before the screen leaves
    // the view.
    resignAll();
    QMXBaseViewController::viewWillDisappear(animated);
}

void PaperFormScreen::resignAll()
{
    ui::SoftKeyboard &keyboard = ui::SoftKeyboard::shared();
    keyboard.resignFirstResponder(m_nameField);
    keyboard.resignFirstResponder(m_chooserField);
    m_textView->resignFirstResponder();
}

void PaperFormScreen::toolbarCancel()
{
    // Only puts the picker away: the chooser's text stays as it is, and a screen that must undo a
    // choice has to override this.
    ui::SoftKeyboard::shared().resignFirstResponder(m_chooserField);
}

void PaperFormScreen::keyboardWillShow()
{
    const ui::SoftKeyboard &keyboard = ui::SoftKeyboard::shared();
    // The casts give the branches one common type, as the text view and the line edits are
    // different classes.
    const QWidget *responder = m_textView->isFirstResponder() ? static_cast<const QWidget *>(m_textView)
                               : keyboard.isFirstResponder(m_nameField) ? static_cast<const QWidget *>(m_nameField)
                               : keyboard.isFirstResponder(m_chooserField) ? static_cast<const QWidget *>(m_chooserField)
                                                                           : nullptr;
    // When none of this form's inputs is the responder, -1 leaves the form where it is. Otherwise
    // the derived screen's offset is capped at the responder's y less FieldTopMargin: for the
    // chooser at y 64 the cap is 54, so 80 becomes 54 while 30 stays 30.
    int offset = responder ? keyboardOffset(responder) : -1;
    // The form lies under the title bar: the field keeps a little room above it in sight.
    if (offset >= 0 && responder)
        offset = std::min(offset, std::max(0, responder->y() - FieldTopMargin));
    if (offset >= 0)
        m_scrollView->setContentOffset(QPointF(0, offset), true);
}

void PaperFormScreen::keyboardWillHide()
{
    // Resigning posts will-hide again: once is enough.
    if (m_hiding)
        return;
    // Raised before resignAll and lowered after it, so a nested call returns at the test above and
    // the next real hide is handled again.
    m_hiding = true;
    m_scrollView->setContentOffset(QPointF(0, 0), true);
    resignAll();
    m_hiding = false;
}

bool PaperFormScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_chooserField || watched == m_nameField) {
            ui::SoftKeyboard::shared().becomeFirstResponder(static_cast<QWidget *>(watched));
            // True ends the press here, so the chooser opens its picker without handling the mouse
            // itself. The name field gets false and still places its cursor where it was pressed.
            return watched == m_chooserField;
        }
        // Calls the hide step directly, so the form scrolls back to the top even when no keyboard
        // is up. The press itself goes on to the base class.
        if (m_scrollView && watched == m_scrollView->contentView())
            keyboardWillHide();
    }
    return QMXBaseViewController::eventFilter(watched, event);
}

void PaperFormScreen::leftButtonClicked()
{
    resignAll();
    goBack();
}
