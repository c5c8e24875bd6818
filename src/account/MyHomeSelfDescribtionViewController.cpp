#include "account/MyHomeSelfDescribtionViewController.h"

#include "account/MyHomeModel.h"
#include "account/ProfileColors.h"
#include "account/ProfileResources.h"
#include "account/ProfileTitleBar.h"
#include "account/RegisterViews.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/SoftKeyboard.h"

#include <QPlainTextEdit>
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
