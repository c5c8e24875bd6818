/*
 * Fills a scrolling grid with a column's subscribers, page by page. viewDidLoad reads the column
 * id from the parameters and asks for page 1; each good reply updates the total, appends to
 * m_participantsArray and lays out only the newcomers. The base grid's curAllCount records how
 * many are already on screen, and its page count is stepped back when a request is refused or
 * fails.
 */
#include "talk/StockTalkSubscriberInfo.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/QMXScrollView.h"
#include "paper/PaperParams.h"
#include "paper/PaperTitleBar.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "talk/StockTalkBaseVC.h"
#include "talk/StockTalkRoomRequests.h"
#include "talk/TalkLabel.h"
#include "talk/TalkPalette.h"
#include "toolkit/FriendBaseParser.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include <QLabel>
#include <QPushButton>

StockTalkSubscriberInfo::StockTalkSubscriberInfo() = default;

StockTalkSubscriberInfo::~StockTalkSubscriberInfo() = default;

QPointF StockTalkSubscriberInfo::getPointByIndex(int index)
{
    // Index 7 is column 2 of row 1, so its origin is (140, 85). Five columns of 60 points from x =
    // 20 put the last avatar's right edge at 300.
    return QPointF(float(index % Columns) * 60.0f + 20.0f, float(index / Columns) * 70.0f + 15.0f);
}

void StockTalkSubscriberInfo::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette wall = palette();
    wall.setColor(QPalette::Window, ui::colors::talkBackground);
    setPalette(wall);
    const PaperTitleBar bar = PaperTitleBar::create(this);
    bar.title->setText(Title);
    ui::setTag(bar.title, StockTalkBaseVC::TitleTag);
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonPress(); });
    // The grid has to exist before its colour, its indicator and the first request are touched.
    createGrid();
    gridView()->setBackgroundColor(ui::colors::talkBackground);
    indicator()->setColor(ui::colors::white);

    m_participantsArray.clear();
    readParams();
    openGate();
    setPageCount(1);
    setShowsProgress(false);
    // Without a column id there is nothing to ask for, so only the spinner is stopped.
    if (m_talkId.isEmpty())
        indicator()->stopAnimating();
    else
        requestPage(pageCount());
}

// A server message wins over StockTalkDict and ends the search even when its text does not decode
// to a map; the id then stays empty and viewDidLoad sends nothing. What is read is also removed,
// so a later page does not pick up old values.
void StockTalkSubscriberInfo::readParams()
{
    const QString msgParams = paperparams::MsgParams;
    const QVariant message = getValueFromModelDictionary(msgParams, msgParams);
    if (message.isValid()) {
        const QVariant decoded = CommonUtil::jsonValue(message.toString());
        if (decoded.typeId() == QMetaType::QVariantMap) {
            const QVariantMap map = decoded.toMap();
            m_talkId = paperparams::paperIdOf(map.value(QStringLiteral("talkId")));
            m_totalCount = QMXBaseParserJson::longLongValue(map.value(QStringLiteral("orderNum")));
        }
        removeModelDictionaryFromParamDictionary(msgParams);
        return;
    }
    const QVariant id = getValueFromModelDictionary(StockTalkDict, QStringLiteral("talkId"));
    if (id.isValid()) {
        m_talkId = id.toString();
        removeParamFromModelDictionary(StockTalkDict, QStringLiteral("talkId"));
    }
    const QVariant total = getValueFromModelDictionary(StockTalkDict, QStringLiteral("totalCount"));
    if (total.isValid()) {
        m_totalCount = total.toString().toLongLong();
        removeParamFromModelDictionary(StockTalkDict, QStringLiteral("totalCount"));
    }
}

void StockTalkSubscriberInfo::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    // Later pages show the progress display as well as the spinner.
    setShowsProgress(true);
    PaperPagedGrid::scrollViewDidEndDragging(scrollView, willDecelerate);
}

bool StockTalkSubscriberInfo::sendPageRequest(int page)
{
    return StockTalkRoomRequests::shared().send(this, StockTalkRoomRequests::SubscriberInfo, {m_talkId, qint64(page)},
                                                [this](const QVariant &reply) { requestSubscriberInfoFinished(reply); },
                                                [this] { requestFailed(); });
}

void StockTalkSubscriberInfo::requestSubscriberInfoFinished(const QVariant &reply)
{
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        // Refused: nothing to say, but the same page is asked again next time.
        dismissProgress();
        openGate();
        // Page 3 refused leaves 2, and the next step asks for 3 again. A refused first page leaves
        // 0, and the lower bound keeps the count from going negative.
        setPageCount(qMax(0, pageCount() - 1));
        indicator()->stopAnimating();
        gridView()->setHidden(m_participantsArray.isEmpty());
        return;
    }
    // Must be set before addParticipants, because the first layout writes this total into the
    // count line.
    m_totalCount = QMXBaseParserJson::longLongValue(reply.toMap().value(QStringLiteral("orderNum")));
    const QList<FriendBaseItem> page = FriendBaseParser().parserFriendBase(reply);
    if (!page.isEmpty())
        addParticipants(page);
    pageArrived(!page.isEmpty(), NoMoreText);
    gridView()->setHidden(m_participantsArray.isEmpty());
}

void StockTalkSubscriberInfo::requestFailed()
{
    pageFailed(FailedText, false);
    setPageCount(qMax(0, pageCount() - 1));
}

void StockTalkSubscriberInfo::addParticipants(const QList<FriendBaseItem> &page)
{
    m_participantsArray.append(page);
    setScrollview();
}

// Adds to the grid instead of rebuilding it: with 20 shown and 40 in the array it makes heads 20
// to 39. Only an empty grid is cleared and given its count line, which fits above the first
// avatars because they start at y = 55.
void StockTalkSubscriberInfo::setScrollview()
{
    QWidget *content = gridView()->contentView();
    if (curAllCount() == 0) {
        clearGrid();
        QLabel *caption = makeTalkRuledLabel(content, QRect(10, 20, 80, 20), 16, talk::colors::caption);
        caption->setObjectName(QStringLiteral("captionLabel"));
        caption->setText(QStringLiteral("当前粉丝:"));
        QLabel *count = makeTalkRuledLabel(content, QRect(90, 20, 250, 20), 16, talk::colors::count);
        count->setObjectName(QStringLiteral("countLabel"));
        count->setText(QStringLiteral("%1人").arg(CommonUtil::formatDateForLong(m_totalCount)));
        caption->show();
        count->show();
    }
    for (qsizetype i = curAllCount(); i < m_participantsArray.size(); ++i) {
        const FriendBaseItem &user = m_participantsArray.at(i);
        const QPointF origin = getPointByIndex(int(i));
        const QRect avatar(int(origin.x()), int(origin.y()) + 40, AvatarSide, AvatarSide);
        auto *head = new QMXHeadView(avatar, content);
        head->setObjectName(QStringLiteral("subscriber%1").arg(i));
        head->showImageViewWithURL(user.headurl, true, user.userId, false, user.userLevel);
        StockTalkBaseVC::setHeadIVByColor(ui::colors::white, head);
        // QRect::bottom() is the last row inside, so + 1 puts the name directly under the avatar.
        // The name is 55 points wide, centred on the avatar, which leaves 5 points between
        // neighbours in the 60-point columns.
        QLabel *name = makeTalkRuledLabel(content, QRect(avatar.x() + AvatarSide / 2 - 27, avatar.bottom() + 1, 55, 20), 14,
                                     talk::colors::caption, Qt::AlignCenter);
        name->setObjectName(QStringLiteral("subscriberName%1").arg(i));
        name->setTextFormat(Qt::PlainText);
        name->setText(user.name);
        // A long name shrinks to half its size before it is cut.
        StockTalkBaseVC::shrinkToFit(name, 0.5);
        // Children added to a parent that is already visible stay hidden until they are shown.
        head->show();
        name->show();
    }
    const qreal lastY = m_participantsArray.isEmpty() ? 0 : getPointByIndex(int(m_participantsArray.size() - 1)).y();
    // The two 40s are the avatar's offset in its cell and its side, giving the foot of the last
    // avatar row: for 20 subscribers, 225 + 80 = 305.
    placeIndicator(lastY + 40 + 40);
    // Recorded last, since the loop above starts from the old value.
    setCurAllCount(m_participantsArray.size());
}
