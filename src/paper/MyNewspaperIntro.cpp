/*
 * Loads and shows a paper's introduction in two requests, one after the other: the introduction
 * itself, then the titles of its articles. Each appearance runs choosePaper to settle m_paperId
 * and then reqNewspaperIntro; its success handler fills the labels and starts requestData for the
 * titles. m_bReqFinish keeps a second introduction request from starting while one is out, and
 * m_titlesAnswered tells that a load has run its course, whether or not it succeeded. The keys
 * pass the paper on to other screens through the Newspaper dictionary.
 */
#include "paper/MyNewspaperIntro.h"

#include "core/QMXCache.h"

#include "core/CommonUtil.h"
#include "core/QMXScrollView.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "paper/NPMJsonParser.h"
#include "paper/PaperParams.h"
#include "paper/PaperTitleBar.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QLabel>
#include <QPushButton>

namespace {

const QString kIntroPaperItem = QStringLiteral("MyPaperListItem");
const QString kIntroSubscribedItem = QStringLiteral("SubscribedNPListItem");
const QString kIntroPaperId = QStringLiteral("paperId");
// The row of keys ends at 120 + 30 = 150, ten short of this value.
constexpr int kIntroTextTop = 160;

// The text colour follows the picture: paper_btn_bg5 gets the subdued colour, other pictures get
// white. So the revise key is white and the two beside it are subdued.
QPushButton *introPageKey(QWidget *parent, const QString &name, const QString &text, const QString &picture, const QRect &frame)
{
    auto *key = new QPushButton(parent);
    key->setObjectName(name);
    key->setFont(ui::systemFont(14));
    key->setGeometry(frame);
    PaperTitleBar::setPictureKey(key, text, picture, picture == QLatin1String("paper_btn_bg5") ? ui::colors::textSubdued
                                                                                                : ui::colors::white);
    return key;
}

} // namespace

MyNewspaperIntro::MyNewspaperIntro() = default;

MyNewspaperIntro::~MyNewspaperIntro() = default;

void MyNewspaperIntro::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    m_bReqFinish = true;
    const PaperTitleBar bar = PaperTitleBar::createOnWall(this, ui::colors::white);
    bar.title->setText(TitleText);
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonPress(); });

    // The page starts under the title bar and gives up the bar's height, so it ends at the bottom
    // edge of the screen.
    const int top = ui::metrics::titleBarHeight;
    m_page = PaperIntroPage::create(this, QRect(0, top, ui::metrics::screenWidth, phoneRectScreen().height() - top),
                                    {QStringLiteral("paperIcon"), QStringLiteral("newspaperName"), QStringLiteral("userName"),
                                     QStringLiteral("paperCreateTime"), QStringLiteral("subscription"),
                                     QStringLiteral("briefIntrodContent"), QStringLiteral("articleListLbl")},
                                    210, kIntroTextTop);
    m_scrollView = m_page.scrollView;
    m_paperIcon = m_page.cover;
    m_newspaperName = m_page.name;
    // The indexes follow the order of the names passed to create: owner, founding time,
    // subscriptions. A change of order there has to be made here too, or setNewspaperIntro writes
    // into the wrong labels.
    m_userName = m_page.lines[0];
    m_paperCreateTime = m_page.lines[1];
    m_subscription = m_page.lines[2];
    m_briefIntrodContent = m_page.introduction;
    m_articleListLbl = m_page.titles;
    QWidget *content = m_scrollView->contentView();
    // Three keys of 92 with gaps of 12: 10 + 92 + 12 = 114, and 114 + 92 + 12 = 218.
    m_reviseBtn = introPageKey(content, QStringLiteral("reviseBtn"), QStringLiteral("修改"), QStringLiteral("paper_btn_bg2"),
                          QRect(10, 120, 92, 30));
    m_otherPaperBtn = introPageKey(content, QStringLiteral("otherPaperBtn"), QStringLiteral("其它报纸"),
                              QStringLiteral("paper_btn_bg5"), QRect(114, 120, 92, 30));
    m_participantsBtn = introPageKey(content, QStringLiteral("participantsBtn"), QStringLiteral("订阅者"),
                                QStringLiteral("paper_btn_bg5"), QRect(218, 120, 92, 30));
    connect(m_reviseBtn, &QPushButton::clicked, this, [this] { reviseBtnPress(); });
    connect(m_otherPaperBtn, &QPushButton::clicked, this, [this] { otherPaperButtonPress(); });
    connect(m_participantsBtn, &QPushButton::clicked, this, [this] { participantsButtonPress(); });
}

void MyNewspaperIntro::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    // The paper has to be settled first, since the request reads m_paperId.
    choosePaper();
    reqNewspaperIntro();
}

// A source that is present ends the search even when it yields no usable id; m_paperId then keeps
// its value and the paper shown before is loaded again. Sources further down are left in the
// dictionary untouched.
void MyNewspaperIntro::choosePaper()
{
    const QVariant message = getValueFromModelDictionary(paperparams::MsgParams, paperparams::MsgParams);
    if (message.isValid()) {
        const QVariant decoded = CommonUtil::jsonValue(message.toString());
        // The message is dropped whatever it decoded to, so it is read once and cannot override a
        // paper chosen later.
        removeModelDictionaryFromParamDictionary(paperparams::MsgParams);
        // Only a JSON object ends the search here; text that decodes to something else falls
        // through to the Newspaper model.
        if (decoded.typeId() == QMetaType::QVariantMap) {
            // A message's paper id comes as a number; numeric text is taken as well.
            if (const QString id = paperparams::paperIdOf(decoded.toMap().value(kIntroPaperId)); !id.isEmpty())
                m_paperId = id;
            return;
        }
    }
    if (const QVariant mine = getValueFromModelDictionary(NewspaperDict, kIntroPaperItem); mine.isValid()) {
        removeParamFromModelDictionary(NewspaperDict, kIntroPaperItem);
        if (mine.canConvert<MyPaperListItem>())
            m_paperId = mine.value<MyPaperListItem>().paperId;
        return;
    }
    if (const QVariant listed = getValueFromModelDictionary(NewspaperDict, kIntroSubscribedItem); listed.isValid()) {
        removeParamFromModelDictionary(NewspaperDict, kIntroSubscribedItem);
        // A value of another type converts to a null pointer, and the id then stays as it was.
        if (const auto item = listed.value<SubscribedNPListItem::Ptr>())
            m_paperId = item->paperId;
        return;
    }
    if (const QVariant id = getValueFromModelDictionary(NewspaperDict, kIntroPaperId); id.isValid()) {
        removeParamFromModelDictionary(NewspaperDict, kIntroPaperId);
        m_paperId = id.toString();
    }
}

void MyNewspaperIntro::reqNewspaperIntro()
{
    // Without an id there is nothing to ask for, and an appearance during a running introduction
    // request starts no second one.
    if (!m_bReqFinish || m_paperId.isEmpty())
        return;
    m_bReqFinish = false;
    m_titlesAnswered = false;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqMyNewspaperIntro(
        this, Session::current().userId(), m_paperId, [this](const QVariant &reply) { reqNewspaperIntroFinished(reply); },
        [this](const QMXHttpError &) { reqNewspaperIntroFailed(); });
    // With no request object the failure handler is run by hand; otherwise m_bReqFinish would stay
    // false and the guard above would turn away later appearances.
    if (!sent)
        reqNewspaperIntroFailed();
}

void MyNewspaperIntro::reqNewspaperIntroFinished(const QVariant &reply)
{
    m_bReqFinish = true;
    dismissProgress();
    m_introItem = NPMJsonParser().parseMyNewspaperIntro(reply);
    // The labels are filled before the titles are asked for, so the introduction can be read even
    // if the second request fails.
    setNewspaperIntro();
    requestData();
}

void MyNewspaperIntro::reqNewspaperIntroFailed()
{
    m_bReqFinish = true;
    // No titles will be requested after this failure, so the load counts as answered.
    m_titlesAnswered = true;
    dismissProgress();
    showToast(IntroFailedText);
}

void MyNewspaperIntro::setNewspaperIntro()
{
    m_paperIcon->showImageViewWithURL(m_introItem.headUrl, false);
    m_userName->setText(m_introItem.userName);
    m_newspaperName->setText(m_introItem.paperName);
    m_paperCreateTime->setText(m_introItem.paperCreateTime);
    m_page.showIntroduction(m_introItem.paperIntroduction);
    // A count of 12 gives "订阅量：12".
    m_subscription->setText(QStringLiteral("订阅量：%1").arg(m_introItem.subscription));
}

void MyNewspaperIntro::requestData()
{
    // The introduction's handler has just dismissed the progress display, so it is put up again
    // for the second request.
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqNewspaperGetArticleByPaperId(
        this, m_paperId, [this](const QVariant &reply) { requestArticleFinished(reply); },
        [this](const QMXHttpError &) { requestFailed(); });
    if (!sent)
        requestFailed();
}

void MyNewspaperIntro::requestArticleFinished(const QVariant &reply)
{
    dismissProgress();
    m_bReqFinish = true;
    m_titlesAnswered = true;
    QList<NPArticleListItem> articles;
    NPMJsonParser().parseArticleByPaperId(reply, articles);
    QStringList titles;
    for (const NPArticleListItem &a : std::as_const(articles))
        titles << a.articleTitle;
    // Called with an empty list as well when the reply holds no articles.
    m_page.showTitles(titles, QLatin1Char(','));
}

// Leaves m_bReqFinish alone: reqNewspaperIntroFinished set it before this request began. The
// introduction already on the page stays there.
void MyNewspaperIntro::requestFailed()
{
    dismissProgress();
    m_titlesAnswered = true;
    showToast(TitlesFailedText);
}

void MyNewspaperIntro::leftButtonPress()
{
    goBack();
}

void MyNewspaperIntro::reviseBtnPress()
{
    // MyNewspaperRevise takes this record out when it appears, fills its form from it and sends
    // its paper id back with the changes.
    putValueToParamDictionary(NewspaperDict, QVariant::fromValue(m_introItem), QStringLiteral("MyNewspaperIntroItem"));
    pageToViewControllerForName(QStringLiteral("MyNewspaperRevise"));
}

void MyNewspaperIntro::otherPaperButtonPress()
{
    // Only the paper and user ids are filled in. choosePaper reads the same key, and the record as
    // put here names the paper already shown.
    auto item = std::make_shared<SubscribedNPListItem>();
    item->paperId = m_paperId;
    item->userId = Session::current().userId();
    putValueToParamDictionary(NewspaperDict, QVariant::fromValue(item), kIntroSubscribedItem);
    pagePresentViewControllerForName(QStringLiteral("HisMoreNewspaper"));
}

void MyNewspaperIntro::participantsButtonPress()
{
    // This key is spelled with a capital P, unlike kIntroPaperId, so choosePaper does not look for
    // it.
    putValueToParamDictionary(NewspaperDict, m_paperId, QStringLiteral("PaperId"));
    pageToViewControllerForName(QStringLiteral("FindSubscriberInfo"));
}
