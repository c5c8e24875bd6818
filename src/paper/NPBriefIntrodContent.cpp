#include "paper/NPBriefIntrodContent.h"

#include "core/CommonUtil.h"
#include "core/QMXCache.h"
#include "core/QMXScrollView.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "paper/NPMJsonParser.h"
#include "paper/PaperParams.h"
#include "paper/PaperTitleBar.h"
#include "paper/SubscriptionSQL.h"
#include "platform/ActionSheet.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kMsgParams = QStringLiteral("msg_params");
const QString kPaperId = QStringLiteral("paperId");

QLabel *textLabel(QWidget *parent, const QString &name, int size, const QColor &colour)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // Server texts are shown as they are, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::systemFont(size));
    ui::setTextColor(label, colour);
    return label;
}

} // namespace

NPBriefIntrodContent::NPBriefIntrodContent() = default;

NPBriefIntrodContent::~NPBriefIntrodContent() = default;

QString NPBriefIntrodContent::titlesText(const QStringList &titles)
{
    QString text;
    for (int k = 0; k < titles.size(); ++k)
        text = QStringLiteral("%1%2.%3\n").arg(text).arg(k + 1).arg(titles.at(k));
    return text;
}

QString NPBriefIntrodContent::createTimeText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const QString text = value.toString();
    return text == QLatin1String("null") ? QString() : text;
}

void NPBriefIntrodContent::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const PaperTitleBar bar = PaperTitleBar::createOnWall(this, ui::colors::white);
    bar.title->setText(QStringLiteral("报纸简介"));
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonClicked(); });

    m_scrollView = new QMXScrollView(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    const int top = ui::metrics::titleBarHeight;
    m_scrollView->setGeometry(0, top, ui::metrics::screenWidth, phoneRectScreen().height() - top);
    m_scrollView->setBackgroundColor(ui::colors::white);
    m_scrollView->setAlwaysBounceVertical(true);
    QWidget *content = m_scrollView->contentView();
    m_headImageView = new QMXImageAndDownFile(QRect(10, 12, 80, 100), content);
    m_headImageView->setObjectName(QStringLiteral("headImageView"));
    m_newspaperNameLbl = textLabel(content, QStringLiteral("newspaperNameLbl"), 18, ui::colors::textPrimary);
    m_newspaperNameLbl->setFont(ui::systemFont(18, true));
    m_newspaperNameLbl->setGeometry(100, 12, 210, 24);
    m_createtimeLbl = textLabel(content, QStringLiteral("createtimeLbl"), 13, ui::colors::textSecondary);
    m_createtimeLbl->setGeometry(100, 40, 210, 18);
    m_nameLbl = textLabel(content, QStringLiteral("nameLbl"), 13, ui::colors::textSecondary);
    m_nameLbl->setGeometry(100, 60, 210, 18);
    m_amountLbl = textLabel(content, QStringLiteral("amountLbl"), 13, ui::colors::textSecondary);
    m_amountLbl->setGeometry(100, 80, 120, 18);
    m_bookBackground = new QLabel(content);
    m_bookBackground->setObjectName(QStringLiteral("cancelBookPicture"));
    m_bookBackground->setScaledContents(true);
    m_bookBackground->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_bookBackground->setGeometry(220, 76, 90, 30);
    m_bookBackground->hide();
    m_cancelBook = new QPushButton(content);
    m_cancelBook->setObjectName(QStringLiteral("cancelBook"));
    m_cancelBook->setFont(ui::systemFont(14));
    m_cancelBook->setFlat(true);
    m_cancelBook->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}"
                                               "QPushButton:pressed{color:%2;}")
                                    .arg(ui::colors::css(ui::colors::white), ui::colors::css(ui::colors::textPressedOnDark)));
    m_cancelBook->setGeometry(220, 76, 90, 30);
    m_cancelBook->raise();
    m_cancelBook->hide();
    connect(m_cancelBook, &QPushButton::clicked, this, [this] { BookbuttonPressed(); });
    m_moreNewspaper = new QPushButton(QStringLiteral("其它报纸 ›"), content);
    m_moreNewspaper->setObjectName(QStringLiteral("moreNewspaper"));
    m_moreNewspaper->setFont(ui::systemFont(13));
    m_moreNewspaper->setFlat(true);
    m_moreNewspaper->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;text-align:left;}"
                                                  "QPushButton:pressed{color:%2;}")
                                       .arg(ui::colors::css(ui::colors::actionBlue), ui::colors::css(ui::colors::actionBluePressed)));
    m_moreNewspaper->setGeometry(100, 98, 110, 20);
    m_moreNewspaper->hide();
    connect(m_moreNewspaper, &QPushButton::clicked, this, [this] { morePaperbuttonPressed(); });
    m_briefIntrodContent = textLabel(content, QStringLiteral("briefIntrodContent"), 15, ui::colors::textSubdued);
    m_briefIntrodContent->setWordWrap(true);
    m_briefIntrodContent->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_briefIntrodContent->setGeometry(10, 126, IntroductionWidth, 0);
    m_articleListLbl = textLabel(content, QStringLiteral("articleListLbl"), 15, ui::colors::textPrimary);
    m_articleListLbl->setWordWrap(true);
    m_articleListLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_articleListLbl->setGeometry(10, 146, IntroductionWidth, 0);
}

void NPBriefIntrodContent::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    m_bReqFinished = true;
    m_isMsgtoHere = false;
    readParams();
    if (m_paperId.isEmpty())
        return;
    m_cancelBook->hide();
    m_bookBackground->hide();
    requestIntroduction();
}

void NPBriefIntrodContent::readParams()
{
    const QVariant message = getValueFromModelDictionary(kMsgParams, kMsgParams);
    if (message.isValid()) {
        const QVariant decoded = CommonUtil::jsonValue(message.toString());
        if (decoded.typeId() == QMetaType::QVariantMap)
            m_paperId = paperparams::paperIdOf(decoded.toMap().value(kPaperId));
        removeModelDictionaryFromParamDictionary(kMsgParams);
        m_isMsgtoHere = true;
    } else if (getValueFromModelDictionary(NewspaperDict, kPaperId).isValid()) {
        m_paperId = getValueFromModelDictionary(NewspaperDict, kPaperId).toString();
        removeParamFromModelDictionary(NewspaperDict, kPaperId);
    }
    if (getValueFromModelDictionary(NewspaperDict, QStringLiteral("papertoHere")).isValid()) {
        m_isMsgtoHere = true;
        removeParamFromModelDictionary(NewspaperDict, QStringLiteral("papertoHere"));
    }
}

void NPBriefIntrodContent::requestIntroduction()
{
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqNewspaperScanPaperOfOne(
        this, Session::current().userId(), m_paperId, [this](const QVariant &reply) { introductionFinished(reply); },
        [this](const QMXHttpError &) { requestFailed(); });
    if (!sent)
        requestFailed();
}

void NPBriefIntrodContent::introductionFinished(const QVariant &reply)
{
    dismissProgress();
    m_cancelBook->show();
    m_bReqFinished = true;
    m_item = NPMJsonParser().parseMyPaperIntroduction(reply);
    m_moreNewspaper->setHidden(m_item.paperId.isEmpty() || m_item.userId.isEmpty());
    setLableData();
}

void NPBriefIntrodContent::setLableData()
{
    m_headImageView->showImageViewWithURL(m_item.headurl, false);
    m_newspaperNameLbl->setText(m_item.paperName);
    m_item.paperCreateTime = createTimeText(m_item.paperCreateTime.isEmpty() ? QVariant() : QVariant(m_item.paperCreateTime));
    m_createtimeLbl->setText(QStringLiteral("创办于：%1").arg(m_item.paperCreateTime));
    m_nameLbl->setText(m_item.userName);
    m_amountLbl->setText(QStringLiteral("订阅量：%1").arg(CommonUtil::formatDateForLong(m_item.subscription)));
    m_briefIntrodContent->setText(m_item.paperIntroduction);
    const int introHeight = m_briefIntrodContent->heightForWidth(IntroductionWidth);
    m_briefIntrodContent->setGeometry(m_briefIntrodContent->x(), m_briefIntrodContent->y(), IntroductionWidth, qMax(0, introHeight));
    const QString me = Session::current().userId();
    m_cancelBook->setHidden(!m_item.userId.isEmpty() && m_item.userId == me);
    m_bookBackground->setHidden(m_cancelBook->isHidden());
    setBookButton(m_item.subscribe);
    requestTitles();
}

void NPBriefIntrodContent::setBookButton(bool subscribed)
{
    const QString picture = subscribed ? QStringLiteral("paper_btn_bg3.png") : QStringLiteral("paper_btn_bg2.png");
    m_cancelBook->setText(subscribed ? QStringLiteral("取消订阅") : QStringLiteral("订阅"));
    m_cancelBook->setProperty("imageName", picture);
    // The key's picture lies under the flat key, which draws only its title.
    m_bookBackground->setPixmap(platform::Bundle::image(picture, m_cancelBook->size()));
}

void NPBriefIntrodContent::requestTitles()
{
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqNewspaperGetArticleByPaperId(
        this, m_item.paperId, [this](const QVariant &reply) { titlesFinished(reply); },
        [this](const QMXHttpError &) { requestFailed(); });
    if (!sent)
        requestFailed();
}

void NPBriefIntrodContent::titlesFinished(const QVariant &reply)
{
    dismissProgress();
    m_bReqFinished = true;
    QList<NPArticleListItem> articles;
    NPMJsonParser().parseArticleByPaperId(reply, articles);
    QStringList titles;
    for (const NPArticleListItem &a : articles)
        titles << a.articleTitle;
    m_articleListLbl->setText(titlesText(titles));
    const int titlesHeight = titles.isEmpty() ? 0 : m_articleListLbl->heightForWidth(IntroductionWidth);
    m_articleListLbl->setGeometry(10, m_briefIntrodContent->geometry().bottom() + 1 + 20, IntroductionWidth, qMax(0, titlesHeight));
    m_scrollView->setContentSize(QSizeF(ui::metrics::screenWidth, titlesHeight + m_briefIntrodContent->height() + 200));
}

void NPBriefIntrodContent::BookbuttonPressed()
{
    if (!m_bReqFinished || m_item.paperId.isEmpty())
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    const bool unsubscribe = m_item.subscribe;
    ComponentsNetWorkManage *net = ComponentsNetWorkManage::shareSingleNetWork();
    const auto failed = [this](const QMXHttpError &) { requestFailed(); };
    const QPointer<QMXHttpRequest> sent =
        unsubscribe ? net->reqNewspaperUnSubscribePaper(this, Session::current().userId(), m_item.paperId,
                                                        [this](const QVariant &reply) { unsubscribeFinished(reply); }, failed)
                    : net->reqNewspaperSubscribePaper(this, Session::current().userId(), m_item.paperId,
                                                      [this](const QVariant &reply) { subscribeFinished(reply); }, failed);
    if (!sent)
        requestFailed();
}

void NPBriefIntrodContent::subscribeFinished(const QVariant &reply)
{
    dismissProgress();
    m_bReqFinished = true;
    if (!NPMJsonParser().parseNewsPaperIsOk(reply)) {
        showToast(SubscribeFailedText);
        return;
    }
    showToast(SubscribedText);
    putValueToParamDictionary(NewspaperDict, QStringLiteral("need"), QStringLiteral("needUpdate"));
    setBookButton(true);
    m_item.subscribe = true;
    QStringList others{ReadNowText};
    if (!m_isMsgtoHere)
        others << GoOnText;
    m_sheet = new ui::ActionSheet(QStringLiteral("成功订阅%1").arg(m_item.paperName), QStringLiteral("取消"), QString(), others, this);
    m_sheet->setClickedCallback([this](ui::ActionSheet &sheet, int index) {
        if (index != sheet.cancelButtonIndex())
            actionSheetClicked(index - sheet.firstOtherButtonIndex());
    });
    m_sheet->showInView(this);
}

void NPBriefIntrodContent::actionSheetClicked(int otherIndex)
{
    if (otherIndex == 0) {
        putValueToParamDictionary(NewspaperDict, QVariant::fromValue(std::make_shared<SubscribedNPListItem>(m_item)),
                                  QStringLiteral("SubscribedNPListItem"));
        pageToOrBackWithName(QStringLiteral("ArticleListInNewspaper"));
    } else if (otherIndex == 1 && !m_isMsgtoHere) {
        goBack();
    }
}

void NPBriefIntrodContent::unsubscribeFinished(const QVariant &reply)
{
    dismissProgress();
    m_bReqFinished = true;
    if (!NPMJsonParser().parseNewsPaperIsOk(reply) || !SubscriptionSQL().deleteSubscriptionSQL(m_item)) {
        showToast(UnsubscribeFailedText);
        return;
    }
    showToast(UnsubscribedText);
    putValueToParamDictionary(NewspaperDict, QStringLiteral("need"), QStringLiteral("needUpdate"));
    setBookButton(false);
    m_item.subscribe = false;
}

void NPBriefIntrodContent::requestFailed()
{
    dismissProgress();
    m_bReqFinished = true;
    showToast(FailedText);
}

void NPBriefIntrodContent::leftButtonClicked() { goBack(); }

void NPBriefIntrodContent::morePaperbuttonPressed()
{
    if (m_item.paperId.isEmpty())
        return;
    putValueToParamDictionary(NewspaperDict, QVariant::fromValue(std::make_shared<SubscribedNPListItem>(m_item)),
                              QStringLiteral("SubscribedNPListItem"));
    pagePresentViewControllerForName(QStringLiteral("HisMoreNewspaper"));
}
