/*
 * Lets the owner change a paper's name, category and introduction and sends the result to the
 * server. viewWillAppear fills the form from the record that the introduction page put into the
 * Newspaper dictionary; the picker changes the category, and confirmBtnPress checks the fields and
 * sends them. The record stays in m_introItem because its paper id is needed for sending, while
 * m_categoryId follows the picker. A confirmed revision marks the paper list for reloading and
 * leaves the screen.
 */
#include "paper/MyNewspaperRevise.h"

#include "core/QMXCache.h"

#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "paper/NPMJsonParser.h"
#include "paper/PaperCategories.h"
#include "platform/PickerSheet.h"
#include "platform/SoftKeyboard.h"
#include "text/HPGrowingTextView.h"

#include <QLineEdit>

MyNewspaperRevise::MyNewspaperRevise() = default;

MyNewspaperRevise::~MyNewspaperRevise() = default;

void MyNewspaperRevise::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    m_bSendFinished = true;
    m_typeArray = paper::formCategoryTitles();
    // Comes before the lines below, which use the chooser field, text view and picker.
    buildForm({TitleText, QStringLiteral("报纸名称:"), QStringLiteral("报纸类别:"), QStringLiteral("报纸简介:"),
               PlaceholderText, QStringLiteral("确 定"), MaxLength});
    m_chooserField->setObjectName(QStringLiteral("CategoryTextField"));
    m_textView->setObjectName(QStringLiteral("introductionTextView"));
    m_picker.picker->setItems(m_typeArray);
    m_picker.picker->setCurrentIndex(0);
}

void MyNewspaperRevise::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    const QVariant held = getValueFromModelDictionary(NewspaperDict, QStringLiteral("MyNewspaperIntroItem"));
    // With no record waiting, the form keeps what the user has entered.
    if (!held.isValid())
        return;
    removeParamFromModelDictionary(NewspaperDict, QStringLiteral("MyNewspaperIntroItem"));
    if (!held.canConvert<MyNewspaperIntroItem>())
        return;
    m_introItem = held.value<MyNewspaperIntroItem>();
    m_nameField->setText(m_introItem.paperName);
    m_textView->setText(m_introItem.paperIntroduction);
    m_chooserField->setText(m_introItem.categoryName);
    // Held apart from the displayed name, so a revision that leaves the category alone sends the
    // id it came with.
    m_categoryId = m_introItem.categoryId;
}

int MyNewspaperRevise::keyboardOffset(const QWidget *responder) const
{
    return responder == m_textView ? IntroductionOffset : -1;
}

void MyNewspaperRevise::pickerViewDidSelectRow(int row)
{
    m_selectedIndex = m_typeArray.size() == 1 ? 0 : row;
}

void MyNewspaperRevise::toolbarSure()
{
    ui::SoftKeyboard::shared().resignFirstResponder(m_chooserField);
    // An index of -1 means that no row was chosen; it counts as the first row, the one preselected
    // in viewDidLoad.
    if (m_typeArray.size() == 1 || m_selectedIndex == -1)
        m_selectedIndex = 0;
    if (m_selectedIndex >= 0 && m_selectedIndex < m_typeArray.size()) {
        m_chooserField->setText(m_typeArray.at(int(m_selectedIndex)));
        // Category ids count from 1 in the order of m_typeArray: row 0 gives 1, row 4 gives 5.
        // Reordering the titles would therefore change the id sent.
        m_categoryId = m_selectedIndex + 1;
    }
}

void MyNewspaperRevise::mainBtnPress()
{
    resignAll();
}

// The checks stop at the first problem, so one press shows one message, and nothing is sent until
// they all pass.
void MyNewspaperRevise::confirmBtnPress()
{
    resignAll();
    const QString introduction = m_textView->text();
    if (m_nameField->text().isEmpty()) {
        showToast(NameMissingText);
        return;
    }
    if (m_chooserField->text().isEmpty()) {
        showToast(CategoryMissingText);
        return;
    }
    // Text equal to the placeholder counts as not filled in.
    if (introduction.isEmpty() || introduction == PlaceholderText) {
        showToast(FillInText);
        return;
    }
    if (HPGrowingTextView::getTextLenthByString(introduction) > MaxLength) {
        showToast(TooLongText);
        return;
    }
    // A second press while the first is still being sent does nothing.
    if (!m_bSendFinished)
        return;
    m_bSendFinished = false;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqSendReviseMyNewspaper(
        this, m_introItem.paperId, m_nameField->text(), QString::number(m_categoryId), introduction,
        [this](const QVariant &reply) { reviseFinished(reply); }, [this](const QMXHttpError &) { reviseFailed(); });
    if (!sent)
        reviseFailed();
}

void MyNewspaperRevise::reviseFinished(const QVariant &reply)
{
    m_bSendFinished = true;
    dismissProgress();
    // A refusal leaves the form open with its entries, and the flag set above allows another try.
    if (!NPMJsonParser().parseNewsPaperIsOk(reply)) {
        showToast(FailedText);
        return;
    }
    // Put before goBack, so that MyNewspaperList finds it when it next appears and loads the
    // revised paper.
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
