/*
 * Lays out an issue's listeners in a grid of heads and names, fetched page by page. viewDidLoad
 * takes the issue id and asks for page 0; a reply with listeners is appended to m_audienceList,
 * and setScrollview adds widgets only for the new ones. A drag that ends near the bottom raises
 * m_page and asks again, unless m_isRequesting says a request is under way. m_curAllCount is the
 * number of listeners already laid out.
 */
#include "talk/StockTalkAudienceVC.h"

#include "core/QMXCache.h"
#include "paper/PaperTitleBar.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "talk/StockTalkJsonParser.h"
#include "talk/TalkPalette.h"
#include "talk/StockTalkRoomRequests.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

StockTalkAudienceVC::StockTalkAudienceVC() = default;
StockTalkAudienceVC::~StockTalkAudienceVC()
{
    // The scroll view calls the screen back while it goes: it goes first.
    delete m_myScrollView;
}

// Five to a row: index 7 is column 2 of row 1, at (146, 77).
QPoint StockTalkAudienceVC::getPointByIndex(int index) { return QPoint(20 + (index % 5) * 63, 15 + (index / 5) * 62); }

void StockTalkAudienceVC::viewDidLoad()
{
    const PaperTitleBar bar = PaperTitleBar::create(this);
    ui::setTag(bar.title, TitleTag);
    bar.title->setText(QStringLiteral("听众"));
    ui::setTag(bar.back, ButtonTag);
    connect(bar.back, &QPushButton::clicked, this, [this] { gobackPressed(); });
    const int top = ui::metrics::titleBarHeight;
    m_myScrollView = new ui::ScrollView(this);
    m_myScrollView->setObjectName(QStringLiteral("myScrollView"));
    m_myScrollView->setGeometry(0, top, ui::metrics::screenWidth, ui::Window::mainScreenBounds().height() - top);
    m_myScrollView->setDelegate(this);
    StockTalkBaseVC::viewDidLoad();

    m_isRequesting = false;
    const QVariant id = getValueFromModelDictionary(StockTalkDict, QStringLiteral("issueId"));
    if (id.isValid()) {
        m_issueId = id.toString();
        // The id is handed over once: it is removed after reading, so a later screen does not pick
        // it up.
        removeParamFromModelDictionary(StockTalkDict, QStringLiteral("issueId"));
    }
    if (!m_actitityView) {
        // It sits on the content view and scrolls with it: centred until the first page is laid
        // out, then moved below the rows.
        m_actitityView = new QMXActivityIndicator(m_myScrollView->contentView());
        m_actitityView->setColor(Qt::white);
        m_actitityView->setGeometry((m_myScrollView->width() - IndicatorSize) / 2, (m_myScrollView->height() - IndicatorSize) / 2,
                                    IndicatorSize, IndicatorSize);
        m_actitityView->startAnimating();
    }
    if (!m_issueId.isEmpty()) {
        m_page = 0;
        m_audienceList.clear();
        m_curAllCount = 0;
        requestPage();
    }
}

void StockTalkAudienceVC::requestPage()
{
    // Set before sending, because pageFailed may run straight away below and has to be able to
    // clear it.
    m_isRequesting = true;
    if (m_page > 0)
        showProgressDefaultText();
    // The start offset is widened to 64 bits before multiplying. A false return is handled like a
    // failed request, so the flag does not stay set.
    if (!StockTalkRoomRequests::shared().send(this, StockTalkRoomRequests::GetListen,
                                              {m_issueId, qint64(m_page) * PageSize, PageSize},
                                              [this](const QVariant &reply) { pageFinished(reply); },
                                              [this] { pageFailed(); }))
        pageFailed();
}

void StockTalkAudienceVC::pageFinished(const QVariant &reply)
{
    // Cleared before any of the returns below; left set, it would block every later drag.
    m_isRequesting = false;
    dismissProgress();
    if (!QMXBaseParserJson(reply).boolParser(QStringLiteral("success")))
        return;
    const QList<QMXUser> page = StockTalkJsonParser().parserStockTalkListenList(reply);
    if (!page.isEmpty()) {
        m_audienceList += page;
        setScrollview();
        return;
    }
    showToastCenter(NoMoreText);
    // An empty page lies past the end, so the count steps back and the next drag asks for that
    // same page again.
    if (m_page > 0)
        --m_page;
    // Scrolls back until the indicator's space under the last row is out of view; content shorter
    // than the screen gives a negative value, which becomes 0.
    const double y = m_myScrollView->contentSize().height() - IndicatorSize - m_myScrollView->height();
    m_myScrollView->setContentOffset(QPointF(0, qMax(0.0, y)), true);
}

void StockTalkAudienceVC::pageFailed()
{
    m_isRequesting = false;
    dismissProgress();
    showToastCenter(FailedText);
}

void StockTalkAudienceVC::setScrollview()
{
    QWidget *content = m_myScrollView->contentView();
    // Nothing is laid out yet, so leftovers are removed, except the indicator, which shares this
    // parent and is used again below.
    if (m_curAllCount == 0) {
        for (QWidget *child : content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (child != m_actitityView)
                delete child;
    }
    int lastY = 0;
    // Positions depend only on the index, so earlier heads stay put: with 20 laid out and 40
    // listed, this makes 20 to 39.
    for (int i = m_curAllCount; i < m_audienceList.size(); ++i) {
        const QMXUser &user = m_audienceList.at(i);
        const QPoint at = getPointByIndex(i);
        auto *head = new QMXHeadView(QRect(at, QSize(HeadSide, HeadSide)), content);
        head->setObjectName(QStringLiteral("listenerHead%1").arg(i));
        head->showImageViewWithURL(user.headurl, true, user.userId, false, user.userLevel);
        setHeadIVByColor(Qt::white, head);
        head->show();
        auto *name = new QLabel(user.name, content);
        name->setObjectName(QStringLiteral("listenerName%1").arg(i));
        // The label is wider than the grid needs to the left, so it starts 27, about half its 55,
        // before the head's middle.
        name->setGeometry(at.x() + HeadSide / 2 - 27, at.y() + HeadSide, 55, 20);
        name->setAlignment(Qt::AlignCenter);
        name->setFont(ui::systemFont(14));
        shrinkToFit(name, 0.5);
        // In the colour the scroll view's labels write with too.
        ui::setTextColor(name, talk::colors::caption);
        name->show();
        lastY = at.y();
    }
    // Taken from the whole list, so the height is right even if the loop added nothing.
    if (m_audienceList.size() > 0)
        lastY = getPointByIndex(int(m_audienceList.size()) - 1).y();
    // Always at least IndicatorSize taller than the view, so a short list can still be dragged to
    // load more.
    const double height = qMax<double>(m_myScrollView->height() + IndicatorSize, lastY + HeadSide + IndicatorSize);
    m_myScrollView->setContentSize(QSizeF(m_myScrollView->width(), height));
    m_actitityView->move(m_actitityView->x(), int(height));
    m_actitityView->raise();
    // Updated last, since the loop above starts from the old value.
    m_curAllCount = int(m_audienceList.size());
}

void StockTalkAudienceVC::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool)
{
    if (m_isRequesting || m_issueId.isEmpty())
        return;
    // True once the bottom of the visible part is within IndicatorSize of the content's end.
    if (scrollView->contentSize().height() <= scrollView->contentOffset().y() + scrollView->height() + IndicatorSize) {
        ++m_page;
        requestPage();
    }
}

void StockTalkAudienceVC::gobackPressed() { goBack(); }
