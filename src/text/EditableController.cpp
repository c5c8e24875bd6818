/*
 * Builds a modal editor screen with a title bar, a five-line text box and a live count, and turns
 * a finished text into one call on its delegate. Confirming runs from the right button or from the
 * box ending its editing, and both go through rightButtonClicked. The flag m_editing links the
 * parts: it is raised when the screen appears and lowered before each way of closing, so that the
 * loss of the keyboard during closing does not confirm.
 */
#include "text/EditableController.h"

#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/Toast.h"
#include "platform/Window.h"
#include "text/HPGrowingTextView.h"

#include <QLabel>
#include <QPushButton>

namespace {

QPushButton *editableTitleButton(const QString &text, const QRect &frame, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setGeometry(frame);
    button->setFont(ui::systemFont(16));
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}"
                                         "QPushButton:pressed{color:%2;}")
                              .arg(ui::colors::css(ui::colors::textOnDark), ui::colors::css(ui::colors::textPressedOnDark)));
    return button;
}

} // namespace

EditableController::EditableController(QWidget *parent) : ui::ViewController(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::paintEditorBackground);
    setPalette(pal);
    resize(ui::metrics::screenWidth, ui::Window::mainScreenBounds().height());

    auto *bar = new QWidget(this);
    bar->setGeometry(0, 0, ui::metrics::screenWidth, ui::metrics::titleBarHeight);
    bar->setAutoFillBackground(true);
    QPalette barPal = bar->palette();
    barPal.setColor(QPalette::Window, ui::colors::paintTitleBar);
    bar->setPalette(barPal);
    const int y = ui::metrics::statusBarHeight;
    m_leftButton = editableTitleButton(QStringLiteral("取消"), QRect(0, y, 60, 44), bar);
    m_rightButton = editableTitleButton(QStringLiteral("确定"), QRect(ui::metrics::screenWidth - 60, y, 60, 44), bar);
    connect(m_leftButton, &QPushButton::clicked, this, [this] { leftButtonClicked(); });
    connect(m_rightButton, &QPushButton::clicked, this, [this] { rightButtonClicked(); });

    // A height of 116 counts as ceil((116 - 16) / 20) = 5 lines, so fromLayout returns a bordered
    // box fixed at five lines; setFont then measures those lines again for size 15.
    m_textView = HPGrowingTextView::fromLayout(QRect(10, ui::metrics::titleBarHeight + 10, 300, 116), this);
    m_textView->setFont(ui::systemFont(15));
    m_textView->setBackgroundColor(ui::colors::white);
    m_textView->setPlaceHolder(PlaceHolder);
    m_countLabel = new QLabel(this);
    placeCountLabel();
    m_countLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_countLabel->setFont(ui::systemFont(12));
    // The text view deletes its built-in count label and owns this one from here on. The limit is
    // set afterwards because it writes "0/60" into whichever label is current.
    m_textView->setTextCountLabel(m_countLabel);
    m_textView->setMaxTextLimitCount(TextLimit);
    HPGrowingTextViewDelegate hooks;
    hooks.growingTextViewDidEndEditing = [this](HPGrowingTextView *) {
        if (m_editing)
            rightButtonClicked();
    };
    // The count stays under the box as the box grows with the text.
    hooks.didChangeHeight = [this](HPGrowingTextView *, float) { placeCountLabel(); };
    m_textView->setDelegate(hooks);
}

EditableController::~EditableController() = default;

void EditableController::placeCountLabel()
{
    // Below the box, right-aligned with it: never on its border.
    const QRect box = m_textView->geometry();
    // QRect::bottom() is y + height - 1, hence the + 1: a box at y 100 with height 116 has its
    // bottom at 215, and the label starts at 220.
    m_countLabel->setGeometry(box.x(), box.bottom() + 1 + CountGap, box.width(), 20);
}

void EditableController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    m_editing = true;
}

void EditableController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    // Closing gives up the keyboard; that end of editing is no confirmation.
    m_editing = false;
    m_textView->resignFirstResponder();
}

void EditableController::leftButtonClicked()
{
    m_editing = false;
    dismissViewController(true);
}

void EditableController::rightButtonClicked()
{
    const QString text = m_textView->text();
    if (text.isEmpty() || text == PlaceHolder) {
        ui::Toast::show(this, EmptyToast, ui::Toast::Position::Center, ToastMs);
        return;
    }
    // Exactly 60 passes. Latin letters count half, rounded up: 120 of them give 60, while 121 give
    // 60.5, so 61, and are refused. A refusal leaves m_editing set and the screen open.
    if (HPGrowingTextView::getTextLenthByString(text) > TextLimit) {
        ui::Toast::show(this, TooLongToast, ui::Toast::Position::Center, ToastMs);
        return;
    }
    m_editing = false;
    if (m_delegate)
        m_delegate->editableControllerSetText(text);
    dismissViewController(true);
}
