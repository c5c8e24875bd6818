/*
 * Shows one newspaper's introduction and lets the reader subscribe, unsubscribe, start reading or
 * look at the owner's other papers. An appearance with a paper id starts a chain: the introduction
 * reply fills m_item and the labels, and only then are the article titles asked for, by the id in
 * that reply. m_item is the shared state from there on: the direction of the key, the count and
 * the record handed to other screens come from it. m_bReqFinished gates the key: a tap clears it,
 * and the reply handlers and requestFailed set it again.
 */
#include "paper/NPBriefIntrodContent.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/QMXScrollView.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "paper/NPMJsonParser.h"
#include "paper/PaperIntroPage.h"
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

#include <algorithm>

namespace {

// Serves both as the model's name and as the key inside it, which is why readParams passes it
// twice.
const QString kMsgParams = QStringLiteral("msg_params");
const QString kPaperId = QStringLiteral("paperId");


} // namespace

NPBriefIntrodContent::NPBriefIntrodContent() = default;

NPBriefIntrodContent::~NPBriefIntrodContent() = default;

// Every entry ends in a line break, the last included: "A" and "B" with '.' give "1.A\n2.B\n". An
// empty list gives an empty text.
QString NPBriefIntrodContent::titlesText(const QStringList &titles, QChar separator)
{
    QString text;
    for (int k = 0; k < titles.size(); ++k)
        text += QString::number(k + 1) + separator + titles.at(k) + QLatin1Char('\n');
    return text;
}

QString NPBriefIntrodContent::createTimeText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const QString text = value.toString();
    // The word "null" sent as text is a valid, non-null variant, so it passes the test above and
    // needs this comparison. The match is exact: "NULL" would be shown.
    return text == QLatin1String("null") ? QString() : text;
}

// Builds the views only. The key, its picture and the link to other papers start hidden because
// they have no paper to act on until an introduction has been parsed.
void NPBriefIntrodContent::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const PaperTitleBar bar = PaperTitleBar::createOnWall(this, ui::colors::white);
    bar.title->setText(QStringLiteral("报纸简介"));
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonClicked(); });

    const int top = ui::metrics::titleBarHeight;
    m_page = PaperIntroPage::create(this, QRect(0, top, ui::metrics::screenWidth, phoneRectScreen().height() - top),
                                    {QStringLiteral("headImageView"), QStringLiteral("newspaperNameLbl"),
                                           QStringLiteral("createtimeLbl"), QStringLiteral("nameLbl"),
                                           QStringLiteral("amountLbl"), QStringLiteral("briefIntrodContent"),
                                           QStringLiteral("articleListLbl")},
                                    120, 126);
    m_scrollView = m_page.scrollView;
    m_headImageView = m_page.cover;
    m_newspaperNameLbl = m_page.name;
    // The three lines are told apart by position alone: founding time, owner, subscriber count, in
    // the order of the names given above. A change of order there must be matched here.
    m_createtimeLbl = m_page.lines[0];
    m_nameLbl = m_page.lines[1];
    m_amountLbl = m_page.lines[2];
    m_briefIntrodContent = m_page.introduction;
    m_articleListLbl = m_page.titles;
    QWidget *content = m_scrollView->contentView();
    m_bookBackground = new QLabel(content);
    m_bookBackground->setObjectName(QStringLiteral("cancelBookPicture"));
    m_bookBackground->setScaledContents(true);
    // The picture covers the same rectangle as the key, so it lets mouse events through and cannot
    // take a tap meant for the key.
    m_bookBackground->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_bookBackground->setGeometry(220, 76, 90, 30);
    m_bookBackground->hide();
    m_cancelBook = new QPushButton(content);
    m_cancelBook->setObjectName(QStringLiteral("cancelBook"));
    m_cancelBook->setFont(ui::systemFont(14));
    m_cancelBook->setFlat(true);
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
}

// Also runs on the return from another screen. If no new id is waiting, m_paperId keeps its
// earlier value and the same paper is loaded again, while m_isMsgtoHere is worked out afresh.
void NPBriefIntrodContent::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    m_bReqFinished = true;
    m_isMsgtoHere = false;
    readParams();
    if (m_paperId.isEmpty())
        return;
    // Until the new reply arrives, the key would act on the previous m_item. Only
    // introductionFinished brings it back, so it stays hidden after a failed load.
    m_cancelBook->hide();
    m_bookBackground->hide();
    requestIntroduction();
}

// A message wins over the Newspaper model: when one is present, a "paperId" waiting in that model
// is neither read nor removed. What is read is also dropped, so that the next appearance does not
// take it for new input.
void NPBriefIntrodContent::readParams()
{
    const QVariant message = getValueFromModelDictionary(kMsgParams, kMsgParams);
    if (message.isValid()) {
        const QVariant decoded = CommonUtil::jsonValue(message.toString());
        // Text that does not decode to a JSON object leaves m_paperId as it was; the message is
        // still dropped and still counts as the origin.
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
    // A null result is handled as a failure at once, which closes the progress display opened
    // above.
    if (!sent)
        requestFailed();
}

void NPBriefIntrodContent::introductionFinished(const QVariant &reply)
{
    dismissProgress();
    // Shown provisionally: setLableData, called below, hides it again on the reader's own paper.
    m_cancelBook->show();
    m_bReqFinished = true;
    m_item = NPMJsonParser().parseMyPaperIntroduction(reply);
    // Both ids must be present; without the paper's, morePaperbuttonPressed would return without
    // doing anything.
    m_moreNewspaper->setHidden(m_item.paperId.isEmpty() || m_item.userId.isEmpty());
    setLableData();
}

void NPBriefIntrodContent::setLableData()
{
    m_headImageView->showImageViewWithURL(m_item.headurl, false);
    m_newspaperNameLbl->setText(m_item.paperName);
    // The cleaned time is stored back, so the record later handed to other screens carries the
    // same text as the label.
    m_item.paperCreateTime = createTimeText(m_item.paperCreateTime.isEmpty() ? QVariant() : QVariant(m_item.paperCreateTime));
    m_createtimeLbl->setText(QStringLiteral("创办于：%1").arg(m_item.paperCreateTime));
    m_nameLbl->setText(m_item.userName);
    m_amountLbl->setText(QStringLiteral("订阅量：%1").arg(CommonUtil::formatDateForLong(m_item.subscription)));
    m_page.showIntroduction(m_item.paperIntroduction);
    const QString me = Session::current().userId();
    // An empty owner id does not count as the reader's own. Without the first test, a reply
    // lacking an owner would match a session with an empty user id and hide the key.
    m_cancelBook->setHidden(!m_item.userId.isEmpty() && m_item.userId == me);
    // isHidden reads the key's own setting, whereas isVisible would also be false while a parent
    // is not yet on screen.
    m_bookBackground->setHidden(m_cancelBook->isHidden());
    setBookButton(m_item.subscribe);
    requestTitles();
}

// Changes the look only and names the action a tap would perform, so true shows "取消订阅". The
// direction of the next tap comes from m_item.subscribe, which callers must keep in step.
void NPBriefIntrodContent::setBookButton(bool subscribed)
{
    // Subscribing is the red key with a white title; unsubscribing the light secondary key with a
    // dark grey one, which reads on it.
    const QString picture = subscribed ? QStringLiteral("paper_btn_bg5.png") : QStringLiteral("paper_btn_bg2.png");
    const QColor title = subscribed ? ui::colors::textSubdued : ui::colors::white;
    const QColor pressed = subscribed ? ui::colors::textSubdued.darker(130) : ui::colors::textPressedOnDark;
    m_cancelBook->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}"
                                               "QPushButton:pressed{color:%2;}")
                                    .arg(ui::colors::css(title), ui::colors::css(pressed)));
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
    m_page.showTitles(titles, QLatin1Char('.'));
}

void NPBriefIntrodContent::BookbuttonPressed()
{
    if (!m_bReqFinished || m_item.paperId.isEmpty())
        return;
    // Cleared before sending, because requestFailed may set it again within this call; cleared
    // afterwards, a request that did not start would leave the key dead.
    m_bReqFinished = false;
    showProgressDefaultText();
    // Read once at the tap, so the request and the handler for its reply belong to the same
    // direction.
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
    // The value comes before the key in this call: "need" is stored under "needUpdate".
    putValueToParamDictionary(NewspaperDict, QStringLiteral("need"), QStringLiteral("needUpdate"));
    setBookButton(true);
    m_item.subscribe = true;
    showSubscriberCount(reply, +1);
    QStringList others{ReadNowText};
    if (!m_isMsgtoHere)
        others << GoOnText;
    m_sheet = new ui::ActionSheet(QStringLiteral("成功订阅%1").arg(m_item.paperName), QStringLiteral("取消"), QString(), others, this);
    // The choice is mapped by its text and not its position, so the indexes hold even when
    // GoOnText was left out. Any other key does nothing.
    m_sheet->setChosenCallback([this](ui::ActionSheet &, const QString &key) {
        if (key == ReadNowText)
            actionSheetClicked(0);
        else if (key == GoOnText)
            actionSheetClicked(1);
    });
    m_sheet->showInView(this);
}

void NPBriefIntrodContent::actionSheetClicked(int otherIndex)
{
    if (otherIndex == 0) {
        // make_shared copies m_item, so later changes on this page do not reach the record handed
        // over.
        putValueToParamDictionary(NewspaperDict, QVariant::fromValue(std::make_shared<SubscribedNPListItem>(m_item)),
                                  QStringLiteral("SubscribedNPListItem"));
        pageToOrBackWithName(QStringLiteral("ArticleListInNewspaper"));
    } else if (otherIndex == 1 && !m_isMsgtoHere) {
        // The origin is tested again here, so index 1 has no effect on a page opened from a
        // message, even when called directly.
        goBack();
    }
}

void NPBriefIntrodContent::unsubscribeFinished(const QVariant &reply)
{
    dismissProgress();
    m_bReqFinished = true;
    // The order matters: the deletion runs only once the reply has been accepted, so a refusal
    // leaves the stored paper in place. Either failure returns before the key, the flag and the
    // count change.
    if (!NPMJsonParser().parseNewsPaperIsOk(reply) || !SubscriptionSQL().deleteSubscriptionSQL(m_item)) {
        showToast(UnsubscribeFailedText);
        return;
    }
    showToast(UnsubscribedText);
    putValueToParamDictionary(NewspaperDict, QStringLiteral("need"), QStringLiteral("needUpdate"));
    setBookButton(false);
    m_item.subscribe = false;
    showSubscriberCount(reply, -1);
}

// With 12 shown and no count in the reply, +1 gives 13; with 0 shown, -1 stays at 0. A count in
// the reply is used instead and the change ignored. A reply that is not a map counts as having
// none.
void NPBriefIntrodContent::showSubscriberCount(const QVariant &reply, int change)
{
    // The reader just counted shows in the count: the server's new count where it sends one, else
    // the shown one moved by the reader.
    const QVariant sent = reply.toMap().value(QStringLiteral("subscription"));
    m_item.subscription = sent.isValid() && !sent.isNull() ? QMXBaseParserJson::longlongParser(reply, QStringLiteral("subscription"))
                                                          : std::max<qint64>(0, m_item.subscription + change);
    m_amountLbl->setText(QStringLiteral("订阅量：%1").arg(CommonUtil::formatDateForLong(m_item.subscription)));
}

// The common end of all four requests. It leaves m_item untouched, so after a failed subscription
// the key still offers the same action and can be tapped again.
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
    // Hands over a copy under the same key that actionSheetClicked uses for the article list.
    putValueToParamDictionary(NewspaperDict, QVariant::fromValue(std::make_shared<SubscribedNPListItem>(m_item)),
                              QStringLiteral("SubscribedNPListItem"));
    pagePresentViewControllerForName(QStringLiteral("HisMoreNewspaper"));
}
