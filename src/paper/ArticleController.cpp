/*
 * Shows one newspaper article: viewDidLoad builds the page, readParams finds the article's id and
 * requestData fetches it. The reply fills one of two bodies, original or forwarded, and then
 * starts the readers strip, the favourite check and the comment badge. Actions on the article wait
 * for m_articleInfo, which is null until a reply has been parsed. m_bReqFinished is one lock
 * shared by loading and subscribing, while m_bAddOrDeleteMyFavr guards favourite changes. Values
 * for other screens travel in named parameter dictionaries, filled just before the page changes.
 */
#include "paper/ArticleController.h"

#include "core/CommentCounts.h"
#include "core/CommonUtil.h"
#include "core/QMXCache.h"
#include "core/Session.h"
#include "home/BaseAddMyFavoritesRecord.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "paper/ArticleReproduceView.h"
#include "paper/ArticleTexts.h"
#include "paper/ArticleView.h"
#include "paper/NPMJsonParser.h"
#include "paper/PaperPalette.h"
#include "paper/PaperTitleBar.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/EditMenu.h"
#include "platform/Fonts.h"
#include "platform/View.h"
#include "platform/WebView.h"
#include "platform/Window.h"
#include "text/RCLabel.h"
#include "toolkit/ShareService.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace {

// Used twice in readParams, as the name of the dictionary and as the key inside it.
const QString kArticleMsgParams = QStringLiteral("msg_params");
const QString kArticlePlacement = QStringLiteral("paperRelArticleId");

// The feed article's own page in the web view, presented over the article; "关闭" dismisses it.
class ArticleSourcePage : public QMXBaseViewController {
public:
    explicit ArticleSourcePage(const QUrl &url)
    {
        setObjectName(QStringLiteral("ArticleSourcePage"));
        // The size has to be set before the web view is placed, because its height is computed
        // from height() less the title bar.
        resize(ui::metrics::screenWidth, ui::Window::mainScreenBounds().height());
        const PaperTitleBar bar = PaperTitleBar::create(this);
        bar.back->setText(QStringLiteral("关闭"));
        bar.title->setText(url.host());
        connect(bar.back, &QPushButton::clicked, this, [this] { dismissViewController(true); });
        web = new ui::WebView(this);
        web->setGeometry(0, ui::metrics::titleBarHeight, ui::metrics::screenWidth, height() - ui::metrics::titleBarHeight);
        web->loadRequest(url);
    }
    ui::WebView *web = nullptr;
};

QPushButton *barButton(QWidget *parent, int tag, const QString &title)
{
    auto *button = new QPushButton(title, parent);
    button->setFont(ui::systemFont(14));
    button->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;text-align:center;}"
                                         "QPushButton:pressed{color:%2;}")
                              .arg(ui::colors::css(paper::colors::rowTitle), ui::colors::css(ui::colors::textSecondary)));
    // No member keeps the bottom keys; this tag is how bottomButton finds them again.
    ui::setTag(button, tag);
    return button;
}

} // namespace

ArticleController::ArticleController() = default;

// The share values that WBShareTouchType leaves in the dictionary would otherwise outlast this
// page.
ArticleController::~ArticleController()
{
    removeModelDictionaryFromParamDictionary(SinaShareDict);
}

// Tag 100 is also worn by the title labels inside the two bodies. The cast makes such a label come
// back as null rather than as a wrongly typed button.
QPushButton *ArticleController::bottomButton(int tag) const
{
    return qobject_cast<QPushButton *>(ui::viewWithTag(const_cast<ArticleController *>(this), tag));
}

// The order matters: requestData comes last because it uses the share key, the loading logo, the
// article id from readParams and the request flag, and its reply uses the bodies, the strip and
// the favourites helper.
void ArticleController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    // 1. The page and its bottom keys.
    setCanDragBack(true);
    // Qt fills a child widget with its palette's Window colour only when this flag is set;
    // requestFinished later changes that colour to suit the kind of article.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::white);
    setPalette(pal);
    const int screenH = phoneRectScreen().height();

    const PaperTitleBar bar = PaperTitleBar::create(this);
    bar.title->setText(QStringLiteral("文章"));
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonClicked(); });
    connect(bar.title, &QPushButton::clicked, this, [this] { titleButtonClicked(); });
    m_shareButton = new WBShareButton(bar.bar);
    m_shareButton->setObjectName(QStringLiteral("shareButton"));
    m_shareButton->setText(QStringLiteral("分享"));
    m_shareButton->setFont(ui::systemFont(15));
    m_shareButton->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}"
                                                "QPushButton:disabled{color:%2;}")
                                     .arg(ui::colors::css(ui::colors::textOnDark), ui::colors::css(ui::colors::textSecondary)));
    m_shareButton->setGeometry(ui::metrics::screenWidth - 60, ui::metrics::statusBarHeight, 56, ui::metrics::navigationBarHeight);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("bottomBar"));
    bottom->setAutoFillBackground(true);
    QPalette bp = bottom->palette();
    bp.setColor(QPalette::Window, ui::colors::sectionHeaderBackground);
    bottom->setPalette(bp);
    bottom->setGeometry(0, screenH - BottomBarHeight, ui::metrics::screenWidth, BottomBarHeight);
    const QStringList titles = {QStringLiteral(" 评论"), QStringLiteral("转发"), QStringLiteral(" 收藏")};
    // Keys are 106 wide at a step of 107, so they start at 0, 107 and 214 with a one-pixel gap
    // between them, and the last ends at 320. The tags 100, 101 and 102 are what buttonClicked
    // tells them apart by.
    for (int i = 0; i < 3; ++i) {
        QPushButton *b = barButton(bottom, 100 + i, titles.at(i));
        b->setGeometry(i * 107, 0, 106, BottomBarHeight);
        connect(b, &QPushButton::clicked, this, [this, i] { buttonClicked(100 + i); });
    }
    // Made after the keys and in the same parent, so it is stacked above them. It runs from 96 to
    // 118 and so straddles the right edge of the first key at 106.
    m_badge = new QPushButton(bottom);
    m_badge->setObjectName(QStringLiteral("badge"));
    m_badge->setFont(ui::systemFont(10, true));
    m_badge->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:%2;border-radius:8px;padding:0 3px;}")
                               .arg(ui::colors::css(ui::colors::badgeText), ui::colors::css(ui::colors::badgeBackground)));
    m_badge->setGeometry(96, 6, 22, 16);
    m_badge->hide();

    // 2. The two bodies, hidden until the article is in.
    const QRect bodyFrame(0, BodyTop, ui::metrics::screenWidth, screenH - 113);
    m_articleView = new ArticleView(bodyFrame, this);
    m_articleReproduceView = new ArticleReproduceView(bodyFrame, this);
    // Both bodies get the same wiring because the kind of article is known only when the reply
    // arrives. Until then both stay hidden.
    for (ArticleBodyView *body : {static_cast<ArticleBodyView *>(m_articleView),
                                  static_cast<ArticleBodyView *>(m_articleReproduceView)}) {
        body->setADelegate(this);
        body->setViewerId(Session::current().userId());
        RTLabelDelegate links;
        links.didSelectLinkWithFullcode = [this](RCLabel *, const QString &fullcode) { didSelectLinkWithFullcode(fullcode); };
        body->articleContent()->setDelegate(this, links);
        body->hide();
    }

    // 3. The readers strip waits below the screen until it knows its size.
    m_readinger = new ArticleReadinger(this);
    m_readinger->setDelegate(this);
    m_readinger->move(0, screenH);

    // The loading logo.
    m_loadingLogo = new QWidget(this);
    m_loadingLogo->setObjectName(QStringLiteral("loadingLogo"));
    m_loadingLogo->setGeometry(60, BodyTop + 120, 200, 110);
    // The mark and the dots share one 50 by 50 place, so requestData and showFailure show one and
    // hide the other. A radius of 25 makes the border a circle.
    m_errorPicture = new QLabel(QStringLiteral("!"), m_loadingLogo);
    m_errorPicture->setObjectName(QStringLiteral("errorPicture"));
    static_cast<QLabel *>(m_errorPicture)->setAlignment(Qt::AlignCenter);
    m_errorPicture->setFont(ui::systemFont(30, true));
    m_errorPicture->setStyleSheet(QStringLiteral("color:%1;border:3px solid %1;border-radius:25px;")
                                      .arg(ui::colors::css(ui::colors::textSecondary)));
    m_errorPicture->setGeometry(75, 0, 50, 50);
    m_spinner = new QLabel(QStringLiteral("···"), m_loadingLogo);
    m_spinner->setFont(ui::systemFont(30, true));
    static_cast<QLabel *>(m_spinner)->setAlignment(Qt::AlignCenter);
    ui::setTextColor(m_spinner, ui::colors::activityIndicator);
    m_spinner->setGeometry(75, 0, 50, 50);
    m_loadingLabel = new QLabel(m_loadingLogo);
    m_loadingLabel->setObjectName(QStringLiteral("loadingLabel"));
    m_loadingLabel->setAlignment(Qt::AlignCenter);
    m_loadingLabel->setFont(ui::systemFont(15));
    ui::setTextColor(m_loadingLabel, ui::colors::textSecondary);
    m_loadingLabel->setGeometry(0, 60, 200, 24);

    // 4. The parameters.
    readParams();
    // 5. The favourites helper and the share key.
    m_addFav = new BaseAddMyFavoritesRecord(this);
    // The helper reports back only through these callbacks, and they own the favourite state:
    // whether the check is done, whether the article is kept and under which record id.
    BaseAddMyFavoritesRecordDelegate favorites;
    favorites.showHUDProgress = [this] { showProgressDefaultText(); };
    favorites.dismissHUDProgress = [this] { dismissProgress(); };
    favorites.showToastCenterString = [this](const QString &text) { showToastCenter(text); };
    // This both unlocks the next add or delete and marks the check as no longer running, which
    // lets favoriteClicked start a new check if no answer came.
    favorites.setCanRequestData = [this](bool can) {
        m_bAddOrDeleteMyFavr = can;
        m_favorChecking = false;
    };
    favorites.isFavorites = [this](const QVariantMap &reply) {
        m_bIsFavorFinished = true;
        m_bIsFavor = QMXBaseParserJson::boolParser(reply, QStringLiteral("isFavor"));
        // The record id is read only for a kept article; reqDeleteMyFavoritesRecord needs it to
        // name the record to delete.
        if (m_bIsFavor)
            m_recordId = QMXBaseParserJson::stringParser(reply, QStringLiteral("recordId"));
        setFavoriteIcon(m_bIsFavor);
    };
    // The new record's id is stored at once, so the article can be removed again without another
    // check.
    favorites.addFavoritesSuccess = [this](const QVariantMap &reply) {
        m_recordId = QMXBaseParserJson::stringParser(reply, QStringLiteral("recordId"));
        m_bIsFavor = true;
        setFavoriteIcon(true);
    };
    favorites.deleteFavoritesSuccess = [this](const QVariantMap &) {
        m_bIsFavor = false;
        setFavoriteIcon(false);
    };
    // The callbacks are complete before this line, since the local object is given away here and
    // must not be changed afterwards.
    m_addFav->setDelegate(std::move(favorites));
    m_shareButton->setType(WBShareButton::ArticleMenu);
    m_shareButton->setWbsbDelegate(this);
    m_shareButton->setDescText(ShareDescription);
    m_shareButton->setEnabled(true);
    // Without a share service the article menu has no rows: the key would do nothing.
    m_shareButton->setVisible(ShareService::shared() != nullptr);
    // The comments are added and deleted on the comment list above this page, which is not
    // loaded again when the user comes back: the list tells the badge what changed.
    commentcounts::observe(this, commentcounts::PaperArticle, [this](const QString &id, int delta) {
        // Changes to other articles, or changes that come before this one has loaded, are ignored.
        if (!m_articleInfo || !commentcounts::sameId(id, m_articleInfo->paperRelArticleId))
            return;
        // Kept from going below zero: a count of 1 with a delta of -3 becomes 0, not -2.
        m_articleInfo->reviewNum = std::max<qint64>(0, m_articleInfo->reviewNum + delta);
        showBadge(m_articleInfo->reviewNum);
    });
    // 6.
    m_bReqFinished = true;
    // Must be true here, or the first tap on the favourite key would be refused. The flag below
    // stays false until the helper has said whether the article is kept.
    m_bAddOrDeleteMyFavr = true;
    m_bIsFavorFinished = false;
    requestData();
}

// Finds the article id in one of two places. A message parameter wins, and otherwise the id left
// in NewspaperDict is taken. Either way the value is removed once read, so a later page does not
// pick it up.
void ArticleController::readParams()
{
    const QVariant params = getValueFromModelDictionary(kArticleMsgParams, kArticleMsgParams);
    if (params.isValid()) {
        const QVariant decoded = CommonUtil::jsonValue(params.toString());
        removeModelDictionaryFromParamDictionary(kArticleMsgParams);
        if (decoded.typeId() == QMetaType::QVariantMap) {
            // The id may arrive as a string or a number. A number goes through a 64-bit integer to
            // give plain digits, so 12345.0 becomes "12345". Another type leaves the id as it was.
            const QVariant id = decoded.toMap().value(kArticlePlacement);
            if (id.typeId() == QMetaType::QString || id.typeId() == QMetaType::Double
                || id.typeId() == QMetaType::LongLong || id.typeId() == QMetaType::Int)
                m_paperRelArticleId = id.typeId() == QMetaType::QString ? id.toString() : QString::number(id.toLongLong());
        }
        // Returns even when the message could not be decoded; NewspaperDict is then not consulted,
        // so an unrelated id there is not opened in its place.
        return;
    }
    m_paperRelArticleId = getValueFromModelDictionary(NewspaperDict, kArticlePlacement).toString();
    removeParamFromModelDictionary(NewspaperDict, kArticlePlacement);
}

// Does nothing while a load or a subscription is under way. Otherwise it takes the lock, which
// requestFinished or requestFailed gives back.
void ArticleController::requestData()
{
    if (!m_bReqFinished)
        return;
    m_bReqFinished = false;
    m_shareButton->setEnabled(false);
    m_loadingLogo->show();
    m_spinner->show();
    m_loadingLabel->show();
    m_loadingLabel->setText(LoadingText);
    m_errorPicture->hide();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqPaperRelArticleIdInfo(
        this, m_paperRelArticleId, Session::current().userId(), [this](const QVariant &reply) { requestFinished(reply); },
        [this](const QMXHttpError &) { requestFailed(); });
    // With no request there is nothing to wait for, so the failure path runs at once; otherwise
    // the lock would stay taken and the dots would stay on screen.
    if (!sent)
        requestFailed();
}

void ArticleController::showFailure()
{
    m_spinner->hide();
    m_loadingLogo->show();
    m_loadingLabel->show();
    m_loadingLabel->setText(FailedText);
    m_errorPicture->show();
}

// Releases the lock before looking at the reply, so an unreadable article does not leave the page
// locked.
void ArticleController::requestFinished(const QVariant &reply)
{
    m_bReqFinished = true;
    m_shareButton->setEnabled(true);
    m_loadingLogo->hide();
    m_spinner->hide();
    NPMJsonParser parser;
    ArticleInfo::Ptr article = parser.parsetArticleInfo(reply);
    const QVariantMap map = reply.toMap();
    // A reply without the flag counts as subscribed, so the page does not offer a subscription it
    // knows nothing about.
    m_isSubscribe = map.contains(QStringLiteral("isSubscribe")) ? QMXBaseParserJson::boolParser(map, QStringLiteral("isSubscribe"))
                                                                : true;
    // A reply that yields no article is treated as a deleted one: the share key, enabled a few
    // steps above, goes off again and the logo comes back with the error mark.
    if (!article) {
        showToast(DeletedText);
        m_shareButton->setEnabled(false);
        showFailure();
        return;
    }
    // The id comes from the request and not from the reply; the badge observer, the comment pages
    // and sharing all use this field.
    article->paperRelArticleId = m_paperRelArticleId;
    m_articleInfo = article;
    // An article without a stock list gets an empty one, so the bodies need no special case.
    const QList<ArticleStock> stocks = article->stockList.value_or(QList<ArticleStock>());
    if (article->isOriginal) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, ui::colors::white);
        setPalette(pal);
        m_articleView->show();
        m_articleReproduceView->hide();
        m_articleView->viewSetData(*article, m_isSubscribe);
        // With rssId "0" the content is the text to show. For other values it is used as the
        // address of a web page, so a button takes the place of the text and buttonToSafiri opens
        // it.
        if (article->rssId == QLatin1String("0")) {
            m_articleView->articleContentLabelText(article->articleContent, stocks);
        } else {
            const QPixmap picture = platform::Bundle::image(QStringLiteral("NPM_button_toSafiri.png"));
            m_safariButton = new QPushButton(m_articleView->baseView());
            m_safariButton->setObjectName(QStringLiteral("safariButton"));
            m_safariButton->setIcon(QIcon(picture));
            m_safariButton->setIconSize(picture.deviceIndependentSize().toSize());
            m_safariButton->setFlat(true);
            m_safariButton->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
            m_safariButton->setGeometry(QRect(QPoint(90, 150), picture.deviceIndependentSize().toSize()));
            connect(m_safariButton, &QPushButton::clicked, this, [this] { buttonToSafiri(); });
            // A child added to a parent that is already visible stays hidden in Qt until it is
            // shown explicitly.
            m_safariButton->show();
        }
    } else {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, paper::colors::forwardedPage);
        setPalette(pal);
        m_articleView->hide();
        m_articleReproduceView->show();
        m_articleReproduceView->viewSetData(*article, m_isSubscribe);
        m_articleReproduceView->aricleContent(article->articleContent, stocks);
        // The strip stops painting its own background so that the forwarded page's colour shows
        // through.
        m_readinger->setAutoFillBackground(false);
    }
    // These three need the stored article: the strip's answer comes back through
    // articleReadingerNeedUpdate, which gives up without it, and so does checkFavorite.
    m_readinger->requestData(m_paperRelArticleId);
    checkFavorite();
    showBadge(article->reviewNum);
}

void ArticleController::checkFavorite()
{
    if (!m_articleInfo)
        return;
    // Set before the request goes out, so that taps during the check do not start a second one.
    m_favorChecking = true;
    m_addFav->reqIsAlreadyFavorites(Session::current().userId(),
                                    ArticleTexts::favoriteKey(m_paperRelArticleId, m_articleInfo->articleId));
}

void ArticleController::setFavoriteIcon(bool favorite)
{
    m_favoriteIcon = favorite ? QStringLiteral("NPM_bottom_alreadyKeep") : QStringLiteral("NPM_bottom_keep");
    const QPixmap icon = platform::Bundle::image(m_favoriteIcon);
    bottomButton(102)->setIcon(QIcon(icon));
    bottomButton(102)->setIconSize(icon.deviceIndependentSize().toSize());
}

// Three cases: the state is still unknown, a change is already running, or the tap may go ahead.
// It uses m_articleInfo without a test and so relies on the check in buttonClicked.
void ArticleController::favoriteClicked()
{
    if (!m_bIsFavorFinished) {
        showToastCenter(FavoriteLoadingText);
        // The check failed (it is not on its way any more): ask again.
        if (!m_favorChecking)
            checkFavorite();
        return;
    }
    if (!m_bAddOrDeleteMyFavr)
        return;
    // Closed before the request and opened again by the helper's setCanRequestData callback, so a
    // quick second tap sends nothing.
    m_bAddOrDeleteMyFavr = false;
    // m_bIsFavor is not changed here but in the success callbacks, so a failed request leaves the
    // key showing the old state.
    if (m_bIsFavor)
        m_addFav->reqDeleteMyFavoritesRecord(FavoriteFtype, m_recordId);
    else
        m_addFav->reqAddMyFavoritesRecord(FavoriteFtype, ArticleTexts::favoriteParams(*m_articleInfo));
}

// Gives the lock back but leaves the share key off, as there is no article to share.
void ArticleController::requestFailed()
{
    m_bReqFinished = true;
    m_shareButton->setEnabled(false);
    showFailure();
}

// Sets the icon and the number together and then starts the blink. It is called after loading and
// again for each change of the comment count, so the blink runs anew while the count is above
// zero.
void ArticleController::showBadge(qint64 reviewNum)
{
    const int n = ArticleTexts::badgeCount(reviewNum);
    m_replyIcon = n > 0 ? QStringLiteral("NPM_reply_icon") : QStringLiteral("NPM_reply_icon2");
    const QPixmap icon = platform::Bundle::image(m_replyIcon);
    bottomButton(100)->setIcon(QIcon(icon));
    bottomButton(100)->setIconSize(icon.deviceIndependentSize().toSize());
    m_badge->setHidden(n < 1);
    m_badge->setText(QString::number(n));
    if (n < 1)
        return;
    // Blinks three times to draw the eye to the comments.
    ui::setAlpha(m_badge, 1);
    // Six steps of half a second, three seconds in all. The last value is 1, so the badge ends
    // fully visible.
    const QList<qreal> steps = {0.1, 1, 0.1, 1, 0.1, 1};
    // The animation can outlive the page; the pointer turns null with the badge and the next step
    // then stops.
    const QPointer<QPushButton> badge = m_badge;
    // Each step starts the next from its completion callback. The function holds only a weak
    // pointer to itself, as a shared one would form a cycle and never be freed. The badge's
    // property owns it, so a new call that replaces the property also ends the old chain at its
    // next completion.
    auto step = std::make_shared<std::function<void(int)>>();
    *step = [badge, steps, weak = std::weak_ptr<std::function<void(int)>>(step)](int i) {
        if (!badge || i >= steps.size())
            return;
        ui::animate(0.5, [badge, steps, i] { ui::setAlpha(badge, steps.at(i)); },
                    [weak, i](bool) {
                        if (auto next = weak.lock())
                            (*next)(i + 1);
                    });
    };
    // The chain lives as long as the badge.
    m_badge->setProperty("blinkChain", QVariant::fromValue(std::shared_ptr<void>(step)));
    (*step)(0);
}

// Leaves the article's keys for the page opened next. The id goes under the same key that
// readParams takes it from, so it must be written anew before each page change.
void ArticleController::putArticleKeys()
{
    putValueToParamDictionary(NewspaperDict, m_articleInfo->paperRelArticleId, kArticlePlacement);
    putValueToParamDictionary(NewspaperDict, m_articleInfo->paperId, QStringLiteral("paperId"));
    putValueToParamDictionary(NewspaperDict, m_articleInfo->articleId, QStringLiteral("articleId"));
    putValueToParamDictionary(NewspaperDict, m_articleInfo->articleTitle, QStringLiteral("articleTitle"));
}

void ArticleController::buttonClicked(int tag)
{
    // Until an article has loaded, the bottom keys do nothing; this also protects putArticleKeys
    // and favoriteClicked, which use the article without asking.
    if (!m_articleInfo)
        return;
    if (tag == 100) {
        putArticleKeys();
        pageToViewControllerForName(QStringLiteral("NPArticleCommentList"));
    } else if (tag == 101) {
        putArticleKeys();
        pageToViewControllerForName(QStringLiteral("NPArticleReviewController"));
    } else {
        favoriteClicked();
    }
}

void ArticleController::buttonToSafiri()
{
    if (!m_articleInfo)
        return;
    // Spaces and line breaks around the content would otherwise become part of the address.
    const QUrl url(m_articleInfo->articleContent.trimmed());
    // Only a web page opens; any other scheme in an article's content is ignored.
    if (!ui::WebView::isLoadableUrl(url))
        return;
    presentViewController(new ArticleSourcePage(url), true);
}

// Sends both bodies to the top, since moving the hidden one does no harm and saves asking which is
// shown. The horizontal offset is kept.
void ArticleController::titleButtonClicked()
{
    for (ArticleBodyView *body : {static_cast<ArticleBodyView *>(m_articleView),
                                  static_cast<ArticleBodyView *>(m_articleReproduceView)})
        body->setContentOffset(QPointF(body->contentOffset().x(), 0), true);
}

void ArticleController::leftButtonClicked()
{
    goBack();
}

void ArticleController::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    // The menu is not tied to this page's life, so it is closed here rather than left standing
    // over the next page.
    ui::EditMenu::hide();
}

void ArticleController::setSubscribeEnabled(bool enabled)
{
    m_articleView->subscribeBtn()->setEnabled(enabled);
    m_articleReproduceView->subscribeBtn()->setEnabled(enabled);
}

// Shares the lock with requestData, so a subscription cannot start during a load, nor a second one
// before the first has been answered.
void ArticleController::paperSubscribeClicked(QWidget *)
{
    if (!m_bReqFinished || !m_articleInfo)
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    setSubscribeEnabled(false);
    // One way back for three cases: a reply that says no, a network error and a request that could
    // not be sent. Each must free the lock, enable the keys and close the progress display.
    const auto failed = [this] {
        setSubscribeEnabled(true);
        dismissProgress();
        m_bReqFinished = true;
        showToast(SubscribeFailedText);
    };
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqNewspaperSubscribePaper(
        this, Session::current().userId(), m_articleInfo->paperId,
        [this, failed](const QVariant &reply) {
            // An answer from the server is not yet a success; the parser decides whether the
            // subscription was accepted.
            if (!NPMJsonParser().parseNewsPaperIsOk(reply)) {
                failed();
                return;
            }
            dismissProgress();
            setSubscribeEnabled(true);
            m_bReqFinished = true;
            m_isSubscribe = true;
            showToast(SubscribedText);
            // The key goes away on both bodies, so neither can offer a paper that is now
            // subscribed.
            m_articleView->hideSubscribe();
            m_articleReproduceView->hideSubscribe();
            // The shelf reloads when it next comes into view.
            putValueToParamDictionary(NewspaperDict, QStringLiteral("need"), QStringLiteral("needUpdate"));
        },
        [failed](const QMXHttpError &) { failed(); });
    if (!sent)
        failed();
}

// There is one strip for two bodies. It goes into the body that is in use, which also grows its
// scrolling content to make room.
void ArticleController::articleReadingerNeedUpdate()
{
    if (!m_articleInfo)
        return;
    if (m_articleInfo->isOriginal)
        m_articleView->articleReaderView(m_readinger);
    else
        m_articleReproduceView->articleReaderView(m_readinger);
}

// Without an article the result is an empty string, so callers need not test first.
QString ArticleController::getClist() const
{
    return m_articleInfo ? ArticleTexts::chatClist(*m_articleInfo) : QString();
}

void ArticleController::createChat(const QString &userId)
{
    ChatPickerService *chats = ChatPickerService::shared();
    if (!chats || !m_articleInfo)
        return;
    chats->chatWithHimByUserId(this, this, userId, getClist());
}

// Receives the json that bodyMarkup attached to a stock's name. Anything that is not an object
// with a valid fdm and a non-empty jc is dropped, and no page opens.
void ArticleController::didSelectLinkWithFullcode(const QString &fullcode)
{
    const QVariant decoded = CommonUtil::jsonValue(fullcode);
    if (decoded.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap stock = decoded.toMap();
    const QString fdm = stock.value(QStringLiteral("fdm")).toString();
    const QString jc = stock.value(QStringLiteral("jc")).toString();
    // A full code is a market prefix and six digits.
    static const QRegularExpression code(QStringLiteral("^[a-z]{2}\\d{6}$"));
    // "sh600000" passes, while "600000" and "SH600000" do not: the two letters are required and
    // must be lower case.
    if (!code.match(fdm).hasMatch() || jc.isEmpty())
        return;
    // All three values are stored before the page change, so that they are in place when the stock
    // page is opened.
    putValueToParamDictionary(QuotationStock, fdm, QStringLiteral("fullcode"));
    putValueToParamDictionary(QuotationStock, jc, QStringLiteral("stockName"));
    putValueToParamDictionary(QuotationStock, QStringLiteral("0"), QStringLiteral("noGetParamerAgain"));
    pageToOrBackWithName(QStringLiteral("StockViewController"));
}

// Prepares or starts a share according to the chosen row. Types 3, 4 and 5 only set up data and
// the share key's texts, type 2 opens the chat picker, and 0 and 1 go to the share service. Other
// types do nothing.
void ArticleController::WBShareTouchType(int type)
{
    if (!m_articleInfo)
        return;
    const ArticleInfo &a = *m_articleInfo;
    if (type == 3 || type == 4 || type == 5) {
        // For an article id of 42 the value reads
        // {cType:3,content:{relType:paper,relId:42},isFile:0}. The names are unquoted, so it is
        // not strict JSON.
        putValueToParamDictionary(SinaShareDict,
                                  QStringLiteral("{cType:3,content:{relType:paper,relId:%1},isFile:0}").arg(a.paperRelArticleId),
                                  QStringLiteral("cType3"));
        putValueToParamDictionary(SinaShareDict, QStringLiteral("1"), QStringLiteral("isReference"));
        const QString title = QStringLiteral("《%1》").arg(a.articleTitle);
        // Type 3 carries the title as its description, while 4 and 5 have a separate title and use
        // the description for text drawn from the article.
        if (type == 3) {
            m_shareButton->setDescText(title);
        } else {
            m_shareButton->setShareTitle(title);
            m_shareButton->setDescText(ArticleTexts::weChatDescription(a.articleContent));
        }
    } else if (type == 2) {
        ChatPickerService *chats = ChatPickerService::shared();
        if (!chats)
            return;
        // The same parameters are stored in the dictionary and passed to the picker, so a change
        // to one has to be made to the other.
        const QString params = ArticleTexts::chatParams(a.paperRelArticleId);
        putValueToParamDictionary(NewspaperDict, params, QStringLiteral("paperChatParams"));
        putValueToParamDictionary(NewspaperDict, getClist(), QStringLiteral("paperChatClist"));
        chats->openPicker(this, this, params, getClist());
    } else if (type == 0 || type == 1) {
        // The composers take text and pictures only; until they take an article card, the post
        // carries the title and the excerpt.
        ShareService *share = ShareService::shared();
        if (!share)
            return;
        // Both texts go in by a single arg call, so a "%2" inside a title is left as it is and not
        // replaced by the excerpt. Types 0 and 1 differ only in the last argument.
        share->shareTextAndImage(this, {}, QStringLiteral("《%1》\n%2").arg(a.articleTitle, ArticleTexts::shareExcerpt(a.articleContent)),
                                 true, type == 0);
    }
}
