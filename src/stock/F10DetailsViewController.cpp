/*
 * Shows one stock article at a time in a web page, with friends in rows below it, and steps
 * through a list of articles by the last and next keys. The article comes from a message or from
 * parameters left by the opener. showDetailsURL is the common path: it takes the article at
 * m_position, resets the state kept per article, sends the notice, asks for the friends and
 * reloads the table, whose first row brings up the page. Past the end of the list, getNextPage
 * fetches more rows and returns to showDetailsURL.
 */
#include "stock/F10DetailsViewController.h"

#include "stock/ArticleReadersCell.h"

#include "core/CommonUtil.h"
#include "core/JsonWriter.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/ShareCard.h"
#include "core/Session.h"
#include "core/UserParser.h"
#include "net/NetWorkManage.h"
#include "platform/AlertView.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "platform/UserDefaults.h"
#include "platform/View.h"
#include "platform/WebView.h"
#include "platform/Window.h"
#include "stock/StockArticleTitleBar.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXRefreshTableHeaderView.h"
#include "toolkit/ShareService.h"

#include <QLabel>
#include <QPushButton>

namespace {

// The dictionary names are shared with the code that fills or reads the parameters; changing one
// on this side alone breaks the hand-over without a compile error.
const QString kF10StockNewsModel = QStringLiteral("f10StockNews");
const QString kF10MsgParams = QStringLiteral("msg_params");
const QString kF10SinaShareModel = QStringLiteral("SinaShareDict");
const QString kF10HeaderIdentify = QStringLiteral("headerIdentify");
const QString kF10NetworkFailure = QStringLiteral("获取数据失败，网络不给力!");
// The other phone platform's package and article screen (the built-in values of the settings).
const QString kF10OtherPackage = QStringLiteral("com.qmx.quillmarsh");
const QString kF10OtherScreen = QStringLiteral("com.qmx.quillmarsh.f10.F10DetailsActivity");

QString f10KindWord(int type)
{
    // Numbers other than 1 and 2 read as news, in line with the fallback to getStockNews in
    // getNextPage.
    switch (type) {
    case 1: return QStringLiteral("公告");
    case 2: return QStringLiteral("研报");
    default: return QStringLiteral("新闻");
    }
}


// An integer from a text or a number; 0 for anything else.
int f10Integer(const QVariant &value)
{
    switch (value.metaType().id()) {
    // toInt gives 0 for a text that is not wholly an integer: " 12 " reads as 12, "12.5" as 0.
    case QMetaType::QString: return value.toString().trimmed().toInt();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: return value.toInt();
    default: return 0;
    }
}

QString f10Text(const QVariant &value)
{
    // Other types give an empty text instead of QVariant's own conversion, so a number in place of
    // a title does not turn into one.
    return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

F10DetailsViewController::F10DetailsViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    resize(ui::metrics::screenWidth, ui::Window::mainScreenBounds().height());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::f10Background);
    setPalette(pal);

    const StockArticleTitleBar bar = StockArticleTitleBar::create(this);
    m_lbTitle = bar.caption;
    connect(bar.back, &QPushButton::clicked, this, [this] { backAction(); });
    m_shareBtn = bar.addShareButton();

    const int top = ui::metrics::titleBarHeight;
    const int tableHeight = height() - top - kToolbarHeight;
    m_tvDetails = new ui::TableView(ui::TableView::Style::Plain, this);
    m_tvDetails->setObjectName(QStringLiteral("tvDetails"));
    m_tvDetails->setGeometry(0, top, ui::metrics::screenWidth, tableHeight);
    m_tvDetails->setBackgroundColor(ui::colors::f10Background);
    m_tvDetails->setSeparatorStyle(ui::TableView::SeparatorStyle::None);

    // The article: the web page fills the visible table, the friends follow below it.
    m_headerView = new QWidget;
    // Built without a parent; cellForRowAtIndexPath later moves it into the first row's cell. The
    // page and the failure label sit in it together and so move as one.
    m_headerView->resize(ui::metrics::screenWidth, tableHeight);
    m_webView = new ui::WebView(m_headerView);
    m_webView->setObjectName(QStringLiteral("webView"));
    m_webView->setGeometry(0, 0, ui::metrics::screenWidth, tableHeight);
    m_webView->hide();
    m_lbFailure = new QLabel(kF10NetworkFailure, m_headerView);
    m_lbFailure->setAlignment(Qt::AlignCenter);
    m_lbFailure->setFont(ui::systemFont(15));
    ui::setTextColor(m_lbFailure, ui::colors::f10Caption);
    m_lbFailure->setGeometry(0, tableHeight / 2 - 20, ui::metrics::screenWidth, 40);
    m_lbFailure->hide();
    connect(m_webView, &ui::WebView::didStartLoad, this, [this] { webViewDidStartLoad(); });
    connect(m_webView, &ui::WebView::didFinishLoad, this, [this] { webViewDidFinishLoad(); });
    connect(m_webView, &ui::WebView::didFailLoad, this, [this] { webViewDidFailLoad(); });

    const StockArticleToolbar toolbar = StockArticleToolbar::create(this);
    m_btnLast = toolbar.last;
    m_btnNext = toolbar.next;
    connect(m_btnLast, &QPushButton::clicked, this, [this] { lastAction(); });
    connect(m_btnNext, &QPushButton::clicked, this, [this] { nextAction(); });

    m_statusActivity = new QMXActivityIndicator(this);
    m_statusActivity->setColor(ui::colors::white);
    m_statusActivity->setGeometry(width() / 2 - 18, height() / 2 - 18, 36, 36);
    m_statusActivity->stopAnimating();
}

F10DetailsViewController::~F10DetailsViewController()
{
    // The callback of the alert captures this and the alert is attached to the window, so a
    // question still open is closed before the screen goes.
    if (m_consentAlert)
        m_consentAlert->dismissWithClickedButtonIndex(-1, false);
    // The table is a child widget and is destroyed after this body has run, when the overrides of
    // this class can no longer be called.
    m_tvDetails->setDataSource(nullptr);
    m_tvDetails->setDelegate(nullptr);
    m_webView->stop();
    // The article view lives in a cell of the table or by itself: it goes with the screen.
    delete m_headerView;
    // WBShareTouchType leaves its values in the shared dictionary; they should not outlast the
    // screen.
    removeModelDictionaryFromParamDictionary(kF10SinaShareModel);
}

QString F10DetailsViewController::withoutAsciiQuotes(const QString &text)
{
    QString result = text;
    // Opening and closing marks become the same character: a "b" c turns into a “b“ c.
    return result.replace(QLatin1Char('"'), QStringLiteral("“"));
}

QString F10DetailsViewController::sinaRelatedItem(const QString &address)
{
    QString relId;
    if (ui::WebView::isLoadableUrl(QUrl(address))) {
        relId = address;
        // Backslashes go first. For a"b this gives a\"b; in the other order the backslash added
        // before the quote would itself be doubled, and the quote would end the text early.
        relId.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    }
    // An address that cannot be loaded leaves relId empty. The member names carry no quotes, so a
    // strict JSON reader would reject this text.
    return QStringLiteral("{cType:3,content:{relType:stock,relId:\"%1\"},isFile:0}").arg(relId);
}

// ---- first load ----------------------------------------------------------------------------------------

void F10DetailsViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    // The opener's parameters are removed as they are read, so this part must run once; a second
    // pass would find nothing. The share key below is set up on each call.
    if (!m_isShow) {
        // Keeps loadWebPageIfNeeded from loading while the opener is read or a first page is under
        // way; showDetailsURL clears it when there is an article to load.
        m_webIsLoad = true;
        readOpener();
        // A negative position stands for a single article from a message, which has no neighbours
        // to step to.
        if (m_position < 0) {
            m_btnLast->hide();
            m_btnNext->hide();
        }
        m_statusActivity->raise();
        m_webView->hide();
        m_isShow = true;
        m_lbTitle->setText(QStringLiteral("%1-%2").arg(m_stockName, f10KindWord(m_type)));
        m_tvDetails->setDataSource(this);
        m_tvDetails->setDelegate(this);
        // getNextPage counts m_page up before it asks, so page 0 means that nothing was fetched
        // and the request goes out for page 1.
        if (m_detailsArray.isEmpty() && m_position == 0 && m_page == 0 && !m_fullcode.isEmpty())
            getNextPage(); // a list without rows yet: its first page
        else
            showDetailsURL();
    }
    m_shareBtn->setType(WBShareButton::ArticleMenu);
    m_shareBtn->setWbsbDelegate(this);
    m_shareBtn->setDescText(QStringLiteral("看看这篇文章吧~"));
    // Sharing lives in a library above this one; without it the key has nothing to offer.
    m_shareBtn->setVisible(ShareService::shared() != nullptr);
}

void F10DetailsViewController::readOpener()
{
    // A message takes precedence: when one is waiting, the method returns before it looks at the
    // other parameters. It is removed at once so that the next screen does not read it again.
    const QVariant message = getValueFromModelDictionary(kF10MsgParams, kF10MsgParams);
    if (message.isValid()) {
        removeParamFromModelDictionary(kF10MsgParams, kF10MsgParams);
        // Set before the message is parsed, so a message that is not a JSON object also ends
        // without last and next keys, with an empty list and the toast of showDetailsURL.
        m_position = -1;
        const QVariant json = CommonUtil::jsonValue(f10Text(message));
        if (json.metaType().id() == QMetaType::QVariantMap) {
            const StockNews news = m_newsParser.parser(json);
            m_detailsArray = {news};
            m_stockName = news.stockname;
            m_fullcode = news.fullcode;
            setStockTitle(news.title);
            m_stockUrl = news.details;
            m_type = news.f10TypeNumber;
        }
        return;
    }
    // Opened by name with the screen's own parameters (a stock and a kind): the list starts empty
    // and its first page is asked for.
    const QString own = QString::fromLatin1(metaObject()->className());
    const QVariantMap ownParams = getModelDictionary(own).toMap();
    removeModelDictionaryFromParamDictionary(own);
    // News parameters already waiting win over the screen's own. Otherwise the own ones are copied
    // under the news name, so that the reading below serves both ways of opening; page and
    // position are overwritten with "0", which leads viewDidLoad to ask for the first page when no
    // rows came along.
    if (!ownParams.isEmpty() && getModelDictionary(kF10StockNewsModel).toMap().isEmpty()) {
        QVariantMap params = ownParams;
        params.insert(QStringLiteral("page"), QStringLiteral("0"));
        params.insert(QStringLiteral("position"), QStringLiteral("0"));
        putValueToParamDictionaryModel(kF10StockNewsModel, params);
    }
    m_stockName = f10Text(getValueFromModelDictionary(kF10StockNewsModel, QStringLiteral("stockname")));
    m_fullcode = f10Text(getValueFromModelDictionary(kF10StockNewsModel, QStringLiteral("fullcode")));
    setStockTitle(f10Text(getValueFromModelDictionary(kF10StockNewsModel, QStringLiteral("title"))));
    m_stockUrl = f10Text(getValueFromModelDictionary(kF10StockNewsModel, QStringLiteral("url")));
    m_position = f10Integer(getValueFromModelDictionary(kF10StockNewsModel, QStringLiteral("position")));
    m_type = f10Integer(getValueFromModelDictionary(kF10StockNewsModel, QStringLiteral("type")));
    m_page = f10Integer(getValueFromModelDictionary(kF10StockNewsModel, QStringLiteral("page")));
    const QVariant urls = getValueFromModelDictionary(kF10StockNewsModel, QStringLiteral("urls"));
    // The rows may come as a typed list or as a variant list, whose items are finished articles or
    // maps still to be parsed. Items of other types are passed over.
    if (urls.metaType() == QMetaType::fromType<QList<StockNews>>()) {
        m_detailsArray = urls.value<QList<StockNews>>();
    } else if (urls.metaType().id() == QMetaType::QVariantList) {
        for (const QVariant &item : urls.toList()) {
            if (item.metaType() == QMetaType::fromType<StockNews>())
                m_detailsArray.append(item.value<StockNews>());
            else if (item.metaType().id() == QMetaType::QVariantMap)
                m_detailsArray.append(m_newsParser.parser(item));
        }
    }
    // Left in place, these parameters would win over the next opener's own ones in the check
    // above.
    removeModelDictionaryFromParamDictionary(kF10StockNewsModel);
    if (m_type < 0 || m_type > 2)
        m_type = 0;
}

// ---- showing an article ----------------------------------------------------------------------------------

const StockNews *F10DetailsViewController::shownArticle() const
{
    // The pointer leads into m_detailsArray and holds until that list changes, so it is fetched
    // anew where needed and not kept. Besides an empty list, a position past the end also gives
    // nullptr, which is how showDetailsURL notices that no further article came.
    if (m_detailsArray.isEmpty())
        return nullptr;
    if (m_position == -1)
        return &m_detailsArray.first();
    return m_position >= 0 && m_position < m_detailsArray.size() ? &m_detailsArray.at(m_position) : nullptr;
}

void F10DetailsViewController::showDetailsURL()
{
    // Clearing m_webIsLoad allows one page load for the new article. The other two flags hold back
    // the chat share until both the page and the friends of this article have arrived.
    m_webIsLoad = false;
    m_isLoadFriendFinish = false;
    m_isLoadWebFinish = false;
    const StockNews *news = shownArticle();
    // With five articles and a fetched page without rows, m_position is 5 and nothing is found.
    // The position stays there, so the last key leads to 4, the final article.
    if (!news) {
        showToastCenter(QStringLiteral("已是最后一篇!"));
        return;
    }
    m_brief = news->brief;
    setStockTitle(news->title);
    m_stockUrl = news->details;
    // Must be set before the two calls below: the consent callback sends it, and the friends'
    // reply is matched against it. The friends are cleared as well, so that those of the former
    // article do not stand under the new one.
    m_articleJson = createJson(*news);
    m_friendArray.clear();
    noticeWithConsent(*news, m_articleJson);
    askViewingFriends(m_articleJson);
    // The page loads when the table lays out its first row again.
    m_tvDetails->reloadData();
    // Covers a first row that is already laid out. The queued call from cellForRowAtIndexPath may
    // follow, and m_webIsLoad then stops it from loading the page twice.
    loadWebPageIfNeeded();
}

QString F10DetailsViewController::createJson(const StockNews &news) const
{
    // Friends' clients read these members in this order; the values are escaped all the same, so
    // that an address or a brief with a backslash or a line break still makes one JSON object.
    JsonWriter json;
    // m_type is passed as an int here, whereas getClist passes it as a text; the two objects also
    // differ in member names, so neither can stand in for the other.
    json.beginObject()
        .field(QStringLiteral("fullcode"), m_fullcode)
        .field(QStringLiteral("stockName"), m_stockName)
        .field(QStringLiteral("title"), withoutAsciiQuotes(news.title))
        .field(QStringLiteral("f10TypeNumber"), m_type)
        .field(QStringLiteral("urls"), news.details)
        .field(QStringLiteral("brief"), withoutAsciiQuotes(news.brief))
        .endObject();
    return json.text();
}

void F10DetailsViewController::noticeWithConsent(const StockNews &news, const QString &json)
{
    if (!Session::current().isSignedIn())
        return;
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    // The stored consent has three states: no value asks the user, true sends the notice at once,
    // false ends here without a word. Either answer is stored, so the question is not put again
    // while the value is kept.
    const QVariant consent = defaults.value(ViewingNoticeConsentKey);
    if (consent.isValid()) {
        if (platform::UserDefaults::toBoolean(consent))
            sendMsgToFriend(news, json);
        return;
    }
    if (m_consentAlert)
        return; // still asking: the answer covers the article shown then
    auto *alert = new ui::AlertView(QStringLiteral("提示"), QStringLiteral("是否让好友知道你查看了哪些文章？"),
                                    QStringLiteral("不允许"), {QStringLiteral("允许")}, window());
    alert->setClickedCallback([this](ui::AlertView &, int index) {
        m_consentAlert = nullptr; // answered: it fades out by itself
        const bool allowed = index == 1;
        platform::UserDefaults::standard().setBoolean(ViewingNoticeConsentKey, allowed);
        // The article is looked up again and not captured, because by the time of the answer the
        // user may have stepped on or a fetched page may have moved the list's elements. Refusal
        // or an empty screen sends nothing.
        if (const StockNews *shown = shownArticle(); allowed && shown)
            sendMsgToFriend(*shown, m_articleJson);
    });
    m_consentAlert = alert;
    alert->show();
}

void F10DetailsViewController::sendMsgToFriend(const StockNews &news, const QString &params)
{
    const std::shared_ptr<QMXUser> me = Session::current().user();
    if (!me)
        return;
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    // Stored names go before the built-in ones, which serve as defaults.
    const QString pkg = defaults.value(OtherPlatformPackageKey, kF10OtherPackage).toString();
    const QString cls = defaults.value(OtherPlatformScreenKey, kF10OtherScreen).toString();
    // This form of arg fills the three places in one pass, so a user name containing "%2" is kept
    // as it is and not taken for a place.
    const QString title = QStringLiteral("%1 查看了%2的%3").arg(me->name, m_stockName, f10KindWord(m_type));
    // The outcome is neither shown nor awaited.
    NetWorkManage::shareSingleNetWork()->sendMsgInfoFr(
        this, me->userId, QStringLiteral("ggd"), QString::number(m_type), QStringLiteral("0"), QStringLiteral("2"),
        me->headurl, title, news.title, pkg, cls, params, QStringLiteral("F10DetailsViewController"), nullptr, nullptr);
}

void F10DetailsViewController::askViewingFriends(const QString &json)
{
    // Without a user id nothing is asked and m_isLoadFriendFinish stays false, so the chat share
    // in WBShareTouchType does not open either.
    const QString userId = Session::current().userId();
    if (userId.isEmpty())
        return;
    // The same text asks the question and tags the reply: the callbacks hold a copy and compare it
    // with m_articleJson, which has changed if the user stepped on meanwhile.
    NetWorkManage::shareSingleNetWork()->getDoFriend(
        this, userId, json,
        [this, json](const QVariant &reply) {
            if (json == m_articleJson) // a reply for an article no longer shown is dropped
                getFriendFinish(reply);
        },
        [this, json](const QMXHttpError &) {
            if (json == m_articleJson)
                friendsFailed();
        });
}

void F10DetailsViewController::getFriendFinish(const QVariant &reply)
{
    if (!QMXBaseParserJson::parseBaseIsOk(reply)) {
        friendsFailed();
        return;
    }
    m_friendArray.clear();
    // A good reply without a list counts as no friends: the rows vanish and the friends are still
    // marked as loaded.
    const QVariant list = reply.toMap().value(QStringLiteral("do"));
    if (list.metaType().id() == QMetaType::QVariantList) {
        for (const QVariant &item : list.toList()) {
            if (item.metaType().id() != QMetaType::QVariantMap)
                continue;
            // An entry that yields no user is skipped, and the following friends move up, so the
            // cells have no gaps.
            if (std::optional<QMXUser> user = UserParser::parserMyInfoJson(item))
                m_friendArray.append(*user);
        }
    }
    m_tvDetails->reloadData();
    m_isLoadFriendFinish = true;
}

void F10DetailsViewController::friendsFailed() { httpBaseFalid(); }

QString F10DetailsViewController::getClist() const
{
    // The address goes out as "desc". The object is appended to a prefix, so the card's text as a
    // whole is not JSON and a reader has to cut the prefix off first.
    JsonWriter article;
    article.beginObject()
        .field(QStringLiteral("fullcode"), m_fullcode)
        .field(QStringLiteral("title"), m_stockTitle)
        .field(QStringLiteral("desc"), m_stockUrl)
        .field(QStringLiteral("type"), QString::number(m_type))
        .field(QStringLiteral("stockname"), m_stockName)
        .endObject();
    return ChatPickerService::textAndCardList(QStringLiteral("转篇文章给你"), QStringLiteral("[qmx_f10details]=") + article.text());
}

// ---- web page -------------------------------------------------------------------------------------------

void F10DetailsViewController::loadWebPageIfNeeded()
{
    // Reached directly from showDetailsURL and through the event loop from the first row's cell.
    // The first call that finds the row sets m_webIsLoad, and later ones return here until another
    // article is shown.
    if (m_webIsLoad || !m_isShow)
        return;
    if (!m_tvDetails->cellForRowAtIndexPath(ui::IndexPath(0, 0)))
        return; // the row is not laid out (yet)
    m_webIsLoad = true;
    m_lbFailure->hide();
    if (const StockNews *news = shownArticle())
        m_webView->loadRequest(QUrl(news->details));
}

void F10DetailsViewController::webViewDidStartLoad()
{
    // Hides the former article, which would otherwise stay readable under the new title while the
    // page loads.
    m_webView->hide();
    m_lbFailure->hide();
    m_statusActivity->raise();
    m_statusActivity->startAnimating();
}

void F10DetailsViewController::webViewDidFinishLoad()
{
    m_webView->show();
    m_statusActivity->stopAnimating();
    m_isLoadWebFinish = true;
}

void F10DetailsViewController::webViewDidFailLoad()
{
    // m_isLoadWebFinish stays false after a failure, so the chat share remains held back for this
    // article.
    m_webView->hide();
    m_statusActivity->stopAnimating();
    m_lbFailure->show();
    showToastCenter(kF10NetworkFailure);
}

// ---- keys --------------------------------------------------------------------------------------------------

void F10DetailsViewController::backAction()
{
    m_webView->stop();
    goBack();
}

void F10DetailsViewController::lastAction()
{
    // While a page is being fetched the position must not move, because nextPageFinish shows
    // whatever article m_position then points to.
    if (m_isLoad)
        return;
    m_webView->stop();
    m_statusActivity->stopAnimating();
    if (m_position > 0) {
        --m_position;
        showDetailsURL();
    }
}

void F10DetailsViewController::nextAction()
{
    if (m_isLoad)
        return;
    m_webView->stop();
    m_statusActivity->stopAnimating();
    // The position may go one past the end. With 20 articles, stepping on from 19 gives 20, which
    // is outside the list, so a page is fetched; its rows are appended from index 20, and
    // showDetailsURL finds the first of them at the unchanged position.
    ++m_position;
    if (m_position >= 0 && m_position < m_detailsArray.size())
        showDetailsURL();
    else
        getNextPage();
}

void F10DetailsViewController::getNextPage()
{
    ++m_page;
    showProgressDefaultText();
    // Set before the request goes out, so that it also covers a request that ends at once; both
    // outcomes clear it.
    m_isLoad = true;
    const QString method = m_type == 2   ? QStringLiteral("getStockReport")
                           : m_type == 1 ? QStringLiteral("getStockPlacard")
                                         : QStringLiteral("getStockNews");
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->getF10DataWithPage(
        this, m_fullcode, method, m_page, &F10DetailsViewController::nextPageFinish,
        [this](const QMXHttpError &) { nextPageFailed(); });
    // Without a request no reply would come to restore m_page and release the keys, so the failure
    // path is run by hand.
    if (!sent)
        nextPageFailed();
}

void F10DetailsViewController::nextPageFinish(const QVariant &reply)
{
    // A reply that reports an error is handled like a lost one, so its page number is given back
    // and asked for again.
    if (!QMXBaseParserJson::parseBaseIsOk(reply)) {
        nextPageFailed();
        return;
    }
    const QVariant list = reply.toMap().value(QStringLiteral("list"));
    if (list.metaType().id() == QMetaType::QVariantList) {
        for (const QVariant &item : list.toList()) {
            if (item.metaType().id() == QMetaType::QVariantMap)
                m_detailsArray.append(m_newsParser.parser(item));
        }
    }
    // Runs even when no rows were added; it then finds no article and shows the toast for the end
    // of the list. The keys are released after the new article is in place.
    showDetailsURL();
    dismissProgress();
    m_isLoad = false;
}

void F10DetailsViewController::nextPageFailed()
{
    // The page never came: the next "next" asks for it again, and the keys work meanwhile.
    m_page = std::max(0, m_page - 1);
    m_isLoad = false;
    httpBaseFalid();
}

// ---- friends ----------------------------------------------------------------------------------------------

void F10DetailsViewController::chatAction(QPushButton *key)
{
    ChatPickerService *picker = ChatPickerService::shared();
    auto *cell = qobject_cast<ui::TableViewCell *>(CommonUtil::getTableViewCellWithContainView(key));
    if (!picker || !cell)
        return;
    const ui::IndexPath path = m_tvDetails->indexPathForCell(cell);
    // A row holds three friends whose keys are tagged from 21 on: row 2 with tag 22 gives 2 * 3 +
    // 1 = 7. The check below is needed because the last row may be partly filled and the list may
    // have been replaced since.
    const int index = path.row * 3 + (ui::tag(key) - 21);
    if (path.section != 1 || index < 0 || index >= m_friendArray.size())
        return;
    picker->chatWithHimByUserId(this, this, m_friendArray.at(index).userId, getClist());
}

int F10DetailsViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    // Rounds up to whole rows of three: 7 friends give (7 + 2) / 3 = 3 rows, none give 0. Section
    // 0 keeps its one row for the article.
    return section == 0 ? 1 : int((m_friendArray.size() + 2) / 3);
}

ui::TableViewCell *F10DetailsViewController::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.section == 0) {
        auto *cell = tableView->dequeueReusableCell(kF10HeaderIdentify);
        if (!cell) {
            cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, kF10HeaderIdentify);
            cell->setBackgroundColor(ui::colors::f10Background);
            cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        }
        // There is one article view, and it moves to whichever cell the table is given. setParent
        // hides a widget, hence the show() at the end.
        if (m_headerView->parentWidget() != cell->contentView()) {
            m_headerView->setParent(cell->contentView());
            m_headerView->setGeometry(0, 0, ui::metrics::screenWidth, m_tvDetails->height());
            m_headerView->show();
        }
        // Queued because the cell is not yet in the table while it is being returned, and
        // loadWebPageIfNeeded looks for it there. With this as the context object, the call is
        // dropped if the screen is destroyed first.
        QMetaObject::invokeMethod(this, [this] { loadWebPageIfNeeded(); }, Qt::QueuedConnection);
        return cell;
    }
    // The cast is unchecked and relies on this id being used for ArticleReadersCell alone, as in
    // the creation below.
    auto *cell = static_cast<ArticleReadersCell *>(tableView->dequeueReusableCell(ArticleReadersCell::ReuseId));
    if (!cell)
        cell = new ArticleReadersCell(this, [this](QPushButton *key) { chatAction(key); }, true);
    cell->fill(m_friendArray, indexPath.row, ChatPickerService::shared() != nullptr);
    return cell;
}

qreal F10DetailsViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    return indexPath.section == 0 ? m_tvDetails->height() : kFriendRowHeight;
}

// ---- sharing -----------------------------------------------------------------------------------------------

void F10DetailsViewController::WBShareTouchType(int type)
{
    const StockNews *news = shownArticle();
    if (!news)
        return;
    switch (type) {
    case 3:
    case 4:
    case 5: {
        // The related item goes into the shared dictionary for the share that follows, and a later
        // share overwrites it with the article shown then.
        putValueToParamDictionary(kF10SinaShareModel, sinaRelatedItem(news->details), QStringLiteral("cType3"));
        putValueToParamDictionary(kF10SinaShareModel, QStringLiteral("1"), QStringLiteral("isReference"));
        const QString text = QStringLiteral("《%1》").arg(news->title);
        m_shareBtn->setDescText(text);
        // Type 3 gets the text as a description alone; 4 and 5 get it as the title too.
        if (type != 3)
            m_shareBtn->setShareTitle(text);
        break;
    }
    case 0:
    case 1: {
        // The share card for the composer of the stock forum (0) or of the friends' feed (1); the
        // composers open by name and take it from the cache.
        zizidozidura::ShareCard card;
        card.type = QStringLiteral("paper");
        card.title = m_stockTitle;
        card.content = m_brief;
        // The built-in names go in directly here; the stored settings that sendMsgToFriend reads
        // have no influence on the card.
        card.cls = kF10OtherScreen;
        card.pkg = kF10OtherPackage;
        card.pview = QStringLiteral("F10DetailsViewController");
        card.param = m_articleJson;
        card.showBackAlert = true;
        // Has to precede the opening of the composer, which looks for the card in the cache.
        zizidozidura::putShareCard(card);
        pageToViewControllerForName(type == 0 ? QStringLiteral("ZizidoZiduraShareViewController")
                                              : QStringLiteral("NewFriendShareViewController"));
        break;
    }
    case 2: {
        ChatPickerService *picker = ChatPickerService::shared();
        // Nothing opens until the page and the friends of the article have both loaded;
        // showDetailsURL resets both flags at each step.
        if (!picker || !m_isLoadWebFinish || !m_isLoadFriendFinish)
            return;
        // getClist reads the held title and address, so they are set from the shown article before
        // it is called.
        setStockTitle(news->title);
        m_stockUrl = news->details;
        // Every share carries the article shown now.
        picker->openPicker(this, this, m_articleJson, getClist());
        break;
    }
    default: break;
    }
}

// The share key and the chat picker are handed this screen, and these calls let their progress and
// messages appear through its own.
void F10DetailsViewController::WBShareBtnShowHud() { showProgressDefaultTextSetProgressRange(1); }
void F10DetailsViewController::WBShareBtnHideHud() { dismissProgress(); }
void F10DetailsViewController::WBShareBtnShowToast(const QString &text) { showToastCenter(text); }
void F10DetailsViewController::NPFriendShowHud() { showProgressDefaultText(); }
void F10DetailsViewController::NPFriendHideHud() { dismissProgress(); }
void F10DetailsViewController::NPFriendShowToast(const QString &text) { showToastCenter(text); }
