/*
 * Edits one text of the shared profile in a text view that carries its own hint label. viewDidLoad
 * builds the views, then fetches the working copy and fills the view from it; surePressed checks
 * the length, writes the text into that same record and sets the refresh mark, so the change
 * travels through the cache and not through a call to another screen. Both ways out go through
 * backgroundTouched, which releases the keyboard before the screen goes back.
 */
#include "account/MyHomeSelfDescribtionViewController.h"

#include "account/MyHomeModel.h"
#include "account/ProfileColors.h"
#include "account/ProfileResources.h"
#include "account/ProfileTitleBar.h"
#include "account/RegisterViews.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/SoftKeyboard.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>

MyHomeSelfDescribtionViewController::MyHomeSelfDescribtionViewController(QWidget *parent)
    : QMXBaseViewController(parent)
{
    initProfileResources();
}

MyHomeSelfDescribtionViewController::~MyHomeSelfDescribtionViewController() = default;

void MyHomeSelfDescribtionViewController::viewDidLoad()
{
    const int w = ui::metrics::screenWidth;
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, profilecolors::listBackground);
    setPalette(pal);

    const ProfileTitleBar bar = ProfileTitleBar::create(this, QStringLiteral("个性签名"), QStringLiteral("确定"),
                                                        QStringLiteral("sureButton"));
    connect(bar.back, &QPushButton::clicked, this, &MyHomeSelfDescribtionViewController::gobackPressed);
    m_sureBtn = bar.right;
    connect(m_sureBtn, &QPushButton::clicked, this, &MyHomeSelfDescribtionViewController::surePressed);

    auto *background = new registerviews::StretchImageView(QStringLiteral("qmxpublic_bg_inputTextField"), 20, 20, this);
    background->setObjectName(QStringLiteral("textBackground"));
    background->setGeometry(10, ui::metrics::titleBarHeight + 10, w - 20, 150);
    m_textView = new QPlainTextEdit(this);
    m_textView->setObjectName(QStringLiteral("textView"));
    // Inset by 6 on each side of the background picture, which leaves w - 32 by 138 for the text.
    m_textView->setGeometry(background->geometry().adjusted(6, 6, -6, -6));
    m_textView->setFont(ui::systemFont(15));
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: %1; }")
                                  .arg(profilecolors::titleText.name()));
    // The hint of the empty view, in the placeholders' grey (the view's own placeholder would take
    // its text colour at half strength) and a little right of where the caret stands, so the caret
    // does not cover its first character. It shows while the view is empty.
    m_hint = new QLabel(HintText, m_textView->viewport());
    m_hint->setObjectName(QStringLiteral("hintLabel"));
    m_hint->setFont(m_textView->font());
    m_hint->setWordWrap(true);
    // Clicks on the hint go through to the text view, so touching it still places the caret.
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui::setTextColor(m_hint, ui::colors::placeholderText);
    const int margin = int(m_textView->document()->documentMargin());
    // With Qt's default document margin of 4 the hint starts at 7 and is 11 narrower than the
    // view, so it ends one margin before the right edge.
    const int hintWidth = m_textView->width() - 2 * margin - kHintGap;
    m_hint->setGeometry(margin + kHintGap, margin, hintWidth, m_hint->heightForWidth(hintWidth));
    connect(m_textView, &QPlainTextEdit::textChanged, m_hint,
            [this] { m_hint->setVisible(m_textView->document()->isEmpty()); });

    QMXBaseViewController::viewDidLoad();
    m_user = myhome::workingCopy();
    if (m_user)
        m_textView->setPlainText(m_user->selfDescription);
    // Without a working copy no text is set and textChanged does not fire, so the hint's first
    // state is settled here.
    m_hint->setVisible(m_textView->document()->isEmpty());
    // setPlainText leaves the caret at the start; typing is to go on after the existing text.
    m_textView->moveCursor(QTextCursor::End);
    m_textView->setFocus(Qt::OtherFocusReason);
    ui::SoftKeyboard::shared().becomeFirstResponder(m_textView);
}

void MyHomeSelfDescribtionViewController::backgroundTouched()
{
    ui::SoftKeyboard &keyboard = ui::SoftKeyboard::shared();
    if (keyboard.isFirstResponder(m_textView))
        keyboard.resignFirstResponder(m_textView);
    if (m_textView->hasFocus())
        m_textView->clearFocus();
}

void MyHomeSelfDescribtionViewController::mousePressEvent(QMouseEvent *event)
{
    backgroundTouched();
    QMXBaseViewController::mousePressEvent(event);
}

void MyHomeSelfDescribtionViewController::surePressed()
{
    const QString text = m_textView->toPlainText();
    if (text.isEmpty()) {
        showToastCenter(EmptyText);
        return;
    }
    // Exactly 140 passes, and so do 140 emoji, although they take 280 UTF-16 units.
    if (myhome::visibleLength(text) > MaxLength) {
        showToastCenter(TooLongText);
        return;
    }
    backgroundTouched();
    // m_user points to the record the other profile screens share, so the assignment is all the
    // saving done here. Without a copy the screen just closes and nothing is marked.
    if (m_user) {
        m_user->selfDescription = text;
        myhome::markRefreshed();
    }
    goBack();
}

void MyHomeSelfDescribtionViewController::gobackPressed()
{
    backgroundTouched();
    goBack();
}
