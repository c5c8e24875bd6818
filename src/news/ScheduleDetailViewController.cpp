/*
 * Loads one event's article and lays it out in a scroll view above a fixed comment bar.
 * viewDidLoad finds the article id and requestArticle sends it; the reply then goes through
 * reqGetArticleFinished, which parses it into m_articleItem, to setScheduleArticle, which fills
 * and measures the labels. m_articleItem stays empty until a reply has been accepted, and both the
 * layout and the comment button check it first. Failures end in a toast, and a missing article is
 * also written where the title stands.
 */
#include "news/ScheduleDetailViewController.h"

#include "news/HotspotArticleTexts.h"
#include "news/NewsPalette.h"
#include "news/NewsScreenChrome.h"
#include "news/ScheduleJsonParser.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/Session.h"
#include "core/VeDateUtil.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "stock/StockArticleTitleBar.h"
#include "text/QMXCommentString.h"
#include "text/RCLabel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

const QString kScheduleMsgParams = QStringLiteral("msg_params");
// Used in both directions with different keys: the article id comes in under this model, and
// commentButtonPressed sends the article out under it.
const QString kDetailPageParam = QStringLiteral("SchedulePageParam");
constexpr int kDetailBottomHeight = 44;

} // namespace

ScheduleDetailViewController::ScheduleDetailViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    // Comes first because it resizes the screen, and the height() used below for the scroll view
    // and the bottom bar depends on that. The caption stays empty until the reply brings the
    // event's date.
    const StockArticleTitleBar bar = newschrome::setUp(this, QString());
    connect(bar.back, &QPushButton::clicked, this, [this] { backButtonPressed(); });
    m_lbPageTitle = bar.caption;
    const int top = ui::metrics::titleBarHeight;
    m_contentScrollView = new ui::ScrollView(this);
    m_contentScrollView->setObjectName(QStringLiteral("contentScrollView"));
    m_contentScrollView->setGeometry(0, top, ui::metrics::screenWidth, height() - top - kDetailBottomHeight);
    m_contentScrollView->setDelegate(this);
    m_lbDate = new QLabel;
    m_lbDate->setObjectName(QStringLiteral("lbDate"));
    m_lbDate->setFont(ui::systemFont(13));
    ui::setTextColor(m_lbDate, news::colors::articleMeta);
    m_contentScrollView->addSubview(m_lbDate, QRectF(10, 10, 300, 18));
    m_lbTitle = new QLabel;
    m_lbTitle->setObjectName(QStringLiteral("lbTitle"));
    m_lbTitle->setTextFormat(Qt::PlainText);
    m_lbTitle->setWordWrap(true);
    m_lbTitle->setFont(ui::systemFont(17, true));
    ui::setTextColor(m_lbTitle, ui::colors::textPrimary);
    m_contentScrollView->addSubview(m_lbTitle, QRectF(10, 32, kTitleWidth, 21));
    m_lbContent = new RCLabel(QRect(10, 60, kTitleWidth, 21));
    m_lbContent->setObjectName(QStringLiteral("lbContent"));
    m_lbContent->setLabelFont(ui::systemFont(16));
    m_lbContent->setTextColor(news::colors::stockLine);
    m_lbContent->setBackgroundColor(ui::colors::clear);
    RTLabelDelegate links;
    links.didSelectLinkWithFullcode = [this](RCLabel *, const QString &json) { didSelectLinkWithFullcode(json); };
    // A plain URL in the text does nothing when tapped; stock links are the ones acted on.
    links.didSelectLinkWithURL = [](RCLabel *, const QString &) {};
    m_lbContent->setDelegate(this, links);
    m_contentScrollView->addSubview(m_lbContent, QRectF(10, 60, kTitleWidth, 21));

    auto *bottom = new QWidget(this);
    bottom->setAutoFillBackground(true);
    QPalette pal = bottom->palette();
    pal.setColor(QPalette::Window, news::colors::bottomBar);
    bottom->setPalette(pal);
    bottom->setGeometry(0, height() - kDetailBottomHeight, ui::metrics::screenWidth, kDetailBottomHeight);
    auto *comment = new QPushButton(QStringLiteral("评论"), bottom);
    comment->setObjectName(QStringLiteral("commentButton"));
    comment->setFont(ui::systemFont(15));
    comment->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}")
                               .arg(ui::colors::css(news::colors::bottomBarText)));
    comment->setGeometry(0, 0, ui::metrics::screenWidth, kDetailBottomHeight);
    connect(comment, &QPushButton::clicked, this, [this] { commentButtonPressed(); });
}

void ScheduleDetailViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const QVariant params = getValueFromModelDictionary(kScheduleMsgParams, kScheduleMsgParams);
    // A msg_params model wins even when it holds no usable articleId: the other source is then not
    // consulted, the id stays empty and requestArticle shows the missing-article message.
    if (params.isValid()) {
        removeModelDictionaryFromParamDictionary(kScheduleMsgParams);
        const QVariant id = CommonUtil::jsonValue(params.toString()).toMap().value(QStringLiteral("articleId"));
        // JSON numbers may arrive as a double, so a numeric id goes through a 64-bit integer to be
        // written without fraction or exponent: 1234567.0 becomes "1234567". Other types leave the
        // id empty.
        if (id.typeId() == QMetaType::QString)
            m_articleId = id.toString().trimmed();
        else if (id.typeId() == QMetaType::Double || id.typeId() == QMetaType::LongLong || id.typeId() == QMetaType::Int)
            m_articleId = QString::number(id.toLongLong());
    } else {
        const QVariant id = getValueFromModelDictionary(kDetailPageParam, QStringLiteral("scheduleDetailArticleId"));
        if (id.isValid()) {
            m_articleId = id.toString().trimmed();
            removeModelDictionaryFromParamDictionary(kDetailPageParam);
        }
    }
    requestArticle();
}

void ScheduleDetailViewController::requestArticle()
{
    // Nothing to ask for without an id: the page says so rather than staying blank.
    if (m_articleId.isEmpty()) {
        showMissingArticle(QString());
        return;
    }
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqGetScheduleArticle(
        this, m_articleId, Session::current().userId(), [this](const QVariant &reply) { reqGetArticleFinished(reply); },
        [this](const QMXHttpError &) { reqGetArticleFailed(); });
    // No request object counts as a failure, so the progress shown above is taken down here too.
    if (!sent)
        reqGetArticleFailed();
}

// Treats the reply as refused only when it has a "success" field that reads false; without that
// field it is parsed as an article.
void ScheduleDetailViewController::reqGetArticleFinished(const QVariant &reply)
{
    dismissProgress();
    // A refused id (an event that does not exist) is no article to lay out.
    if (reply.toMap().contains(QStringLiteral("success")) && !QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        showMissingArticle(QMXBaseParserJson::stringParser(reply, QStringLiteral("msg")));
        return;
    }
    // The stock list is read from the whole reply, not from its "article" part, and has to be
    // attached to the item before setScheduleArticle turns the stocks into links.
    const ScheduleJsonParser parser;
    ScheduleArticleItem item = parser.parseScheduleArticleItem(QMXBaseParserJson::dictionaryParser(reply, QStringLiteral("article")));
    item.stockList = parser.parseScheduleArticleItemStockList(reply);
    m_articleItem = item;
    m_lbPageTitle->setText(VeDateUtil::getLongDateToMMDDWithStr(item.happenedDate));
    setScheduleArticle();
}

void ScheduleDetailViewController::reqGetArticleFailed()
{
    dismissProgress();
    showToastCenter(FailedToast);
}

void ScheduleDetailViewController::showMissingArticle(const QString &why)
{
    const QString text = why.trimmed().isEmpty() ? IncompleteToast : why.trimmed();
    showToastCenter(text);
    // Kept on the page where the title stands, once the toast has gone.
    m_lbTitle->setText(text);
    const QRect t = QFontMetrics(m_lbTitle->font()).boundingRect(QRect(0, 0, kTitleWidth, 100000), Qt::TextWordWrap | Qt::AlignLeft, text);
    m_contentScrollView->setSubviewFrame(m_lbTitle, QRectF(10, 32, kTitleWidth, std::max(21, t.height())));
}

// Meant to run once per parsed item: it writes the linked text back into m_articleItem, so a
// second run on the same item would splice links into text that already has them.
void ScheduleDetailViewController::setScheduleArticle()
{
    if (!m_articleItem)
        return;
    ScheduleArticleItem &a = *m_articleItem;
    m_lbDate->setText(VeDateUtil::dateFormatterToSimpleDay(a.happenedTime));
    m_lbTitle->setText(a.title);
    const QRect t = QFontMetrics(m_lbTitle->font())
                        .boundingRect(QRect(0, 0, kTitleWidth, 100000), Qt::TextWordWrap | Qt::AlignLeft, a.title);
    const int titleHeight = std::max(21, t.height());
    const QRectF titleFrame(10, 32, kTitleWidth, titleHeight);
    m_contentScrollView->setSubviewFrame(m_lbTitle, titleFrame);
    // The article keeps the linked text: the discussion receives it so.
    a.content = QMXCommentString::spliceAllStringForHtmlWithString(a.content, HotspotArticleTexts::stockLinks(a.stockList));
    m_lbContent->setComponentsAndPlainText(RCLabel::extractTextStyle(a.content));
    // QRectF's bottom is top plus height, so a title 21 high puts the text at 32 + 21 = 53,
    // directly below it.
    const int top = int(titleFrame.bottom());
    // The label gets its width before optimumSize is asked, since the wrapping decides the height;
    // the 21 here is provisional and replaced by the measured height.
    m_lbContent->setFrame(QRect(10, top, kTitleWidth, 21));
    const int h = std::max(21, int(std::ceil(m_lbContent->optimumSize().height())));
    m_contentScrollView->setSubviewFrame(m_lbContent, QRectF(10, top, kTitleWidth, h));
    const int bottom = top + h;
    // The content size is set just when the text runs past the viewport, with 10 spare below: a
    // title 40 high and a text of 600 end at 32 + 40 + 600 = 672 and give 682.
    if (m_contentScrollView->height() < bottom)
        m_contentScrollView->setContentSize(QSizeF(m_contentScrollView->width(), bottom + 10));
}

void ScheduleDetailViewController::didSelectLinkWithFullcode(const QString &json) { newschrome::openStockLink(this, json); }

void ScheduleDetailViewController::commentButtonPressed()
{
    if (!m_articleItem) {
        showToastCenter(IncompleteToast);
        return;
    }
    const ScheduleArticleItem &a = *m_articleItem;
    // The article travels as a plain map whose keys ScheduleDiscussViewController reads back by
    // the same names, so the two sides must change together. The stock list stays behind, as
    // content already carries its links.
    putValueToParamDictionary(kDetailPageParam,
                              QVariantMap{{QStringLiteral("articleId"), a.articleId},
                                          {QStringLiteral("content"), a.content},
                                          {QStringLiteral("happenedDate"), a.happenedDate},
                                          {QStringLiteral("happenedTime"), a.happenedTime},
                                          {QStringLiteral("title"), a.title},
                                          {QStringLiteral("type"), a.type},
                                          {QStringLiteral("brief"), a.brief}},
                              QStringLiteral("scheduleDiscussArticleItem"));
    pageToOrBackWithName(QStringLiteral("ScheduleDiscussViewController"));
}

void ScheduleDetailViewController::backButtonPressed() { goBack(); }

void ScheduleDetailViewController::scrollViewWillBeginDragging(ui::ScrollView *)
{
    m_lbContent->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void ScheduleDetailViewController::scrollViewDidEndDragging(ui::ScrollView *, bool willDecelerate)
{
    // When the view goes on gliding after the finger lifts, the links stay off until
    // scrollViewDidEndDecelerating turns them on again; without that pair they would remain dead.
    if (!willDecelerate)
        m_lbContent->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void ScheduleDetailViewController::scrollViewDidEndDecelerating(ui::ScrollView *)
{
    m_lbContent->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}
