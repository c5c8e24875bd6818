#include "account/MyHomeSelfDescribtionViewController.h"

#include "account/MyHomeModel.h"
#include "account/ProfileColors.h"
#include "account/ProfileResources.h"
#include "account/RegisterViews.h"
#include "core/QMXBaseTitleView.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/SoftKeyboard.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace {

QString signatureButtonStyle()
{
    return QStringLiteral("QPushButton { color: %1; background: transparent; border: none; }"
                          "QPushButton:pressed { color: %2; }")
        .arg(ui::colors::css(ui::colors::textOnDark), ui::colors::css(ui::colors::textPressedOnDark));
}

} // namespace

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

    auto *title = new QMXBaseTitleView(QMXBaseTitleView::DarkTag, this);
    title->setGeometry(0, 0, w, ui::metrics::titleBarHeight);
    auto *back = new QPushButton(QStringLiteral("返回"), title);
    back->setObjectName(QStringLiteral("backButton"));
    back->setGeometry(0, ui::metrics::statusBarHeight, 56, ui::metrics::navigationBarHeight);
    back->setFont(ui::systemFont(15));
    back->setStyleSheet(signatureButtonStyle());
    connect(back, &QPushButton::clicked, this, &MyHomeSelfDescribtionViewController::gobackPressed);
    auto *caption = new QLabel(QStringLiteral("个性签名"), title);
    caption->setFont(ui::systemFont(18, true));
    ui::setTextColor(caption, ui::colors::textOnDark);
    caption->setAlignment(Qt::AlignCenter);
    caption->setGeometry(70, ui::metrics::statusBarHeight, w - 140, ui::metrics::navigationBarHeight);
    m_sureBtn = new QPushButton(QStringLiteral("确定"), title);
    m_sureBtn->setObjectName(QStringLiteral("sureButton"));
    m_sureBtn->setGeometry(w - 60, ui::metrics::statusBarHeight, 56, ui::metrics::navigationBarHeight);
    m_sureBtn->setFont(ui::systemFont(15));
    m_sureBtn->setStyleSheet(signatureButtonStyle());
    connect(m_sureBtn, &QPushButton::clicked, this, &MyHomeSelfDescribtionViewController::surePressed);

    auto *background = new registerviews::StretchImageView(QStringLiteral("qmxpublic_bg_inputTextField"), 20, 20, this);
    background->setObjectName(QStringLiteral("textBackground"));
    background->setGeometry(10, ui::metrics::titleBarHeight + 10, w - 20, 150);
    m_textView = new QPlainTextEdit(this);
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setGeometry(background->geometry().adjusted(6, 6, -6, -6));
    m_textView->setFont(ui::systemFont(15));
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: %1; }")
                                  .arg(profilecolors::titleText.name()));
    m_textView->setPlaceholderText(QStringLiteral("写点什么介绍一下自己吧（140字以内）"));

    QMXBaseViewController::viewDidLoad();
    m_user = myhome::workingCopy();
    if (m_user)
        m_textView->setPlainText(m_user->selfDescription);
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
    if (myhome::visibleLength(text) > MaxLength) {
        showToastCenter(TooLongText);
        return;
    }
    backgroundTouched();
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
