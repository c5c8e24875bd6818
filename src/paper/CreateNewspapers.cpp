/*
 * Runs the form that creates a newspaper and marks a success with "needUpdate" under
 * NewspaperDict. A category is settled in one of two ways: a plain row fills the field in
 * toolbarSure, while a row with second levels opens another screen, and a pick held in the
 * dictionary is taken up at the next viewWillAppear. Picker rows count from 0 and category ids
 * from 1, so the id is m_selectedIndex + 1 throughout.
 */
#include "paper/CreateNewspapers.h"

#include "core/QMXCache.h"

#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "paper/NPMJsonParser.h"
#include "paper/PaperCategories.h"
#include "platform/PickerSheet.h"
#include "platform/ScrollView.h"
#include "platform/SoftKeyboard.h"
#include "text/HPGrowingTextView.h"

#include <QLineEdit>

namespace {

// A pick stays under this key across appearances. It is removed when a plain category is
// confirmed, after a success and by the left button.
const QString kFormSecondItem = QStringLiteral("NPSecondCategoryItem");

// The picker rows refined by a second-level category: 个股, 题材板块, 自定义.
bool hasSecondLevels(qint64 row)
{
    return row == paper::StockCategoryId - 1 || row == paper::PlateCategoryId - 1 || row == paper::OtherCategoryId - 1;
}

} // namespace

CreateNewspapers::CreateNewspapers() = default;

CreateNewspapers::~CreateNewspapers() = default;

// CreateArticles uses this as well. Opening and closing quotes both become the same mark, one
// character for one, so a length checked before the call still holds after it.
QString CreateNewspapers::replaceQuotes(const QString &text)
{
    QString out = text;
    return out.replace(QLatin1Char('"'), QChar(0x201C));
}

void CreateNewspapers::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    // The order of these titles carries meaning: the title in row i must belong to category id i +
    // 1, because only the row number is kept.
    m_typeArray = paper::formCategoryTitles();
    buildForm({TitleText, QStringLiteral("报纸名称:"), QStringLiteral("报纸分类:"), QStringLiteral("报纸简介:"),
               PlaceholderText, QStringLiteral("创 建"), -1});
    m_nameField->setPlaceholderText(QStringLiteral("不超过4个字"));
    m_picker.picker->setItems(m_typeArray);
}

void CreateNewspapers::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    m_bReqFinished = true;
    // Cleared first and set again only from a held pick that fits the selected row.
    m_secondCategoryId.clear();
    const QVariant held = getValueFromModelDictionary(NewspaperDict, kFormSecondItem);
    // With nothing held the conversion test fails and the field stays as it is. A pick without a
    // category id fits whichever refined row is selected; otherwise a selected row 2 would accept
    // only "3".
    if (held.canConvert<NPSecondCategoryItem>()) {
        const NPSecondCategoryItem item = held.value<NPSecondCategoryItem>();
        // A pick for a category the user has since left is not this form's any more.
        if (m_selectedIndex >= 0 && hasSecondLevels(m_selectedIndex)
            && (item.categoryId.isEmpty() || item.categoryId == QString::number(m_selectedIndex + 1))) {
            m_chooserField->setText(item.secondCategoryName);
            m_secondCategoryId = item.secondCategoryId;
        }
    }
    m_scrollView->setContentOffset(QPointF(0, 0), true);
}

int CreateNewspapers::keyboardOffset(const QWidget *responder) const
{
    if (responder == m_nameField)
        return NameOffset;
    return responder == m_textView ? IntroductionOffset : -1;
}

void CreateNewspapers::pickerViewDidSelectRow(int row)
{
    m_selectedIndex = m_typeArray.size() == 1 ? 0 : row;
}

void CreateNewspapers::toolbarSure()
{
    ui::SoftKeyboard::shared().resignFirstResponder(m_chooserField);
    // Confirming without having turned the picker takes the first category.
    if (m_typeArray.size() == 1 || m_selectedIndex == -1)
        m_selectedIndex = 0;
    if (m_selectedIndex < 0 || m_selectedIndex >= m_typeArray.size())
        return;
    if (hasSecondLevels(m_selectedIndex)) {
        // The id is stored before the next screen is presented, so it is there when that screen
        // opens. The chooser field keeps its old text until a pick comes back.
        putValueToParamDictionary(NewspaperDict, QString::number(m_selectedIndex + 1), QStringLiteral("CategoryId"));
        pagePresentViewControllerForName(QStringLiteral("CreateSecondCategory"));
        return;
    }
    m_chooserField->setText(m_typeArray.at(int(m_selectedIndex)));
    // This category has no second levels: an earlier pick does not go with it.
    m_secondCategoryId.clear();
    removeParamFromModelDictionary(NewspaperDict, kFormSecondItem);
}

void CreateNewspapers::submitData()
{
    resignAll();
    const QString name = m_nameField->text();
    const QString introduction = m_textView->text();
    if (m_selectedIndex < 0) {
        showToast(ChooseCategoryText);
        return;
    }
    if (name.isEmpty()) {
        showToast(NameMissingText);
        return;
    }
    if (name.size() > MaxNameLength) {
        showToast(NameTooLongText);
        return;
    }
    if (introduction.isEmpty() || introduction == PlaceholderText) {
        showToast(FillInText);
        return;
    }
    // Tested after the fields, so a tap during a request can still show what is missing but sends
    // nothing.
    if (!m_bReqFinished)
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    m_categoryId = m_selectedIndex + 1;
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqNewspaperCreate(
        this, Session::current().userId(), QString::number(m_categoryId), replaceQuotes(name), replaceQuotes(introduction),
        m_secondCategoryId, [this](const QVariant &reply) { reqSubmitDataFinished(reply); },
        [this](const QMXHttpError &) { reqSubmitDataFailed(); });
    // Without this a null result would leave m_bReqFinished false and block further taps.
    if (!sent)
        reqSubmitDataFailed();
}

void CreateNewspapers::reqSubmitDataFinished(const QVariant &reply)
{
    dismissProgress();
    // Released before the reply is judged, so a refused form can be corrected and sent again.
    m_bReqFinished = true;
    if (!NPMJsonParser().parseNewsPaperIsOk(reply)) {
        // Say why the server refused, so the tap does not look lost.
        const QString msg = reply.toMap().value(QStringLiteral("msg")).toString();
        showToast(msg.isEmpty() ? FailedText : msg);
        return;
    }
    showToast(DoneText);
    putValueToParamDictionary(NewspaperDict, QStringLiteral("need"), QStringLiteral("needUpdate"));
    // Dropped before going back, so the finished newspaper's pick does not reach the next form.
    removeParamFromModelDictionary(NewspaperDict, kFormSecondItem);
    goBack();
}

void CreateNewspapers::reqSubmitDataFailed()
{
    dismissProgress();
    m_bReqFinished = true;
    showToast(FailedText);
}

// The dictionary is not part of this form, so leaving without creating a newspaper has to drop the
// held pick too; a later form could take it up otherwise.
void CreateNewspapers::leftButtonClicked()
{
    removeParamFromModelDictionary(NewspaperDict, kFormSecondItem);
    PaperFormScreen::leftButtonClicked();
}
