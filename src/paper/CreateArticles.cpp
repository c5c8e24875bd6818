/*
 * Collects an article in a form, previews it and sends it when the preview's right button is
 * tapped. Each appearance requests the user's papers again; the reply fills m_paperArray, and
 * m_selectedIndex points into it for the picker, the preview and the request. submitButtonClicked
 * checks the fields before the preview opens, while submitData checks only the index and
 * m_bReqFinished, which is false while an article is being sent. A published article leaves its
 * paper under NewspaperDict before the screen goes back.
 */
#include "paper/CreateArticles.h"

#include "core/QMXCache.h"

#include "core/CommonUtil.h"
#include "core/QMXUser.h"
#include "core/RootController.h"
#include "core/Session.h"
#include "core/VeDateUtil.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "paper/CreateNewspapers.h"
#include "paper/NPMJsonParser.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/PickerSheet.h"
#include "platform/ScrollView.h"
#include "platform/SoftKeyboard.h"
#include "text/HPGrowingTextView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Together these give the same cut as ArticleTexts::favoriteExcerpt: 51 characters pass whole, 52
// come down to 50.
constexpr int kShareCut = 50;
constexpr int kShareWhole = 51;

// One argument fills both places of %4. The checked rule replaces the colours only, so the rounded
// border of the first rule stays.
QString switchStyle()
{
    return QStringLiteral("QPushButton{border-radius:14px;border:1px solid %1;background:%2;color:%3;}"
                          "QPushButton:checked{background:%4;border-color:%4;color:white;}")
        .arg(ui::colors::css(ui::colors::separator), ui::colors::css(ui::colors::white),
             ui::colors::css(ui::colors::textSecondary), ui::colors::css(ui::colors::actionBlue));
}

} // namespace

CreateArticles::CreateArticles() = default;

CreateArticles::~CreateArticles()
{
    m_textView->resignFirstResponder();
}

QString CreateArticles::shareContent(const QString &text)
{
    // Cutting comes first, so in a long text only a break within the first 50 characters counts.
    // "abc\ndef" has its break at 3 and gives "ab...". The quotes are swapped one for one and
    // leave the length alone.
    QString content = text;
    if (content.size() > kShareWhole)
        content = content.left(kShareCut);
    const qsizetype k = content.indexOf(QLatin1Char('\n'));
    // The character just before the break goes too; a text that begins with a break keeps nothing.
    if (k >= 0)
        content = content.left(qMax<qsizetype>(0, k - 1));
    return CreateNewspapers::replaceQuotes(content) + QStringLiteral("...");
}

void CreateArticles::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    buildForm({TitleText, QStringLiteral("标题:"), QStringLiteral("报纸:"), QStringLiteral("内容:"), PlaceholderText,
               QStringLiteral("预 览"), -1});
    m_nameField->setPlaceholderText(QStringLiteral("不超过16个字"));
    QWidget *content = m_scrollView->contentView();
    auto *headline = new QLabel(QStringLiteral("设为头条:"), content);
    headline->setFont(ui::systemFont(15));
    headline->setGeometry(10, 280, 100, 30);
    m_switchView = new QPushButton(QStringLiteral("头条"), content);
    m_switchView->setObjectName(QStringLiteral("switchView"));
    m_switchView->setCheckable(true);
    m_switchView->setFont(ui::systemFont(13));
    m_switchView->setStyleSheet(switchStyle());
    m_switchView->setGeometry(110, 281, 60, 28);
    m_shareCheckboxView = new QPushButton(content);
    m_shareCheckboxView->setObjectName(QStringLiteral("shareCheckboxView"));
    m_shareCheckboxView->setFlat(true);
    m_shareCheckboxView->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    m_shareCheckboxView->setGeometry(10, 318, 220, 30);
    m_shareCheckboxIV = new QLabel(m_shareCheckboxView);
    m_shareCheckboxIV->setObjectName(QStringLiteral("shareCheckboxIV"));
    m_shareCheckboxIV->setGeometry(0, 4, 22, 22);
    m_shareCheckboxIV->setScaledContents(true);
    // The picture and the caption lie on top of the button; letting the mouse through makes the
    // whole 220 by 30 area one key.
    m_shareCheckboxIV->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *shareText = new QLabel(QStringLiteral("同时分享到股友广场"), m_shareCheckboxView);
    shareText->setFont(ui::systemFont(15));
    shareText->setGeometry(30, 0, 190, 30);
    shareText->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_shareCheckboxView, &QPushButton::clicked, this, [this] { shareCheckboxButtonClicked(); });
    // The headline row ends at 310 and the share row at 348, so the button moves below both and
    // ends at 402, inside the 480 points of content.
    m_submitBtn->setGeometry(10, 362, 300, 40);
    m_scrollView->setContentSize(QSizeF(ui::metrics::screenWidth, 480));

    m_bShareTalkie = false;
    m_shareCheckboxIV->setPixmap(platform::Bundle::image(UnselectedPicture));
    const QVariant id = getValueFromModelDictionary(NewspaperDict, QStringLiteral("paperId"));
    // The id is taken out as it is read, so a composer opened later without a paper does not pick
    // up this one.
    if (id.isValid()) {
        m_paperId = id.toString();
        removeParamFromModelDictionary(NewspaperDict, QStringLiteral("paperId"));
    }
}

void CreateArticles::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    m_bReqFinished = true;
    // The coming list may hold other papers in another order, so the old index can't be kept.
    // Until the reply arrives or the user picks a row, submitButtonClicked finds -1 and asks for a
    // paper.
    m_selectedIndex = -1;
    m_papersAnswered = false;
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqMyPaperList(
        this, Session::current().userId(), [this](const QVariant &reply) { reqMyPaperListFinished(reply); },
        [this](const QMXHttpError &) { reqSubmitDataFailed(); });
    // The list request shares its failure path with publishing, including the toast.
    if (!sent)
        reqSubmitDataFailed();
    m_scrollView->setContentOffset(QPointF(0, 0), true);
}

void CreateArticles::reqMyPaperListFinished(const QVariant &reply)
{
    m_bReqFinished = true;
    m_papersAnswered = true;
    QList<MyPaperListItem> papers;
    NPMJsonParser().parseMyPaperList(reply, papers);
    // Each reply is the whole list: appending would show every paper again on each appearance.
    m_paperArray = papers;
    QStringList names;
    // Looks for the paper the screen was opened for; the first match wins and an empty m_paperId
    // matches nothing. With papers 7, 9 and 12, the id 9 gives index 1 and fills the field, while
    // the id 5 gives index 0 and leaves the field alone.
    int found = -1;
    for (int i = 0; i < m_paperArray.size(); ++i) {
        names << m_paperArray.at(i).paperName;
        if (found < 0 && !m_paperId.isEmpty() && m_paperArray.at(i).paperId == m_paperId)
            found = i;
    }
    // Without the paper asked for, the first is chosen but the field waits for the user.
    m_selectedIndex = qMax(found, 0);
    if (found >= 0)
        m_chooserField->setText(m_paperArray.at(found).paperName);
    m_picker.picker->setItems(names);
    // An empty list has no row to select, although m_selectedIndex is 0 by now.
    if (!names.isEmpty())
        m_picker.picker->setCurrentIndex(int(m_selectedIndex));
}

int CreateArticles::keyboardOffset(const QWidget *responder) const
{
    if (responder == m_nameField)
        return TitleOffset;
    return responder == m_textView ? TextOffset : -1;
}

// Turning the picker moves only the index; the name reaches the field in toolbarSure. With a
// single paper the row is ignored.
void CreateArticles::pickerViewDidSelectRow(int row)
{
    m_selectedIndex = m_paperArray.size() == 1 ? 0 : row;
}

void CreateArticles::toolbarSure()
{
    ui::SoftKeyboard::shared().resignFirstResponder(m_chooserField);
    // Confirming without having turned the picker takes the first paper. The range test below is
    // still needed, because 0 is no valid index in an empty list.
    if (m_paperArray.size() == 1 || m_selectedIndex == -1)
        m_selectedIndex = 0;
    if (m_selectedIndex >= 0 && m_selectedIndex < m_paperArray.size())
        m_chooserField->setText(m_paperArray.at(int(m_selectedIndex)).paperName);
}

void CreateArticles::shareCheckboxButtonClicked()
{
    m_bShareTalkie = !m_bShareTalkie;
    m_shareCheckboxIV->setPixmap(platform::Bundle::image(m_bShareTalkie ? SelectedPicture : UnselectedPicture));
}

void CreateArticles::submitButtonClicked()
{
    resignAll();
    const QString title = m_nameField->text();
    const QString text = m_textView->text();
    // An empty reply leaves the index at 0, so the index alone does not tell whether there is a
    // paper. The checks stop at the first failure, which keeps it to one toast for each tap.
    if (m_selectedIndex < 0 || m_paperArray.isEmpty()) {
        showToast(ChoosePaperText);
        return;
    }
    if (title.isEmpty()) {
        showToast(TitleMissingText);
        return;
    }
    // size() counts UTF-16 units, so a character outside the basic plane, such as many emoji,
    // takes two of the 16.
    if (title.size() > MaxTitleLength) {
        showToast(TitleTooLongText);
        return;
    }
    // The placeholder counts as nothing written, even when it is the view's actual text.
    if (text.isEmpty() || text == PlaceholderText) {
        showToast(FillInText);
        return;
    }
    // One preview serves repeated taps. The QPointer turns null if the preview is destroyed, and
    // the next tap then builds a new one.
    if (!m_previewCtrl) {
        m_previewCtrl = new ArticlePreviewController(this);
        m_previewCtrl->setArticleReviewDelegate(this);
    }
    ArticleInfo info;
    info.articleContent = text;
    info.articleTitle = title;
    info.paperName = m_chooserField->text();
    const std::shared_ptr<QMXUser> me = Session::current().user();
    info.userName = me ? me->name : QString();
    info.articleCreateTime = VeDateUtil::getStringDateToMMDDHHMM(VeDateUtil::getNowTime());
    // The index is known not to be negative here, but it has not been compared with the size yet.
    info.headurl = m_selectedIndex < m_paperArray.size() ? m_paperArray.at(int(m_selectedIndex)).headurl : QString();
    m_previewCtrl->setArticleInfo(info);
    m_previewCtrl->presentWithSuperview(this);
}

void CreateArticles::ArticleReviewLeftButtonClicked(QPushButton *)
{
    if (m_previewCtrl)
        m_previewCtrl->removeFromSuperviewWithAnimation();
}

// What goes out is read from the form's fields again by submitData, not from the ArticleInfo that
// the preview was given.
void CreateArticles::ArticleReviewRightButtonClicked(QPushButton *)
{
    submitData();
    if (m_previewCtrl)
        m_previewCtrl->removeFromSuperviewWithAnimation();
}

void CreateArticles::submitData()
{
    // Returns without a toast: a second tap during a request sends nothing, and the index is
    // checked because at() needs a valid one.
    if (!m_bReqFinished || m_selectedIndex < 0 || m_selectedIndex >= m_paperArray.size())
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    // One copy serves both the request and the share card, so the card carries the text that was
    // sent even if the field changes meanwhile.
    const QString text = m_textView->text();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqArticleCreate(
        this, m_paperArray.at(int(m_selectedIndex)).paperId, CreateNewspapers::replaceQuotes(m_nameField->text()),
        CreateNewspapers::replaceQuotes(text), QString::number(m_switchView->isChecked() ? 1 : 0), QStringLiteral("0"),
        [this, text](const QVariant &reply) {
            // The card goes before reqSubmitDataFinished, because that call goes back while
            // shareCard still has to run on this screen. The box is read now, when the reply is
            // in, and not when the request left.
            if (NPMJsonParser().parseNewsPaperIsOk(reply) && m_bShareTalkie)
                shareCard(reply, text);
            reqSubmitDataFinished(reply);
        },
        [this](const QMXHttpError &) { reqSubmitDataFailed(); });
    // A null result is treated as a failure. If m_bReqFinished stayed false, later calls of
    // submitData would return at once.
    if (!sent)
        reqSubmitDataFailed();
}

void CreateArticles::reqSubmitDataFinished(const QVariant &reply)
{
    dismissProgress();
    // Released before the reply is judged, so after a refusal the form stays open and can be sent
    // again.
    m_bReqFinished = true;
    if (!NPMJsonParser().parseNewsPaperIsOk(reply)) {
        showToast(FailedText);
        return;
    }
    showToast(DoneText);
    putValueToParamDictionary(NewspaperDict, QVariant::fromValue(m_paperArray.at(int(m_selectedIndex))),
                              QStringLiteral("MyPaperListItem"));
    goBack();
}

// Ends both the list request and the publishing request, which is why it also marks the papers as
// answered: a failed list counts as an answer too.
void CreateArticles::reqSubmitDataFailed()
{
    dismissProgress();
    m_bReqFinished = true;
    m_papersAnswered = true;
    showToast(FailedText);
}

// Builds the card from the reply to the published article, since the ids come from there, while
// the excerpt comes from the text that was sent. Both callbacks are empty and capture nothing: the
// outcome of the share is not reported and does not affect the article.
void CreateArticles::shareCard(const QVariant &reply, const QString &text)
{
    const QVariantMap map = reply.toMap();
    // Absent and null values both become an empty text here, so the four keys below are present in
    // the parameters even when the reply lacks them.
    const auto field = [&map](const char *key) {
        const QVariant v = map.value(QLatin1String(key));
        return v.isValid() && !v.isNull() ? QMXBaseParserJson::stringParser(map, QLatin1String(key)) : QString();
    };
    QVariantMap params;
    for (const char *key : {"paperRelArticleId", "paperId", "articleId", "articleTitle"})
        params.insert(QLatin1String(key), field(key));
    // Owned by the root controller: going back frees the composer, and the card must still go.
    NetWorkManage::shareSingleNetWork()->talkieAddTalkiePlazaShare(
        getRootController(), Session::current().userId(), ShareSay, QStringLiteral("paper"),
        CreateNewspapers::replaceQuotes(field("articleTitle")), shareContent(text), CommonUtil::jsonToString(params),
        QStringLiteral("com.pellum"), QStringLiteral("com.pellum.paper.ArticleContentActivity"),
        QStringLiteral("ArticleController"), [](const QVariant &) {}, [](const QMXHttpError &) {});
}
