/*
 * Shows one hot-spot article as a table page: the head with the article's body, the readers' grid
 * and the comments, with a bottom bar for commenting and favourites. viewDidLoad takes the article
 * id out of the shared parameters, asks whether the article is a favourite and requests it. The
 * answer goes through reqDataFinished to setHeaderCellData, which fills the head and starts the
 * body; the page stays hidden until htmlTextViewReloadContent has the body's height and can fix
 * the row heights. The load state decides when the bottom bar and the share button react. Sharing,
 * chat and favourites work from the kept article and do nothing while there is none.
 */
#include "news/HotspotArticleVC.h"

#include "news/HotspotArticleCells.h"
#include "news/HotspotArticleTexts.h"
#include "news/HotspotJsonParser.h"
#include "news/NewsPalette.h"
#include "news/NewsScreenChrome.h"

#include "core/CommonUtil.h"
#include "core/QMXCache.h"
#include "core/QMXBaseParserJson.h"
#include "core/Session.h"
#include "core/UserParser.h"
#include "core/VeDateUtil.h"
#include "home/AppInfoSQL.h"
#include "home/BaseAddMyFavoritesRecord.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/NotificationCenter.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "stock/StockArticleTitleBar.h"
#include "text/MLEmojiLabel.h"
#include "text/QMXCommentString.h"
#include "text/RCLabel.h"
#include "text/SendMsgAndFaceView.h"
#include "toolkit/QMXRefreshTableHeaderView.h"
#include "toolkit/ShareService.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// Serves both as the dictionary's name and as the key inside it, see readArticleId.
const QString kArticleMsgParams = QStringLiteral("msg_params");
const QString kArticleModel = QStringLiteral("Hotspot");
const QString kArticleIdKey = QStringLiteral("articleId");
const QString kArticleHostIdentifier = QStringLiteral("HotspotArticleHostCell");
constexpr int kArticleTitleTop = 2;
constexpr int kArticleTitleInset = 8;
constexpr int kArticleSideMargin = 10;
constexpr int kArticleSectionHeight = 30;
constexpr int kCommentBadgeX = 228;  // where the comment count's badge stands while it is narrow
constexpr int kCommentBadgeGap = 2; // the least space between the badge and the star

// A row that shows a view the screen keeps (the header, the reader grid): the view moves into the
// row that shows it and back to the screen when the row goes away, so its state (the loaded body)
// survives the table's reuse of rows.
class ArticleHostCell : public ui::TableViewCell {
public:
    // The home is the screen that owns the hosted views. It is held weakly, so a row that outlives
    // the screen finds null instead of a dangling pointer.
    explicit ArticleHostCell(QWidget *home) : ui::TableViewCell(kArticleHostIdentifier), m_home(home)
    {
        setBackgroundColor(news::colors::pageGrey);
        setSelectionStyle(SelectionStyle::None);
    }
    ~ArticleHostCell() override
    {
        // The base destructor deletes whatever is still a child of the row, so a marked view has
        // to be moved out here or its loaded body would be lost with the row. The loop runs over a
        // list taken beforehand, because each move changes the children.
        const QList<QWidget *> hosted = contentView()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget *w : hosted) {
            if (w->property("hostedContent").toBool() && m_home) {
                w->hide();
                w->setParent(m_home);
            }
        }
    }
    // Makes the given view the row's content. The head and the reader grid share one reuse
    // identifier, so a reused row may still hold the other view; that one goes back to the screen
    // first, otherwise both would lie on top of each other.
    void host(QWidget *content)
    {
        for (QWidget *w : contentView()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (w != content && w->property("hostedContent").toBool())
                w->setParent(m_home), w->hide();
        }
        // Both kept views are held by pointers that become null when the view is deleted; the row
        // then stays empty.
        if (!content)
            return;
        // The mark is what tells a kept view from the row's own children, here and in the
        // destructor.
        content->setProperty("hostedContent", true);
        content->setParent(contentView());
        content->move(0, 0);
        // Needed after the move: Qt hides a widget when its parent changes.
        content->show();
    }

private:
    QPointer<QWidget> m_home;
};

// Builds a heading strip that the screen keeps for its whole life. It starts hidden, since it
// belongs to the screen until the table asks for it in viewForHeaderInSection.
QWidget *articleSectionHeading(QWidget *parent, const QString &text, const QString &name)
{
    auto *view = new QWidget(parent);
    view->setObjectName(name);
    view->resize(ui::metrics::screenWidth, kArticleSectionHeight);
    view->setAutoFillBackground(true);
    QPalette pal = view->palette();
    pal.setColor(QPalette::Window, news::colors::pageGrey);
    view->setPalette(pal);
    auto *label = new QLabel(text, view);
    label->setFont(ui::systemFont(15, true));
    ui::setTextColor(label, ui::colors::sectionHeaderText);
    label->setGeometry(kArticleSideMargin, 0, 300, kArticleSectionHeight);
    auto *line = new QWidget(view);
    line->setAutoFillBackground(true);
    QPalette lp = line->palette();
    lp.setColor(QPalette::Window, news::colors::hairline);
    line->setPalette(lp);
    // The hairline takes the strip's last pixel row: with a height of 30 it lies at y 29.
    line->setGeometry(0, kArticleSectionHeight - 1, ui::metrics::screenWidth, 1);
    view->hide();
    return view;
}

// The height a plain text needs at `width`, wrapping anywhere.
int articleTextHeight(const QString &text, const QFont &font, int width)
{
    // The rectangle is practically unlimited in height, so the width alone decides the wrapping
    // and the result is the text's full height.
    const QRect r = QFontMetrics(font).boundingRect(QRect(0, 0, width, 100000), Qt::TextWrapAnywhere | Qt::AlignLeft, text);
    return std::min(r.height(), 100000);
}

} // namespace

// Builds the whole widget tree but asks for nothing; delegates and requests follow in viewDidLoad.
// Widgets made later lie above earlier siblings, so the bottom bar, the indicator and the input
// bar are stacked over the table.
HotspotArticleVC::HotspotArticleVC(QWidget *parent) : QMXBaseViewController(parent)
{
    const StockArticleTitleBar bar = newschrome::setUp(this, QStringLiteral("热点新闻"));
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonClicked(); });
    m_shareBtn = bar.addShareButton();
    m_shareBtn->setObjectName(QStringLiteral("shareBtn"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, news::colors::pageGrey);
    setPalette(pal);
    buildPage();
    buildBottomBar();
    buildIndicator();
    buildInputBar();
    // A hidden label that serves as a measuring tool: makeDictionary and rowHeight of the comment
    // cells work with it, so no label has to be made for each row.
    m_measureLabel = new MLEmojiLabel(this);
    m_measureLabel->hide();
}

HotspotArticleVC::~HotspotArticleVC()
{
    // The kept views go first, so no row hands them back to a screen that is going away.
    delete m_headerContent;
    delete m_readerContent;
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void HotspotArticleVC::buildPage()
{
    const int top = ui::metrics::titleBarHeight;
    // The table ends where the bottom bar begins, so the last row can be scrolled clear of the
    // bar.
    m_refreshTableView = new QMXRefreshTableView(
        QRect(0, top, ui::metrics::screenWidth, height() - top - kBottomBarHeight), QMXRefreshTableView::FooterOnly, this);
    m_refreshTableView->setObjectName(QStringLiteral("refreshTableView"));
    m_refreshTableView->setTableViewStyle(QMXRefreshTableView::StyleLightGrey);
    ui::TableView *table = m_refreshTableView->tableView();
    table->setBackgroundColor(news::colors::pageGrey);
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    // The identifiers registered here are the ones cellForRowAtIndexPath asks for, and its static
    // casts rely on each factory making the matching class. A new kind of row needs both places
    // changed together.
    table->registerCellFactory(kArticleHostIdentifier, [this] { return new ArticleHostCell(this); });
    table->registerCellFactory(HotspotArticleCommentCell::TextIdentifier, [] { return new HotspotArticleCommentCell(false); });
    table->registerCellFactory(HotspotArticleCommentCell::VoiceIdentifier, [] { return new HotspotArticleCommentCell(true); });

    // Section 0: title, time and source, the related stocks, the body.
    m_headerContent = new QWidget(this);
    m_headerContent->setObjectName(QStringLiteral("headerCell"));
    m_headerContent->resize(ui::metrics::screenWidth, 200);
    m_headerContent->hide();
    m_titleTextView = new QLabel(m_headerContent);
    m_titleTextView->setObjectName(QStringLiteral("titleTextView"));
    m_titleTextView->setTextFormat(Qt::PlainText);
    m_titleTextView->setWordWrap(true);
    m_titleTextView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_titleTextView->setFont(ui::systemFont(20, true));
    m_titleTextView->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A text view's insets: its height is the text's and 8 above and below.
    m_titleTextView->setContentsMargins(0, kArticleTitleInset, 0, kArticleTitleInset);
    ui::setTextColor(m_titleTextView, ui::colors::textPrimary);
    m_titleTextView->setGeometry(kArticleSideMargin, kArticleTitleTop, kTitleWidth, 30);
    m_timeView = new QWidget(m_headerContent);
    m_timeView->setObjectName(QStringLiteral("timeView"));
    m_timeView->setGeometry(kArticleSideMargin, kArticleTitleTop + 32, kTitleWidth, 20);
    m_papaerTime = new QLabel(m_timeView);
    m_papaerTime->setObjectName(QStringLiteral("papaerTime"));
    m_papaerTime->setTextFormat(Qt::PlainText);
    m_papaerTime->setFont(ui::systemFont(12));
    ui::setTextColor(m_papaerTime, news::colors::articleMeta);
    m_papaerTime->setGeometry(0, 0, 120, 20);
    m_paperName = new QLabel(m_timeView);
    m_paperName->setObjectName(QStringLiteral("paperName"));
    m_paperName->setTextFormat(Qt::PlainText);
    m_paperName->setFont(ui::systemFont(12));
    ui::setTextColor(m_paperName, news::colors::articleMeta);
    m_paperName->setGeometry(125, 0, 175, 20);
    // Height 0 for now: the line is measured and shown when the article has related stocks, and
    // stays hidden otherwise.
    m_stockLabel = new RCLabel(QRect(kArticleSideMargin, 0, kTitleWidth, 0), m_headerContent);
    m_stockLabel->setObjectName(QStringLiteral("stockLabel"));
    m_stockLabel->setTextColor(news::colors::stockLine);
    m_stockLabel->setLineBreakMode(1);
    m_stockLabel->setLabelFont(ui::systemFont(16));
    m_stockLabel->setBackgroundColor(ui::colors::clear);
    m_stockLabel->setTextAlignment(0);
    RTLabelDelegate links;
    // The link's text is the stock's JSON that stockLinks attached to the short name, so the
    // handler needs no lookup in the stock list.
    links.didSelectLinkWithFullcode = [this](RCLabel *, const QString &json) { didSelectLinkWithFullcode(json); };
    // Web addresses in the stock line do nothing.
    links.didSelectLinkWithURL = [](RCLabel *, const QString &) {};
    m_stockLabel->setDelegate(this, links);
    m_stockLabel->hide();
    // The height of 100 is provisional; htmlTextViewReloadContent replaces it with the height of
    // the loaded content.
    m_textView = new HtmlTextView(QRect(5, 0, ui::metrics::screenWidth - 10, 100), m_headerContent);
    m_textView->setObjectName(QStringLiteral("textView"));

    // Section 1: the readers.
    m_readerContent = new QWidget(this);
    m_readerContent->setObjectName(QStringLiteral("readerCell"));
    m_readerContent->resize(ui::metrics::screenWidth, 0);
    m_readerContent->hide();
    m_readerHeaderView = articleSectionHeading(this, QStringLiteral("读过这篇文章的股友"), QStringLiteral("readerHeaderView"));
    // Section 2: the comments.
    m_commentHeaderView = articleSectionHeading(this, QStringLiteral("股友评论"), QStringLiteral("commentHeaderView"));
}

void HotspotArticleVC::buildBottomBar()
{
    m_bottomView = new QWidget(this);
    m_bottomView->setObjectName(QStringLiteral("bottomView"));
    m_bottomView->setAutoFillBackground(true);
    QPalette pal = m_bottomView->palette();
    pal.setColor(QPalette::Window, news::colors::bottomBar);
    m_bottomView->setPalette(pal);
    m_bottomView->setGeometry(0, height() - kBottomBarHeight, ui::metrics::screenWidth, kBottomBarHeight);
    m_commentBtn = new QPushButton(QStringLiteral("  写评论..."), m_bottomView);
    m_commentBtn->setObjectName(QStringLiteral("commentBtn"));
    m_commentBtn->setFont(ui::systemFont(14));
    m_commentBtn->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:%2;border:1px solid %3;border-radius:4px;"
                                               "text-align:left;}QPushButton:pressed{background:%3;}")
                                    .arg(ui::colors::css(news::colors::articleMeta), ui::colors::css(ui::colors::white),
                                         ui::colors::css(news::colors::hairline)));
    m_commentBtn->setGeometry(10, 7, 210, 30);
    connect(m_commentBtn, &QPushButton::clicked, this, [this] { commentButtonClicked(); });
    m_commentLabel = new QLabel(m_bottomView);
    m_commentLabel->setObjectName(QStringLiteral("commentLabel"));
    m_commentLabel->setTextFormat(Qt::PlainText);
    m_commentLabel->setAlignment(Qt::AlignCenter);
    m_commentLabel->setFont(ui::systemFont(11, true));
    m_commentLabel->setStyleSheet(QStringLiteral("QLabel{color:%1;background:%2;border-radius:8px;padding:0 4px;}")
                                      .arg(ui::colors::css(ui::colors::badgeText), ui::colors::css(ui::colors::badgeBackground)));
    // The narrow badge covers x 228 to 248, between the comment key, which ends at 220, and the
    // star at 258. setCommentNumData widens it for longer counts.
    m_commentLabel->setGeometry(kCommentBadgeX, 13, 20, 18);
    m_commentLabel->hide();
    m_favorButton = new QPushButton(QStringLiteral("☆ 收藏"), m_bottomView);
    m_favorButton->setObjectName(QStringLiteral("favorButton"));
    m_favorButton->setCheckable(true);
    m_favorButton->setFont(ui::systemFont(14));
    m_favorButton->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}"
                                                "QPushButton:checked{color:%2;}QPushButton:disabled{color:%3;}")
                                     .arg(ui::colors::css(news::colors::bottomBarText), ui::colors::css(news::colors::starOn),
                                          ui::colors::css(news::colors::starOff)));
    m_favorButton->setGeometry(258, 0, 62, kBottomBarHeight);
    // The star follows the server, not the click: the answers set it.
    connect(m_favorButton, &QPushButton::clicked, this, [this](bool) {
        // Qt has already flipped a checkable button when clicked arrives. Flipping it back
        // restores the state before the click, which favoritesButtonClicked reads to choose
        // between adding and removing; without this line the two would be swapped.
        m_favorButton->setChecked(!m_favorButton->isChecked());
        favoritesButtonClicked();
    });
    // Nothing here can be used before there is an article; setIndicator enables the bar when the
    // page is loaded.
    m_bottomView->setEnabled(false);
}

void HotspotArticleVC::buildIndicator()
{
    m_indicatorView = new QWidget(this);
    m_indicatorView->setObjectName(QStringLiteral("indicatorView"));
    m_indicatorView->setGeometry(60, 180, 200, 110);
    auto *logo = new QLabel(m_indicatorView);
    logo->setObjectName(QStringLiteral("indicatorLogo"));
    logo->setAlignment(Qt::AlignCenter);
    logo->setFont(ui::systemFont(24, true));
    logo->setText(QStringLiteral("热点"));
    ui::setTextColor(logo, news::colors::hairline.darker(130));
    logo->setGeometry(0, 0, 200, 44);
    // setIndicator finds the parts of the plate by these tags, and casts the one tagged LabelTag
    // to a QLabel, so the tags must stay on these kinds of widget.
    ui::setTag(logo, LogoTag);
    m_spinner = new QMXActivityIndicator(m_indicatorView);
    // The spinner and the text stand side by side: the spinner ends at 82 and the text starts at
    // 88. On failure the text takes the full width instead.
    m_spinner->setGeometry(62, 54, 20, 20);
    ui::setTag(m_spinner, SpinnerTag);
    auto *label = new QLabel(m_indicatorView);
    label->setObjectName(QStringLiteral("indicatorLabel"));
    label->setFont(ui::systemFont(14));
    ui::setTextColor(label, ui::colors::textSecondary);
    label->setGeometry(88, 54, 110, 20);
    ui::setTag(label, LabelTag);
    auto *error = new QLabel(m_indicatorView);
    error->setObjectName(QStringLiteral("indicatorError"));
    error->setAlignment(Qt::AlignCenter);
    error->setPixmap(platform::Bundle::image(QStringLiteral("MWPhotoBrowser.bundle/images/tip_error.png")));
    // The picture is white, made for a dark plate.
    error->setStyleSheet(QStringLiteral("QLabel{background:%1;border-radius:25px;}").arg(ui::colors::css(ui::colors::hudBackground)));
    // Stands where the logo stood and is centred in the 200 wide plate: (200 - 50) / 2 = 75. The
    // radius of 25 is half the side, which makes the plate behind the picture a circle.
    error->setGeometry(75, 0, 50, 50);
    ui::setTag(error, ErrorTag);
    error->hide();
}

void HotspotArticleVC::buildInputBar()
{
    // Below the screen until the keyboard brings it up; it goes back there when the keyboard hides.
    m_msgView = new SendMsgAndFaceView(QRect(0, height(), ui::metrics::screenWidth, 45), this);
    m_msgView->setObjectName(QStringLiteral("msgView"));
    m_msgView->setIsOutOfBottom(true);
    SendMsgAndFaceViewDelegate d;
    d.btnSendMsgOnClick = [this](QAbstractButton *, const QString &text, bool isVoice, quint64 length) {
        btnSendMsgOnClick(text, isVoice, length);
    };
    m_msgView->setDelegate(std::move(d));
}

// Connects the delegates and starts the two requests. The order matters: the id has to be read
// before the favourite key can be formed, and the delegates have to stand before an answer can
// arrive.
void HotspotArticleVC::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    m_comments.clear();
    m_readerList.clear();
    m_stockList.clear();
    // Has to be true before the first request, since requestArticleData returns at once while it
    // is false.
    m_bReqFinished = true;
    m_refreshTableView->setRefreshTableViewDelegate(this);
    m_refreshTableView->setBBGTouch(true);
    // Hidden until the body's height is known, so the page does not appear with provisional row
    // heights.
    m_refreshTableView->hide();
    m_tvDefaultH = m_refreshTableView->height();
    m_textView->setHtvDelegate(this);
    readArticleId();

    m_addFav = new BaseAddMyFavoritesRecord(this);
    BaseAddMyFavoritesRecordDelegate fav;
    fav.showHUDProgress = [this] { showProgressDefaultText(); };
    fav.dismissHUDProgress = [this] { dismissProgress(); };
    fav.showToastCenterString = [this](const QString &text) { showToastCenter(text); };
    fav.isFavorites = [this](const QVariantMap &answer) { isFavorites(answer); };
    fav.addFavoritesSuccess = [this](const QVariantMap &answer) { favoriteAdded(answer); };
    // The answer's content is not needed here: a finished removal just clears the star.
    fav.deleteFavoritesSuccess = [this](const QVariantMap &) { setStarSelected(false); };
    m_addFav->setDelegate(std::move(fav));
    // Off until isFavorites has an answer; before that it is unknown whether a click should add or
    // remove.
    m_favorButton->setEnabled(false);
    // Without an id the key would be just the favourite type and name no article.
    if (!m_articleId.isEmpty())
        m_addFav->reqIsAlreadyFavorites(Session::current().userId(), HotspotArticleTexts::favoriteKey(m_articleId));

    m_shareBtn->setType(WBShareButton::ArticleMenu);
    m_shareBtn->setWbsbDelegate(this);
    m_shareBtn->setShareTitle(ShareTitle);
    m_shareBtn->setDescText(ShareText);
    // Without a share service the menu would be empty.
    m_shareBtn->setVisible(ShareService::shared() != nullptr);

    if (m_articleId.isEmpty()) {
        // Nothing to ask for (a card without an article): say so instead of spinning.
        loadError();
        return;
    }
    requestArticleData(m_articleId);
}

// Finds the article id in one of two places: the JSON text under msg_params, or else the Hotspot
// dictionary. Either entry is removed once read, so the next article screen does not pick up this
// id again.
void HotspotArticleVC::readArticleId()
{
    // When this entry exists it decides alone. If its JSON holds no usable id, the id stays empty,
    // the other dictionary is not tried and viewDidLoad shows the failure.
    const QVariant params = getValueFromModelDictionary(kArticleMsgParams, kArticleMsgParams);
    if (params.isValid()) {
        removeModelDictionaryFromParamDictionary(kArticleMsgParams);
        const QVariant decoded = CommonUtil::jsonValue(params.toString());
        if (decoded.typeId() == QMetaType::QVariantMap) {
            // The id may come as a text or as a number: {"articleId":" 512 "} and
            // {"articleId":512} both end as "512". Other types leave the id empty.
            const QVariant id = decoded.toMap().value(kArticleIdKey);
            if (id.typeId() == QMetaType::QString)
                m_articleId = id.toString().trimmed();
            else if (id.typeId() == QMetaType::Double || id.typeId() == QMetaType::LongLong || id.typeId() == QMetaType::Int)
                m_articleId = QString::number(id.toLongLong());
        }
        return;
    }
    m_articleId = getValueFromModelDictionary(kArticleModel, kArticleIdKey).toString().trimmed();
    removeParamFromModelDictionary(kArticleModel, kArticleIdKey);
}

void HotspotArticleVC::leftButtonClicked() { goBack(); }

// ---- the article ------------------------------------------------------------------------------

void HotspotArticleVC::requestArticleData(const QString &articleId)
{
    // One request at a time: a call made while another is under way is dropped, not queued.
    if (articleId.isEmpty() || !m_bReqFinished)
        return;
    // Set before sending, so that an answer or failure, which sets it back to true, cannot be
    // overwritten by this line.
    m_bReqFinished = false;
    startAnimating();
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->reqHotspotGetArticle(
        this, Session::current().userId(), articleId, &HotspotArticleVC::reqDataFinished,
        [this](const QMXHttpError &) { reqDataFailed(); });
    // A null request is handled as a failure; otherwise the flag would stay false, the spinner
    // would keep turning and later calls would be refused.
    if (!sent)
        reqDataFailed();
}

// Elements the parser rejects are left out, so the result can be shorter than the input, and its
// positions need not match those in the reply.
QList<HotspotComment> HotspotArticleVC::parseComments(const QVariantList &elements) const
{
    QList<HotspotComment> out;
    const HotspotJsonParser parser;
    for (const QVariant &e : elements) {
        if (std::optional<HotspotComment> c = parser.parserHotspotComment(e))
            out.append(*c);
    }
    return out;
}

// Collects the parts of the reply by key and judges it after the loop, so the order in which the
// keys come up does not matter. A usable reply goes on to setHeaderCellData; the page itself
// appears later, when the body has its height.
void HotspotArticleVC::reqDataFinished(const QVariant &reply)
{
    m_bReqFinished = true;
    m_comments.clear();
    m_readerList.clear();
    // A reply that is not an object becomes an empty map; success then stays false and the failure
    // is shown.
    const QVariantMap map = reply.toMap();
    const HotspotJsonParser parser;
    bool success = false;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (it.key() == QLatin1String("commentList")) {
            const QList<HotspotComment> first = parseComments(it.value().toList());
            m_comments.append(first);
            // The table's page count follows the reply. A first page shorter than that is also the
            // last one: with a page size of 20 and 7 comments the footer is told there is nothing
            // more.
            const qint64 pageSize = QMXBaseParserJson::parsePageSize(reply, m_refreshTableView->pageCount());
            m_refreshTableView->setPageCount(pageSize);
            if (first.size() < pageSize)
                m_refreshTableView->footerViewNoData();
        } else if (it.key() == QLatin1String("readList")) {
            for (const QVariant &e : it.value().toList()) {
                // Unreadable readers are skipped before they get a place. The grid tags its views
                // by position in this list, so chatFriendButtonClicked finds the right reader even
                // when entries were dropped.
                if (std::optional<QMXUser> u = UserParser::parserMyInfoJson(e))
                    m_readerList.append(*u);
            }
        } else if (it.key() == QLatin1String("article")) {
            m_article = parser.parserHotspotArticle(it.value());
        } else if (it.key() == QLatin1String("stockList")) {
            // This parser takes the whole reply, not the value of the key. If it yields no list,
            // an empty one is added and the stock line stays hidden.
            m_stockList.append(parser.parserArticleStockList(reply).value_or(QList<ArticleStock>{}));
        } else if (it.key() == QLatin1String("success")) {
            success = QMXBaseParserJson::parseBaseIsOk(reply);
        }
    }
    // A reply without an article object has nothing to show.
    if (!success || !m_article) {
        // Drops an article that came with a reply not marked as successful. Sharing and favourites
        // test this member, so they stay without effect after a failure.
        m_article.reset();
        loadError();
        return;
    }
    setHeaderCellData(*m_article, m_stockList);
}

void HotspotArticleVC::reqDataFailed()
{
    // Releases the guard in requestArticleData, so another request can be made after a failure.
    m_bReqFinished = true;
    loadError();
}

// Lays the head out from top to bottom, each part placed from the measured bottom of the one
// above, and then starts the body. The page is not shown here: htmlTextViewReloadContent does that
// when the body's height is known.
void HotspotArticleVC::setHeaderCellData(const HotspotArticle &article, const QList<ArticleStock> &stocks)
{
    setCommentNumData(article.commentNum);
    m_titleTextView->setText(article.title);
    // The label has 8 pixels of inset above and below, which the text measurement does not
    // include, hence the 16 added.
    m_titleHeight = articleTextHeight(article.title, m_titleTextView->font(), kTitleWidth) + 2 * kArticleTitleInset;
    m_titleTextView->setGeometry(kArticleSideMargin, kArticleTitleTop, kTitleWidth, m_titleHeight);
    // The time row moves up into the title's empty lower inset of 8, but not above y 34. A text 48
    // high gives a title height of 64 and the row at 2 + 56 = 58; a text 20 high gives 36, and the
    // minimum of 32 puts the row at 34.
    m_timeView->move(kArticleSideMargin, kArticleTitleTop + std::max(m_titleHeight - 8, 32));
    m_papaerTime->setText(VeDateUtil::getLongDateToYYYYMMDDHHMM(article.publishTime));
    m_paperName->setText(article.copyfrom);
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the first free
    // one: a row at 58 with height 20 ends at 78.
    const int timeBottom = m_timeView->geometry().bottom() + 1;
    if (!stocks.isEmpty()) {
        const QString markup = QMXCommentString::spliceAllStringForHtmlWithString(HotspotArticleTexts::stockLine(stocks),
                                                                                  HotspotArticleTexts::stockLinks(stocks));
        m_stockLabel->setComponentsAndPlainText(RCLabel::extractTextStyle(markup));
        // Framed twice: the first frame sets the width at which the line wraps, so that
        // optimumSize can tell the height, and the second frame applies it. With the time row
        // ending at 78 and an optimum of 19.2 the label starts at 81, gets 20 + 3 = 23 and ends at
        // 104, and the body starts at 111.
        m_stockLabel->setFrame(QRect(kArticleSideMargin, timeBottom + 3, kTitleWidth, 20));
        const int h = int(std::ceil(m_stockLabel->optimumSize().height())) + 3;
        m_stockLabel->setFrame(QRect(kArticleSideMargin, timeBottom + 3, kTitleWidth, h));
        m_stockLabel->show();
        m_bodyTop = m_stockLabel->geometry().bottom() + 1 + 7;
    } else {
        m_bodyTop = timeBottom + 7;
    }
    m_textView->move(5, m_bodyTop);
    // Provisional, until the body's own height replaces it.
    m_headerCellHeight = m_titleHeight + m_bodyTop + 20;
    // The two kinds of body go into the view by different calls; after either of them the layout
    // is finished from the view's delegate call.
    if (article.type == HotspotArticle::PlainHtml) {
        m_textView->webView()->setPageBackground(news::colors::pageGrey);
        m_textView->setContentToHTMLStr(article.content);
    } else if (article.type == HotspotArticle::PicturedHtml) {
        m_textView->loadHTMLString(article.content);
    } else {
        // No body of a kind this screen shows: the page without it.
        m_textView->hide();
        // No content is loaded here that could report a size, so the last step is called by hand
        // with height 0. Without it the indicator would stay and the page would never appear.
        htmlTextViewReloadContent(QSizeF(m_textView->width(), 0));
    }
}

// The last step of loading: the body's height is known, so the row heights are final and the page
// can be revealed. Each call rebuilds the reader grid and computes the heights anew from the given
// size, so nothing adds up when it is called again.
void HotspotArticleVC::htmlTextViewReloadContent(const QSizeF &size)
{
    setReaderCellData(m_readerList);
    // Rounded up, since cutting off a fraction could clip the last line: 431.2 becomes 432. With
    // the body at 111 the head row is then 111 + 432 + 20 = 563 high.
    m_bodyHeight = int(std::ceil(size.height()));
    m_textView->resize(m_textView->width(), m_bodyHeight);
    m_headerCellHeight = m_bodyTop + m_bodyHeight + 20;
    m_headerContent->resize(ui::metrics::screenWidth, m_headerCellHeight);
    // Comes after the heights are set, because the table asks heightForRowAtIndexPath for them
    // while it reloads.
    m_refreshTableView->reloadData();
    stopAnimating();
    m_refreshTableView->show();
}

// Rebuilds the readers' grid, three to a row and at most kMaxReaders views. Each view's tag is 200
// plus its place in the list, which is how a click finds its reader later.
void HotspotArticleVC::setReaderCellData(const QList<QMXUser> &readers)
{
    const int n = int(readers.size());
    const int shown = std::min(n, kMaxReaders);
    // Goes through all possible tags, not just those of the new list, so a shorter list leaves no
    // views behind from a longer one.
    for (int i = 0; i < kMaxReaders; ++i) {
        if (QWidget *old = ui::viewWithTag(m_readerContent, 200 + i))
            delete old;
    }
    const bool canChat = ChatPickerService::shared() != nullptr;
    for (int j = 0; j < shown; ++j) {
        auto *view = new HotspotArticleReaderView(m_readerContent);
        view->setObjectName(QStringLiteral("readerView%1").arg(j));
        ui::setTag(view, 200 + j);
        // Columns are 102 apart and rows 120: the fifth reader (j = 4) stands in the second row
        // and column, at x 117 and y 140.
        view->move((j % 3) * 102 + 15, (j / 3) * 120 + 20);
        const QMXUser &u = readers.at(j);
        view->fill(u.headurl, u.userId, u.userLevel, u.name, canChat);
        connect(view->chatButton(), &QPushButton::clicked, this, [this, button = view->chatButton()] {
            chatFriendButtonClicked(button);
        });
        view->show();
    }
    // The number of rows is rounded up: 4 readers need 2 rows, 2 * 120 + 20 = 260. Without readers
    // the height is 0, and the section's single row takes no space.
    m_readerCellHeight = n > 0 ? 120 * (n / 3 + (n % 3 != 0 ? 1 : 0)) + 20 : 0;
    m_readerContent->resize(ui::metrics::screenWidth, m_readerCellHeight);
}

void HotspotArticleVC::setCommentNumData(const QString &count)
{
    if (HotspotArticleTexts::showsCount(count)) {
        const QString text = HotspotArticleTexts::formatDataForString(count);
        m_commentLabel->setText(text);
        // At least 20 wide, otherwise the text and 10 pixels. Up to a width of 28 the badge stays
        // at x 228; at 40 it starts at 258 - 2 - 40 = 216 and covers the last 4 pixels of the
        // comment key.
        const int w = std::max(20, QFontMetrics(m_commentLabel->font()).horizontalAdvance(text) + 10);
        // A wide count grows to the left, over the comment key's empty end, never under the star.
        const int x = std::min(kCommentBadgeX, m_favorButton->x() - kCommentBadgeGap - w);
        m_commentLabel->setGeometry(x, m_commentLabel->y(), w, m_commentLabel->height());
        m_commentLabel->show();
    } else {
        m_commentLabel->clear();
        m_commentLabel->hide();
    }
}

// The one place that switches between loading, loaded and failed, so the indicator, the bottom bar
// and the share button change together. The state is kept because the favourite answer may arrive
// before or after the article's.
void HotspotArticleVC::setIndicator(LoadState state)
{
    m_loadState = state;
    auto *label = static_cast<QLabel *>(ui::viewWithTag(m_indicatorView, LabelTag));
    QWidget *logo = ui::viewWithTag(m_indicatorView, LogoTag);
    QWidget *error = ui::viewWithTag(m_indicatorView, ErrorTag);
    switch (state) {
    case Loading:
        m_indicatorView->show();
        m_indicatorView->raise();
        logo->show();
        m_spinner->show();
        m_spinner->startAnimating();
        label->setText(LoadingText);
        label->show();
        error->hide();
        m_bottomView->setEnabled(false);
        m_shareBtn->setEnabled(false);
        break;
    case Loaded:
        m_spinner->stopAnimating();
        m_indicatorView->hide();
        // Enables the bar but not the star as long as that is disabled itself: in Qt a child
        // disabled on its own stays so when its parent is enabled. The star waits for isFavorites.
        m_bottomView->setEnabled(true);
        m_shareBtn->setEnabled(true);
        break;
    case Failed:
        logo->hide();
        m_spinner->stopAnimating();
        m_spinner->hide();
        label->setText(FailedText);
        // The spinner is gone, so the text takes the plate's full width and is centred below the
        // error picture.
        label->setGeometry(0, 56, 200, 20);
        label->setAlignment(Qt::AlignCenter);
        label->show();
        error->show();
        m_indicatorView->raise();
        m_bottomView->setEnabled(false);
        m_shareBtn->setEnabled(false);
        // Disabled on its own as well as through the bar; isFavorites leaves it that way when its
        // answer comes after the failure.
        m_favorButton->setEnabled(false);
        break;
    }
}

void HotspotArticleVC::startAnimating() { setIndicator(Loading); }
void HotspotArticleVC::stopAnimating() { setIndicator(Loaded); }
void HotspotArticleVC::loadError() { setIndicator(Failed); }

// ---- favourites --------------------------------------------------------------------------------

void HotspotArticleVC::setStarSelected(bool selected)
{
    // Setting the check mark from code does not emit clicked, so no new request starts from here.
    m_favorButton->setChecked(selected);
    m_favorButton->setText(selected ? QStringLiteral("★ 已收藏") : QStringLiteral("☆ 收藏"));
}

// Answer to the question asked in viewDidLoad. It makes the star usable, unless the article has
// failed to load, and shows whether the article is already kept.
void HotspotArticleVC::isFavorites(const QVariantMap &answer)
{
    if (m_loadState != Failed)
        m_favorButton->setEnabled(true);
    if (QMXBaseParserJson::boolParser(answer, QStringLiteral("isFavor"))) {
        setStarSelected(true);
        // The record's id is what a later removal has to name; the article id would not do.
        m_favRecordId = QMXBaseParserJson::stringParser(answer, QStringLiteral("recordId"));
    } else {
        setStarSelected(false);
    }
}

void HotspotArticleVC::favoriteAdded(const QVariantMap &answer)
{
    // The new record's id is taken over, so the article can be removed again without asking the
    // server for its state first.
    m_favRecordId = QMXBaseParserJson::stringParser(answer, QStringLiteral("recordId"));
    setStarSelected(true);
}

void HotspotArticleVC::favoritesButtonClicked()
{
    // Reads the state before the click, because the click handler has undone Qt's toggle:
    // unchecked means add, checked means remove.
    if (!m_favorButton->isChecked()) {
        if (!m_article)
            return;
        // The star stays as it is for now; favoriteAdded fills it when the server has accepted the
        // record.
        m_addFav->reqAddMyFavoritesRecord(HotspotArticleTexts::FavoriteType, HotspotArticleTexts::favoriteParams(*m_article));
    } else if (!m_favRecordId.isEmpty()) {
        // Reached only with a known record id; a filled star without one does nothing on a click.
        // Unlike adding, removal clears the star at once, without waiting for the answer.
        m_addFav->reqDeleteMyFavoritesRecord(HotspotArticleTexts::FavoriteType, m_favRecordId);
        setStarSelected(false);
    }
}

// ---- sharing, chat and stock links -------------------------------------------------------------

QString HotspotArticleVC::getClist() const
{
    // Without an article the result is an empty text, so chatFriendButtonClicked can pass it on
    // unchecked.
    return m_article ? HotspotArticleTexts::getClist(*m_article) : QString();
}

// Acts on the chosen entry of the share menu: 0 and 1 open a composer, 2 opens the chat picker,
// and 3 to 5 just prepare texts. Other values only hide the input bar.
void HotspotArticleVC::WBShareTouchType(int type)
{
    hideMsgView();
    if (!m_article)
        return;
    const HotspotArticle &a = *m_article;
    if (type == 0 || type == 1) {
        ShareService *share = ShareService::shared();
        if (!share)
            return;
        // The composers take a text: the title and the card's content, as the card would show them.
        share->shareTextAndImage(this, {}, QStringLiteral("%1\n%2").arg(HotspotArticleTexts::bookTitle(a.title),
                                                                        HotspotArticleTexts::cardContent(a.lead)),
                                 true, type == 0);
    } else if (type == 2) {
        // The parameter and the messages are stored in the shared dictionary and also handed to
        // the picker directly; they are stored even when no picker is available.
        const QString params = HotspotArticleTexts::chatParams(a.articleId);
        putValueToParamDictionary(NewspaperDict, params, QStringLiteral("paperChatParams"));
        putValueToParamDictionary(NewspaperDict, getClist(), QStringLiteral("paperChatClist"));
        if (ChatPickerService *chats = ChatPickerService::shared())
            chats->openPicker(this, this, params, getClist());
    } else if (type == 3 || type == 4 || type == 5) {
        // Opens nothing: the reference is left in the shared dictionary and the texts in the share
        // button. For type 3 the title is the description; for 4 and 5 it is the title, and the
        // shortened lead is the description.
        putValueToParamDictionary(SinaShareDict, HotspotArticleTexts::cType3(a.articleId), QStringLiteral("cType3"));
        putValueToParamDictionary(SinaShareDict, QStringLiteral("1"), QStringLiteral("isReference"));
        if (type == 3) {
            m_shareBtn->setDescText(HotspotArticleTexts::bookTitle(a.title));
        } else {
            m_shareBtn->setShareTitle(HotspotArticleTexts::bookTitle(a.title));
            m_shareBtn->setDescText(HotspotArticleTexts::weChatText(a.lead));
        }
    }
}

void HotspotArticleVC::chatFriendButtonClicked(QWidget *button)
{
    if (!button || !button->parentWidget())
        return;
    // The tag sits on the reader view, the button's direct parent, so the button must not be
    // wrapped in another widget. Tag 203 is the reader at index 3; a parent without such a tag
    // gives a negative index and is ignored.
    const int index = ui::tag(button->parentWidget()) - 200;
    if (index < 0 || index >= m_readerList.size())
        return;
    if (ChatPickerService *chats = ChatPickerService::shared())
        chats->chatWithHimByUserId(this, this, m_readerList.at(index).userId, getClist());
}

void HotspotArticleVC::didSelectLinkWithFullcode(const QString &json) { newschrome::openStockLink(this, json); }

// ---- the page's table --------------------------------------------------------------------------

int HotspotArticleVC::numberOfRowsInSection(ui::TableView *, int section)
{
    if (section == 2)
        return int(m_comments.size());
    // The head and the reader grid are one row each. The reader row exists even without readers
    // and then has height 0.
    return 1;
}

ui::TableViewCell *HotspotArticleVC::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // Both kept views use the same kind of row; host sorts out which of them a reused row has to
    // show.
    if (indexPath.section < 2) {
        auto *cell = static_cast<ArticleHostCell *>(tableView->dequeueReusableCell(kArticleHostIdentifier, indexPath));
        cell->host(indexPath.section == 0 ? m_headerContent.data() : m_readerContent.data());
        return cell;
    }
    // Text and voice comments have cells of different build, so the kind must be known before a
    // cell is taken from the table. The bound is tested first, and a row past the end counts as
    // text.
    const bool voice = indexPath.row < m_comments.size() && m_comments.at(indexPath.row).isVoice();
    auto *cell = static_cast<HotspotArticleCommentCell *>(tableView->dequeueReusableCell(
        voice ? HotspotArticleCommentCell::VoiceIdentifier : HotspotArticleCommentCell::TextIdentifier, indexPath));
    if (indexPath.row >= 0 && indexPath.row < m_comments.size()) {
        // A reference, so what makeDictionary stores in the comment stays in the list. It runs
        // before fill for text comments; voice comments go without it.
        HotspotComment &c = m_comments[indexPath.row];
        if (!c.isVoice())
            HotspotArticleCommentCell::makeDictionary(c, m_measureLabel);
        cell->fill(c);
    }
    return cell;
}

qreal HotspotArticleVC::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    // Fixed by htmlTextViewReloadContent before the table reloads, as is the height of the reader
    // row below.
    if (indexPath.section == 0)
        return m_headerCellHeight;
    if (indexPath.section == 1)
        return m_readerCellHeight;
    // A row outside the list gets a usable default instead of an access past the end.
    if (indexPath.row < 0 || indexPath.row >= m_comments.size())
        return HotspotArticleCommentCell::kTextCellHeight;
    // Taken by reference so that the measured height is kept in the list; on a copy the measuring
    // would be repeated with each call. A height of 0 or less means not measured yet.
    HotspotComment &c = m_comments[indexPath.row];
    // Measured once per comment, kept with its dictionary.
    if (c.rowHeight <= 0)
        c.rowHeight = HotspotArticleCommentCell::rowHeight(c, m_measureLabel);
    return c.rowHeight;
}

qreal HotspotArticleVC::heightForHeaderInSection(ui::TableView *, int section)
{
    // Without readers the heading takes no space. viewForHeaderInSection tests the same condition;
    // the two must agree, or an empty gap or a heading without room would result.
    if (section == 1)
        return m_readerList.isEmpty() ? 0 : m_readerHeaderView->height();
    if (section == 2)
        return m_commentHeaderView->height();
    return 0;
}

QWidget *HotspotArticleVC::viewForHeaderInSection(ui::TableView *, int section)
{
    // Hands out the kept headings rather than new ones; the head has none.
    if (section == 1 && !m_readerList.isEmpty())
        return m_readerHeaderView;
    if (section == 2)
        return m_commentHeaderView;
    return nullptr;
}
