/*
 * Shows one article at a time with its readers below, and pages through a list of articles.
 * viewDidLoad takes the list handed over in the parameter cache or fetches the first page;
 * showArticle then loads the article, showContent puts it in the table, and the readers are
 * requested last. m_position and m_articles decide which entry is shown, while m_paperRelArticleId
 * lets late replies for another article be dropped. m_loadingPage blocks the paging keys until a
 * page has come or failed. Sharing uses the list entry, and the table sections are the article
 * panel (0) and the readers in rows of three (1).
 */
#include "stock/IndexSharesDetailsViewController.h"

#include "stock/ArticleReadersCell.h"

#include "core/CommonUtil.h"
#include "core/JsonWriter.h"
#include "core/QMXBaseParserJson.h"
#include "core/Session.h"
#include "core/UserParser.h"
#include "core/ShareCard.h"
#include "net/BaseUrls.h"
#include "net/NetWorkManage.h"
#include "platform/ChineseFont.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/ScrollView.h"
#include "platform/TableViewCell.h"
#include "platform/UserDefaults.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "stock/StockArticleTitleBar.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/ShareService.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace {

const QString kSharesPanelCellId = QStringLiteral("IndexSharesPanelCell");
const QString kSharesSinaModel = QStringLiteral("SinaShareDict");
const QString kSharesLogoPath = QStringLiteral("/qmx/image/components/paper1_logo.png");
// Measuring and placing the text must use the same width, otherwise the row height would not fit
// the wrapped lines.
constexpr int kSharesTextWidth = 300;
constexpr int kSharesMaxTextHeight = 10000;


// An integer from a decimal text or a number; `fallback` for anything else.
int sharesInteger(const QVariant &value, int fallback)
{
    // Stays false for types the switch does not handle, so they end in the fallback. " 3 " gives
    // 3; "3a" fails to convert and gives the fallback.
    bool ok = false;
    int n = fallback;
    switch (value.typeId()) {
    case QMetaType::QString: n = value.toString().trimmed().toInt(&ok); break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: n = value.toInt(&ok); break;
    default: break;
    }
    return ok ? n : fallback;
}

} // namespace

// Builds the widgets only. Nothing is loaded and the table has no data source until viewDidLoad
// has read the parameters.
IndexSharesDetailsViewController::IndexSharesDetailsViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    resize(ui::metrics::screenWidth, ui::Window::mainScreenBounds().height());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::f10Background);
    setPalette(pal);

    const StockArticleTitleBar bar = StockArticleTitleBar::create(this);
    bar.caption->setText(QStringLiteral("盘中直播"));
    connect(bar.back, &QPushButton::clicked, this, [this] { backAction(); });
    m_shareBtn = bar.addShareButton();

    const int top = ui::metrics::titleBarHeight;
    // What is left between the title bar and the toolbar, so the table covers neither.
    const int tableHeight = height() - top - kToolbarHeight;
    m_tableView = new ui::TableView(ui::TableView::Style::Plain, this);
    m_tableView->setObjectName(QStringLiteral("tvDetails"));
    m_tableView->setGeometry(0, top, ui::metrics::screenWidth, tableHeight);
    m_tableView->setBackgroundColor(ui::colors::f10Background);
    m_tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);

    // The article panel: the title over the whole text, as tall as both; the table scrolls it.
    m_articlePanel = new QWidget;
    // Created without a parent: it belongs to no cell until the table first asks for section 0,
    // which is why the destructor deletes it explicitly.
    m_articlePanel->resize(ui::metrics::screenWidth, tableHeight);
    m_scrollView = new ui::ScrollView(m_articlePanel);
    m_scrollView->setGeometry(0, 0, ui::metrics::screenWidth, tableHeight);
    m_lbTitle = new QLabel(m_scrollView->contentView());
    m_lbTitle->setObjectName(QStringLiteral("lbTitle"));
    m_lbTitle->setTextFormat(Qt::PlainText);
    m_lbTitle->setWordWrap(true);
    // Articles are Chinese: set in a Chinese face, not in the program's face with a fallback face
    // looked up for each character.
    m_lbTitle->setFont(ui::chineseFont(19, true));
    m_lbTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ui::setTextColor(m_lbTitle, ui::colors::f10Title);
    // This fixed height of 56 goes into the panel's height sums; a longer title does not make the
    // label grow.
    m_lbTitle->setGeometry(10, 10, kSharesTextWidth, 56);
    // The text is laid out once per article and width: measuring the row, placing the label and
    // painting it all read that one layout.
    m_lbText = new ui::LongTextLabel(m_scrollView->contentView());
    m_lbText->setObjectName(QStringLiteral("lbText"));
    m_lbText->setTextFormat(Qt::PlainText);
    m_lbText->setWordWrap(true);
    m_lbText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lbText->setFont(ui::chineseFont(17));
    // The panel shows at most this much of a text: the label lays out no further.
    m_lbText->setMaximumTextHeight(kSharesMaxTextHeight);
    ui::setTextColor(m_lbText, ui::colors::f10Title);
    // Starts at 76, which is 10 above the title, 56 of title and 10 of gap. The height stays 0
    // until an article has been measured.
    m_lbText->setGeometry(10, 76, kSharesTextWidth, 0);

    const StockArticleToolbar toolbar = StockArticleToolbar::create(this);
    m_btnLast = toolbar.last;
    m_btnNext = toolbar.next;
    connect(m_btnLast, &QPushButton::clicked, this, [this] { lastAction(); });
    connect(m_btnNext, &QPushButton::clicked, this, [this] { nextAction(); });
}

IndexSharesDetailsViewController::~IndexSharesDetailsViewController()
{
    // The table is a child and is destroyed by the base class later, when this class's own part is
    // gone. Cutting both links first keeps it from asking this object for rows by then.
    m_tableView->setDataSource(nullptr);
    m_tableView->setDelegate(nullptr);
    delete m_articlePanel; // in a cell of the table or by itself: it goes with the screen
    // The share values written by WBShareTouchType live in a shared cache, so they have to be
    // taken out or they would outlive the screen.
    removeModelDictionaryFromParamDictionary(kSharesSinaModel);
}

// ---- texts ----------------------------------------------------------------------------------------------

QString IndexSharesDetailsViewController::shareContent(const QString &text, int length)
{
    // White space goes first, so it does not use up the limit. A negative length means no limit.
    const QString trimmed = text.trimmed();
    if (length < 0 || trimmed.size() <= length)
        return trimmed;
    // Past the check above the text is longer than `length`, so reading the character at `cut`
    // stays in range. With length 3, "ab😀c" would be cut inside the emoji, so the cut moves to 2
    // and "ab" remains.
    qsizetype cut = length;
    // Never half a character: a cut between a high and a low surrogate falls before the pair.
    if (cut > 0 && trimmed.at(cut - 1).isHighSurrogate() && trimmed.at(cut).isLowSurrogate())
        --cut;
    return trimmed.left(cut);
}

QString IndexSharesDetailsViewController::shareParam(qint64 articleId, const QString &title)
{
    // The id is written as text, not as a JSON number.
    JsonWriter json;
    json.beginObject()
        .field(QStringLiteral("paperId"), PaperId)
        .field(QStringLiteral("paperRelArticleId"), QString::number(articleId))
        .field(QStringLiteral("articleTitle"), title)
        .endObject();
    return json.text();
}

QString IndexSharesDetailsViewController::clistFor(const StockNews &article)
{
    // The card carries the article's full text, unlike the share card in WBShareTouchType, which
    // gets shareContent's shortened form.
    JsonWriter shared;
    shared.beginObject()
        .field(QStringLiteral("paperRelArticleId"), QString::number(article.newsId))
        .field(QStringLiteral("desc"), article.details)
        .field(QStringLiteral("title"), article.title)
        .endObject();
    return ChatPickerService::textAndCardList(QStringLiteral("转篇文章给你"), QStringLiteral("[qmx_indexshare]=") + shared.text());
}

QString IndexSharesDetailsViewController::cType3For(qint64 articleId)
{
    // Only a number goes into this form, so nothing in it needs quoting.
    return QStringLiteral("{cType:3,content:{relType:paper,relId:%1},isFile:0}").arg(articleId);
}

QString IndexSharesDetailsViewController::logoUrl()
{
    // A stored address wins. Otherwise one is built from the API base address: setPath replaces
    // its whole path and the null query removes any query, so only scheme, host and port are kept
    // from it.
    const QString set = platform::UserDefaults::standard().value(LogoUrlKey).toString();
    if (!set.isEmpty())
        return set;
    QUrl url(BaseUrls::current().url(BaseUrls::ApiBaseUrl));
    url.setPath(kSharesLogoPath);
    url.setQuery(QString());
    return url.toString();
}

QString IndexSharesDetailsViewController::getClist() const
{
    // Built from the entry in the list, not from the loaded m_stockNews; without an entry the
    // result is an empty string.
    const StockNews *entry = shownEntry();
    return entry ? clistFor(*entry) : QString();
}

// ---- first load -----------------------------------------------------------------------------------------

void IndexSharesDetailsViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    // The hand-over is read once. readHandOver removes it from the cache, so a second reading
    // would find nothing and put position and page back to 0.
    if (!m_handOverRead) {
        m_handOverRead = true;
        readHandOver();
        // Linked only after the hand-over is read, so the table's questions meet state that is
        // already set.
        m_tableView->setDataSource(this);
        m_tableView->setDelegate(this);
        if (m_articles.isEmpty()) {
            // Nothing handed over: the list from its first page, shown from its first article.
            m_single = false;
            // One before the first entry: nextPageFinish adds one after appending and so lands on
            // index 0. In the same way requestNextPage turns page 0 into page 1.
            m_position = -1;
            m_page = 0;
            requestNextPage();
        } else {
            // A negative position with articles present means a single article without neighbours.
            // The paging keys are hidden, and their actions also return early on m_single.
            m_single = m_position < 0;
            if (m_single) {
                m_btnLast->hide();
                m_btnNext->hide();
            }
            showArticle();
        }
    }
    m_shareBtn->setType(WBShareButton::IndexSharesMenu);
    m_shareBtn->setWbsbDelegate(this);
    m_shareBtn->setDescText(QStringLiteral("看看这篇文章吧~"));
    // Sharing lives in a library above this one; without it the key has nothing to offer.
    m_shareBtn->setVisible(ShareService::shared() != nullptr);
}

void IndexSharesDetailsViewController::readHandOver()
{
    // Numbers may arrive as text or as numbers; a missing or unreadable one counts as 0, which
    // means the first article.
    m_position = sharesInteger(getValueFromModelDictionary(IndexSharesDetails, QStringLiteral("position")), 0);
    m_page = sharesInteger(getValueFromModelDictionary(IndexSharesDetails, QStringLiteral("page")), 0);
    const QVariant urls = getValueFromModelDictionary(IndexSharesDetails, QStringLiteral("urls"));
    // Three forms are accepted: a typed list, or a general list whose items are ready articles or
    // raw objects still to be parsed. Items of other types are left out.
    if (urls.metaType() == QMetaType::fromType<QList<StockNews>>()) {
        m_articles = urls.value<QList<StockNews>>();
    } else if (urls.typeId() == QMetaType::QVariantList) {
        for (const QVariant &item : urls.toList()) {
            if (item.metaType() == QMetaType::fromType<StockNews>())
                m_articles.append(item.value<StockNews>());
            else if (item.typeId() == QMetaType::QVariantMap)
                m_articles.append(m_parser.parser(item));
        }
    }
    // Taken out once read, so that the next opening of this screen does not find the old list.
    removeModelDictionaryFromParamDictionary(IndexSharesDetails);
    // Every negative position means the same, so -5 is stored as -1.
    if (m_position < -1)
        m_position = -1;
}

// ---- showing an article -----------------------------------------------------------------------------

const StockNews *IndexSharesDetailsViewController::shownEntry() const
{
    // The pointer goes into m_articles and is valid only until that list changes; appending a page
    // can move its entries. Callers use it at once and do not store it.
    if (m_articles.isEmpty())
        return nullptr;
    // Below zero there is an entry only in single mode. While the first page is still loading the
    // position is -1 too, and then there is nothing to show.
    if (m_position < 0)
        return m_single ? &m_articles.first() : nullptr;
    // The position may come from the hand-over and lie past the end, which gives null rather than
    // a bad access.
    return m_position < m_articles.size() ? &m_articles.at(m_position) : nullptr;
}

void IndexSharesDetailsViewController::showArticle()
{
    const StockNews *entry = shownEntry();
    if (!entry)
        return;
    // Also serves as the mark of the current load, which the replies below are checked against.
    m_paperRelArticleId = entry->newsId;
    // Readers and flags belong to the previous article. Clearing them keeps the chat picker closed
    // until this article is drawn and its readers are loaded.
    m_panelDrawn = false;
    m_friendsLoaded = false;
    m_friends.clear();
    if (m_paperRelArticleId <= 0) {
        // An article without a usable id cannot be loaded: its list entry is all there is to show.
        showContent(*entry);
        return;
    }
    showProgressDefaultText();
    // A copy is caught by the callbacks. If the user moves from article 41 to 42 before 41 has
    // answered, the late reply finds 42 in the member and is ignored, errors included.
    const qint64 id = m_paperRelArticleId;
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->getContent(
        this, QString::number(id), Session::current().userId(),
        [this, id](const QVariant &reply) {
            if (id == m_paperRelArticleId)
                contentFinish(reply);
        },
        [this, id](const QMXHttpError &error) {
            if (id == m_paperRelArticleId)
                requestFalid(error);
        });
    // Nothing was sent, so no callback will end the progress display; the failure path is taken
    // here.
    if (!sent)
        failed();
}

void IndexSharesDetailsViewController::contentFinish(const QVariant &reply)
{
    // A reply that is not an object turns into an empty map, so it fails the type check below
    // instead of needing a test of its own.
    const QVariant article = reply.toMap().value(QStringLiteral("article"));
    if (!QMXBaseParserJson::parseBaseIsOk(reply) || article.typeId() != QMetaType::QVariantMap) {
        failed();
        return;
    }
    StockNews loaded = m_parser.parser(article);
    // A reply without an id takes the one that was asked for.
    if (loaded.newsId == 0)
        loaded.newsId = m_paperRelArticleId;
    // Only a null title is replaced by the list entry's; a title that is empty but present stays
    // as it is.
    if (loaded.title.isNull())
        if (const StockNews *entry = shownEntry())
            loaded.title = entry->title;
    showContent(loaded);
    // No text means no readers request, so the progress display has to end here. Otherwise it runs
    // on until friendsFinish or a failure.
    if (m_stockNews.details.isEmpty()) {
        dismissProgress();
        return;
    }
    requestFriends();
}

void IndexSharesDetailsViewController::showContent(const StockNews &article)
{
    // Must be set before reloadData, because the row height and the panel are computed from it.
    m_stockNews = article;
    m_panelDrawn = false;
    m_friendsLoaded = false;
    m_friends.clear();
    // The panel shows this article at once, also one without a text (no friends follow then).
    m_tableView->reloadData();
}

void IndexSharesDetailsViewController::requestFriends()
{
    const qint64 id = m_paperRelArticleId;
    // The parameter is a bare fragment such as "paperRelArticleId":42 without braces. The
    // callbacks use the same id check as showArticle.
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->getDoFriend(
        this, Session::current().userId(), QStringLiteral("\"paperRelArticleId\":%1").arg(id),
        [this, id](const QVariant &reply) {
            if (id == m_paperRelArticleId)
                friendsFinish(reply);
        },
        [this, id](const QMXHttpError &error) {
            if (id == m_paperRelArticleId)
                requestFalid(error);
        });
    if (!sent)
        failed();
}

void IndexSharesDetailsViewController::friendsFinish(const QVariant &reply)
{
    // The article stays on screen when the readers fail; only their section remains empty.
    if (!QMXBaseParserJson::parseBaseIsOk(reply)) {
        failed();
        return;
    }
    m_friends.clear();
    // A list of users or an object whose values are users; anything else: no friends.
    const QVariant list = reply.toMap().value(QStringLiteral("do"));
    // Values of an object come in the order of its keys, so the two forms can order the same users
    // differently.
    QVariantList users;
    if (list.typeId() == QMetaType::QVariantList)
        users = list.toList();
    else if (list.typeId() == QMetaType::QVariantMap)
        users = list.toMap().values();
    for (const QVariant &item : users) {
        if (item.typeId() != QMetaType::QVariantMap)
            continue;
        // Entries that do not parse as a user are left out, so the heading's number counts the
        // usable ones, not the length of the reply.
        if (std::optional<QMXUser> user = UserParser::parserMyInfoJson(item))
            m_friends.append(*user);
    }
    dismissProgress();
    m_tableView->reloadData();
    // Set for an empty list as well: it says that the loading is over, not that there are readers.
    // The chat picker waits for it.
    m_friendsLoaded = true;
}

void IndexSharesDetailsViewController::requestFalid(const QMXHttpError &)
{
    failed();
}

void IndexSharesDetailsViewController::failed()
{
    // The failures of all requests end here, so the page number is only taken back when a page was
    // being loaded.
    if (m_loadingPage) {
        // The page never came: the next "next" asks for it again.
        m_loadingPage = false;
        // If page 3 fails, m_page goes from 3 to 2 and the next request asks for 3 again.
        m_page = std::max(0, m_page - 1);
    }
    httpBaseFalid();
}

// ---- keys -----------------------------------------------------------------------------------------------

void IndexSharesDetailsViewController::backAction() { goBack(); }

void IndexSharesDetailsViewController::lastAction()
{
    // Moving is refused while a page loads because nextPageFinish counts on from the current
    // position. With ten articles and position 9, the new page must lead to 10; a step back to 8
    // meanwhile would lead to 9, an article already seen.
    if (m_single || m_loadingPage || m_position <= 0)
        return;
    --m_position;
    showArticle();
}

void IndexSharesDetailsViewController::nextAction()
{
    if (m_single || m_loadingPage)
        return;
    // Goes through the loaded entries first; another page is requested only from the last one, and
    // only while the list has not ended.
    if (m_position + 1 < m_articles.size()) {
        ++m_position;
        showArticle();
        return;
    }
    if (m_listEnded) {
        showToastCenter(QStringLiteral("已经是最后一篇文章了!"));
        return;
    }
    requestNextPage();
}

void IndexSharesDetailsViewController::requestNextPage()
{
    showProgress(QStringLiteral("正在获取下一页数据..."), QStringLiteral("请稍候..."));
    // The number and the flag change before sending because failed() undoes both, also when the
    // request could not be sent.
    ++m_page;
    m_loadingPage = true;
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->getArticleListByPaperId(
        this, PaperId, QString::number(m_page), &IndexSharesDetailsViewController::nextPageFinish,
        &IndexSharesDetailsViewController::requestFalid);
    if (!sent)
        failed();
}

void IndexSharesDetailsViewController::nextPageFinish(const QVariant &reply)
{
    if (!QMXBaseParserJson::parseBaseIsOk(reply)) {
        failed();
        return;
    }
    // Cleared only after the check above: failed() needs the flag still set to take the page
    // number back.
    m_loadingPage = false;
    // Counts the entries really appended. If the first page fetched brings 20, a later one with 20
    // leaves the list open and one with 13 ends it.
    int added = 0;
    const QVariant list = reply.toMap().value(QStringLiteral("pList"));
    if (list.typeId() == QMetaType::QVariantList) {
        for (const QVariant &item : list.toList()) {
            if (item.typeId() != QMetaType::QVariantMap)
                continue;
            m_articles.append(m_parser.parser(item));
            ++added;
        }
    }
    // The first page fetched here sets the length of a full page; a shorter one is the last.
    if (m_firstPageLength < 0)
        m_firstPageLength = added;
    else if (added < m_firstPageLength)
        m_listEnded = true;
    // An empty page ends the list whatever the full length is, which also covers an empty first
    // page. The position does not move, so the article shown stays.
    if (added == 0) {
        m_listEnded = true;
        dismissProgress();
        showToastCenter(QStringLiteral("已经是最后一篇文章了!"));
        return;
    }
    dismissProgress();
    // Paging starts from the last entry, so one step leads to the first article just appended.
    ++m_position;
    showArticle();
}

// ---- friends ----------------------------------------------------------------------------------------

void IndexSharesDetailsViewController::chatAction(QPushButton *key)
{
    ChatPickerService *picker = ChatPickerService::shared();
    // The pressed key knows only its widget, so the cell around it is looked up and the row taken
    // from the table. Without a cell or a picker the press does nothing.
    auto *cell = qobject_cast<ui::TableViewCell *>(CommonUtil::getTableViewCellWithContainView(key));
    if (!picker || !cell)
        return;
    const ui::IndexPath path = m_tableView->indexPathForCell(cell);
    // Three readers to a row, with key tags counted from 21: row 2 and tag 22 give 2 * 3 + 1 = 7,
    // the eighth reader.
    const int index = path.row * 3 + (ui::tag(key) - 21);
    // Rows can still be on screen after m_friends was cleared for another article; the upper bound
    // catches a press on one of them.
    if (path.section != 1 || index < 0 || index >= m_friends.size())
        return;
    picker->chatWithHimByUserId(this, this, m_friends.at(index).userId, getClist());
}

// ---- table ------------------------------------------------------------------------------------------

int IndexSharesDetailsViewController::articleTextHeight() const
{
    // The label holds the article's text from the first measurement on (setting the same text
    // again changes nothing), and keeps its layout for placing and painting it.
    m_lbText->setText(m_stockNews.details);
    // The row is limited to the same height the label was given as its maximum, so panel and label
    // end together.
    return std::min(m_lbText->textHeightForWidth(kSharesTextWidth), kSharesMaxTextHeight);
}

int IndexSharesDetailsViewController::articlePanelHeight() const
{
    // The 40 is 10 above the title, 10 between title and text and 20 below. A text 500 high gives
    // 500 + 56 + 40 = 596, with the text from 76 to 576.
    return articleTextHeight() + m_lbTitle->height() + 40;
}

void IndexSharesDetailsViewController::layoutArticlePanel()
{
    // The same function answers heightForRowAtIndexPath, so the panel fills its row exactly; a
    // change to the spacing belongs there.
    const int panelHeight = articlePanelHeight();
    m_articlePanel->resize(ui::metrics::screenWidth, panelHeight);
    m_scrollView->setGeometry(0, 0, ui::metrics::screenWidth, panelHeight);
    m_lbTitle->setText(m_stockNews.title);
    m_lbText->setText(m_stockNews.details);
    const int textHeight = articleTextHeight();
    m_lbText->setGeometry(10, m_lbTitle->y() + m_lbTitle->height() + 10, kSharesTextWidth, textHeight);
    // As high as the panel itself, so the inner view has nothing to scroll vertically and the
    // movement is left to the table.
    m_scrollView->setContentSize(QSizeF(kSharesTextWidth, textHeight + m_lbTitle->height() + 40));
    // Tells WBShareTouchType that the current article has been laid out; showArticle and
    // showContent take it back.
    m_panelDrawn = true;
}

int IndexSharesDetailsViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    // Rounds up to whole rows: 7 readers give (7 + 2) / 3 = 3 rows, and none give 0.
    return section == 0 ? 1 : int((m_friends.size() + 2) / 3);
}

ui::TableViewCell *IndexSharesDetailsViewController::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                        const ui::IndexPath &indexPath)
{
    if (indexPath.section == 0) {
        auto *cell = tableView->dequeueReusableCell(kSharesPanelCellId);
        if (!cell) {
            cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, kSharesPanelCellId);
            cell->setBackgroundColor(ui::colors::f10Background);
            cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        }
        // There is one panel for the whole screen, moved into whichever cell the table hands out.
        // setParent hides a widget in Qt, so show() has to follow.
        if (m_articlePanel->parentWidget() != cell->contentView()) {
            m_articlePanel->setParent(cell->contentView());
            m_articlePanel->move(0, 0);
            m_articlePanel->show();
        }
        // Done for a reused cell too, since the article may have changed since it was last filled.
        layoutArticlePanel();
        return cell;
    }
    // The cast is unchecked and relies on this reuse id being given to ArticleReadersCell objects
    // alone.
    auto *cell = static_cast<ArticleReadersCell *>(tableView->dequeueReusableCell(ArticleReadersCell::ReuseId));
    if (!cell)
        cell = new ArticleReadersCell(this, [this](QPushButton *key) { chatAction(key); }, false);
    // Rows are filled from the whole list plus the row number; the last argument tells the cell
    // whether a chat picker exists.
    cell->fill(m_friends, indexPath.row, ChatPickerService::shared() != nullptr);
    return cell;
}

qreal IndexSharesDetailsViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    return indexPath.section == 0 ? articlePanelHeight() : kFriendRowHeight;
}

qreal IndexSharesDetailsViewController::heightForHeaderInSection(ui::TableView *, int section)
{
    // The same condition as in viewForHeaderInSection; the two must agree, or there would be space
    // without a heading or a heading without space.
    return section == 1 && !m_friends.isEmpty() ? ArticleReadersCell::HeadingHeight : 0;
}

QWidget *IndexSharesDetailsViewController::viewForHeaderInSection(ui::TableView *, int section)
{
    return section == 1 && !m_friends.isEmpty() ? ArticleReadersCell::heading(int(m_friends.size())) : nullptr;
}

// ---- sharing ------------------------------------------------------------------------------------------

void IndexSharesDetailsViewController::WBShareTouchType(int type)
{
    // Works on the list entry, so it can share before the full article has arrived. Without an
    // entry the press is ignored.
    const StockNews *entry = shownEntry();
    if (!entry)
        return;
    switch (type) {
    case 0:
    case 1: {
        // The share card for the composer of the stock forum (0) or of the friends' feed (1); the
        // composers open by name and take it from the cache.
        platform::UserDefaults &settings = platform::UserDefaults::standard();
        zizidozidura::ShareCard card;
        card.type = QStringLiteral("paper");
        card.title = entry->title;
        card.content = shareContent(entry->details);
        card.icon = logoUrl();
        card.cls = settings.value(OtherClientScreenKey).toString();
        card.pkg = settings.value(OtherClientPackageKey).toString();
        card.pview = QStringLiteral("ArticleController");
        // Id and title travel as a JSON text, next to the screen name in pview.
        card.param = shareParam(entry->newsId, entry->title);
        card.showBackAlert = true;
        // Stored before the composer is opened, because the composer takes the card from there.
        zizidozidura::putShareCard(card);
        pageToViewControllerForName(type == 0 ? QStringLiteral("ZizidoZiduraShareViewController")
                                              : QStringLiteral("NewFriendShareViewController"));
        break;
    }
    case 2: {
        ChatPickerService *picker = ChatPickerService::shared();
        // The picker opens only when the article is drawn and its readers request has succeeded;
        // until then the press is ignored.
        if (!picker || !m_panelDrawn || !m_friendsLoaded)
            return;
        if (m_pickerParams.isEmpty())
            m_pickerParams = QStringLiteral("\"paperRelArticleId\":%1").arg(entry->newsId);
        picker->openPicker(this, this, m_pickerParams, getClist());
        break;
    }
    case 3:
    case 4:
    case 5: {
        // These three types are not carried out here: the values are left in the shared cache and
        // on the share button. The destructor removes the cached ones.
        putValueToParamDictionary(kSharesSinaModel, cType3For(entry->newsId), QStringLiteral("cType3"));
        putValueToParamDictionary(kSharesSinaModel, QStringLiteral("1"), QStringLiteral("isReference"));
        const QString text = QStringLiteral("《%1》").arg(entry->title);
        m_shareBtn->setDescText(text);
        // Types 4 and 5 need the title as well as the description; type 3 gets the description
        // alone.
        if (type != 3)
            m_shareBtn->setShareTitle(text);
        break;
    }
    default: break;
    }
}

// The share button and the chat picker have no display of their own here: their progress and
// messages go through the screen's, the same one the article loads use.
void IndexSharesDetailsViewController::WBShareBtnShowHud() { showProgressDefaultTextSetProgressRange(1); }
void IndexSharesDetailsViewController::WBShareBtnHideHud() { dismissProgress(); }
void IndexSharesDetailsViewController::WBShareBtnShowToast(const QString &text) { showToastCenter(text); }
void IndexSharesDetailsViewController::NPFriendShowHud() { showProgressDefaultText(); }
void IndexSharesDetailsViewController::NPFriendHideHud() { dismissProgress(); }
void IndexSharesDetailsViewController::NPFriendShowToast(const QString &text) { showToastCenter(text); }
