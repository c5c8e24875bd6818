#include "paper/MyNewspaperRevise.h"

#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "paper/NPMJsonParser.h"
#include "paper/PaperCategories.h"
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

namespace {

QLabel *reviseLabel(QWidget *parent, const QString &text, const QRect &frame)
{
    auto *label = new QLabel(text, parent);
    label->setFont(ui::systemFont(15));
    ui::setTextColor(label, ui::colors::textPrimary);
    label->setGeometry(frame);
    return label;
}

QLineEdit *reviseField(QWidget *parent, const QString &name, const QRect &frame)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setFont(ui::systemFont(15));
    field->setGeometry(frame);
    return field;
}

} // namespace

MyNewspaperRevise::MyNewspaperRevise() = default;

MyNewspaperRevise::~MyNewspaperRevise()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    m_picker.release();
}

void MyNewspaperRevise::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    m_bSendFinished = true;
    m_typeArray = paper::formCategoryTitles();
    const PaperTitleBar bar = PaperTitleBar::createOnWall(this, ui::colors::white);
    bar.title->setText(TitleText);
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonPress(); });

    const int top = ui::metrics::titleBarHeight;
    m_scrollView = new ui::ScrollView(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setGeometry(0, top, ui::metrics::screenWidth, phoneRectScreen().height() - top);
    QWidget *content = m_scrollView->contentView();
    reviseLabel(content, QStringLiteral("报纸名称:"), QRect(10, 20, 80, 32));
    m_paperNameTextField = reviseField(content, QStringLiteral("paperNameTextField"), QRect(90, 20, 220, 32));
    reviseLabel(content, QStringLiteral("报纸类别:"), QRect(10, 64, 80, 32));
    m_categoryTextField = reviseField(content, QStringLiteral("CategoryTextField"), QRect(90, 64, 220, 32));
    m_categoryTextField->setReadOnly(true);
    m_categoryTextField->setPlaceholderText(QStringLiteral("点此选择"));
    reviseLabel(content, QStringLiteral("报纸简介:"), QRect(10, 108, 80, 24));
    m_limitWordNumLabel = new QLabel(content);
    m_limitWordNumLabel->setObjectName(QStringLiteral("limitWordNumLabel"));
    m_limitWordNumLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_limitWordNumLabel->setGeometry(190, 110, 120, 20);
    const QRect introFrame(10, 136, 300, 130);
    m_introductionTextView = new HPGrowingTextView(introFrame, content);
    m_introductionTextView->setObjectName(QStringLiteral("introductionTextView"));
    m_introductionTextView->setMinNumberOfLines(5);
    m_introductionTextView->setMaxNumberOfLines(5);
    m_introductionTextView->setFont(ui::systemFont(15));
    m_introductionTextView->setBackgroundColor(ui::colors::white);
    m_introductionTextView->setBorderColor(ui::colors::rgbF(0.8f, 0.8f, 0.8f), 1);
    m_introductionTextView->setCornerRadius(5);
    m_introductionTextView->setFrame(introFrame);
    m_introductionTextView->setTextCountLabel(m_limitWordNumLabel);
    m_introductionTextView->setMaxTextLimitCount(MaxLength);
    m_introductionTextView->setPlaceHolder(PlaceholderText);
    m_confirmBtn = new QPushButton(content);
    m_confirmBtn->setObjectName(QStringLiteral("confirmBtn"));
    m_confirmBtn->setFont(ui::systemFont(17));
    m_confirmBtn->setGeometry(10, 290, 300, 40);
    PaperTitleBar::setPictureKey(m_confirmBtn, QStringLiteral("确 定"), QStringLiteral("paper_btn_bg2"), ui::colors::white);
    connect(m_confirmBtn, &QPushButton::clicked, this, [this] { confirmBtnPress(); });
    m_scrollView->setContentSize(QSizeF(ui::metrics::screenWidth, 420));

    m_picker = PaperPickerInput::install(m_categoryTextField, this, [this] { toolbarCancel(); }, [this] { toolbarSure(); },
                                         [this](int row) { pickerViewDidSelectRow(row); });
    m_picker.picker->setItems(m_typeArray);
    m_picker.picker->setCurrentIndex(0);

    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::SoftKeyboard::WillShowNotification, [this](const platform::Notification &) { keyboardWillShow(); });
    center.addObserver(this, ui::SoftKeyboard::WillHideNotification, [this](const platform::Notification &) { keyboardWillHide(); });
    m_categoryTextField->installEventFilter(this);
    m_paperNameTextField->installEventFilter(this);
    content->installEventFilter(this);
}

void MyNewspaperRevise::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    const QVariant held = getValueFromModelDictionary(NewspaperDict, QStringLiteral("MyNewspaperIntroItem"));
    if (!held.isValid())
        return;
    removeParamFromModelDictionary(NewspaperDict, QStringLiteral("MyNewspaperIntroItem"));
    if (!held.canConvert<MyNewspaperIntroItem>())
        return;
    m_introItem = held.value<MyNewspaperIntroItem>();
    m_paperNameTextField->setText(m_introItem.paperName);
    m_introductionTextView->setText(m_introItem.paperIntroduction);
    m_categoryTextField->setText(m_introItem.categoryName);
    m_categoryId = m_introItem.categoryId;
}

void MyNewspaperRevise::viewWillDisappear(bool animated)
{
    resignAll();
    QMXBaseViewController::viewWillDisappear(animated);
}

void MyNewspaperRevise::resignAll()
{
    ui::SoftKeyboard &keyboard = ui::SoftKeyboard::shared();
    keyboard.resignFirstResponder(m_paperNameTextField);
    keyboard.resignFirstResponder(m_categoryTextField);
    m_introductionTextView->resignFirstResponder();
}

void MyNewspaperRevise::pickerViewDidSelectRow(int row)
{
    m_selectedIndex = m_typeArray.size() == 1 ? 0 : row;
}

void MyNewspaperRevise::toolbarCancel()
{
    ui::SoftKeyboard::shared().resignFirstResponder(m_categoryTextField);
}

void MyNewspaperRevise::toolbarSure()
{
    ui::SoftKeyboard::shared().resignFirstResponder(m_categoryTextField);
    if (m_typeArray.size() == 1 || m_selectedIndex == -1)
        m_selectedIndex = 0;
    if (m_selectedIndex >= 0 && m_selectedIndex < m_typeArray.size()) {
        m_categoryTextField->setText(m_typeArray.at(int(m_selectedIndex)));
        m_categoryId = m_selectedIndex + 1;
    }
}

void MyNewspaperRevise::keyboardWillShow()
{
    if (m_introductionTextView->isFirstResponder())
        m_scrollView->setContentOffset(QPointF(0, IntroductionOffset), true);
}

void MyNewspaperRevise::keyboardWillHide()
{
    // Resigning posts will-hide again: once is enough.
    if (m_hiding)
        return;
    m_hiding = true;
    m_scrollView->setContentOffset(QPointF(0, 0), true);
    resignAll();
    m_hiding = false;
}

bool MyNewspaperRevise::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_categoryTextField || watched == m_paperNameTextField) {
            ui::SoftKeyboard::shared().becomeFirstResponder(static_cast<QWidget *>(watched));
            return watched == m_categoryTextField;
        }
        if (m_scrollView && watched == m_scrollView->contentView())
            keyboardWillHide();
    }
    return QMXBaseViewController::eventFilter(watched, event);
}

void MyNewspaperRevise::mainBtnPress()
{
    resignAll();
}

void MyNewspaperRevise::leftButtonPress()
{
    resignAll();
    goBack();
}

void MyNewspaperRevise::confirmBtnPress()
{
    resignAll();
    const QString introduction = m_introductionTextView->text();
    if (m_paperNameTextField->text().isEmpty()) {
        showToast(NameMissingText);
        return;
    }
    if (m_categoryTextField->text().isEmpty()) {
        showToast(CategoryMissingText);
        return;
    }
    if (introduction.isEmpty() || introduction == PlaceholderText) {
        showToast(FillInText);
        return;
    }
    if (HPGrowingTextView::getTextLenthByString(introduction) > MaxLength) {
        showToast(TooLongText);
        return;
    }
    if (!m_bSendFinished)
        return;
    m_bSendFinished = false;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqSendReviseMyNewspaper(
        this, m_introItem.paperId, m_paperNameTextField->text(), QString::number(m_categoryId), introduction,
        [this](const QVariant &reply) { reviseFinished(reply); }, [this](const QMXHttpError &) { reviseFailed(); });
    if (!sent)
        reviseFailed();
}

void MyNewspaperRevise::reviseFinished(const QVariant &reply)
{
    m_bSendFinished = true;
    dismissProgress();
    if (!NPMJsonParser().parseNewsPaperIsOk(reply)) {
        showToast(FailedText);
        return;
    }
    putValueToParamDictionary(NewspaperDict, QStringLiteral("needUpdate"), QStringLiteral("needUpdate"));
    showToast(DoneText);
    goBack();
}

void MyNewspaperRevise::reviseFailed()
{
    m_bSendFinished = true;
    dismissProgress();
    showToast(FailedText);
}
