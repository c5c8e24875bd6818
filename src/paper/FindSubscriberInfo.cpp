/*
 * Shows a paper's subscribers as a grid that grows page by page. viewDidLoad settles the paper id
 * once and, if there is one, asks for page 1; sendPage routes replies to requestFinished, which
 * appends to m_participantsArray and has setScrollview lay out the part past curAllCount(). That
 * count ties the steps together: 0 means the header is still to be drawn, and it is moved forward
 * only after the new avatars stand.
 */
#include "paper/FindSubscriberInfo.h"

#include "core/CommonUtil.h"
#include "core/QMXCache.h"
#include "core/QMXScrollView.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "paper/NPMJsonParser.h"
#include "paper/NewspaperRecords.h"
#include "paper/PaperPalette.h"
#include "paper/PaperParams.h"
#include "paper/PaperTitleBar.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "toolkit/FriendBaseParser.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

namespace {

// The side of the avatar square. The spinner's position follows it, but the 70 by 80 spacing in
// getPointByIndex is fixed separately and has to be adjusted by hand.
constexpr int kSubscriberAvatar = 50;

QLabel *subscriberLabel(QWidget *parent, const QRect &frame, int size, const QColor &colour)
{
    auto *label = new QLabel(parent);
    // Subscriber names pass through here; plain text keeps markup in a name from being interpreted
    // by the label.
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::systemFont(size));
    ui::setTextColor(label, colour);
    label->setGeometry(frame);
    return label;
}

} // namespace

FindSubscriberInfo::FindSubscriberInfo() = default;

FindSubscriberInfo::~FindSubscriberInfo() = default;

QPoint FindSubscriberInfo::getPointByIndex(int index)
{
    // Subscriber 5 is column 1, row 1, so the origin is (90, 95) and the avatar stands at (100,
    // 135). The first row's avatars begin at y 55, clear of the header, which ends at 40.
    return QPoint((index % Columns) * 70 + 20, (index / Columns) * 80 + 15);
}

void FindSubscriberInfo::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const PaperTitleBar bar = PaperTitleBar::createOnWall(this, ui::colors::white);
    bar.title->setText(QStringLiteral("订阅人"));
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonPress(); });
    createGrid();

    m_participantsArray.clear();
    readPaperId();
    openGate();
    setPageCount(1);
    // Without a paper id no request is sent, so the spinner has nothing to wait for.
    if (m_paperId.isEmpty())
        indicator()->stopAnimating();
    else
        requestPage(pageCount());
}

// The first source found wins and the later ones stay in the model untouched. A server message
// ends the search even when it does not decode to a map; it is still dropped, and the paper id
// keeps its former value.
void FindSubscriberInfo::readPaperId()
{
    const QVariant message = getValueFromModelDictionary(paperparams::MsgParams, paperparams::MsgParams);
    if (message.isValid()) {
        const QVariant decoded = CommonUtil::jsonValue(message.toString());
        if (decoded.typeId() == QMetaType::QVariantMap)
            m_paperId = paperparams::paperIdOf(decoded.toMap().value(QStringLiteral("paperId")));
        removeModelDictionaryFromParamDictionary(paperparams::MsgParams);
        return;
    }
    const QVariant mine = getValueFromModelDictionary(NewspaperDict, QStringLiteral("MyPaperListItem"));
    // A missing entry fails this test as well as one of another type, so both fall through to
    // "PaperId".
    if (mine.canConvert<MyPaperListItem>()) {
        m_paperId = mine.value<MyPaperListItem>().paperId;
        removeParamFromModelDictionary(NewspaperDict, QStringLiteral("MyPaperListItem"));
        return;
    }
    const QVariant id = getValueFromModelDictionary(NewspaperDict, QStringLiteral("PaperId"));
    if (id.isValid()) {
        m_paperId = paperparams::paperIdOf(id);
        removeParamFromModelDictionary(NewspaperDict, QStringLiteral("PaperId"));
    }
}

QPointer<QMXHttpRequest> FindSubscriberInfo::sendPage(int page)
{
    return ComponentsNetWorkManage::shareSingleNetWork()->reqFindSubscriberInfo(
        this, m_paperId, page, [this](const QVariant &reply) { requestFinished(reply); },
        [this](const QMXHttpError &) { requestFailed(); });
}

void FindSubscriberInfo::requestFinished(const QVariant &reply)
{
    NPMJsonParser parser;
    QList<FriendBaseItem> page;
    if (parser.parseNewsPaperIsOk(reply)) {
        // Has to be set before addParticipants, because the first layout writes it into the
        // header. A reply without "count" gives 0. Later pages update the field but not the label
        // already drawn.
        m_totalCount = reply.toMap().value(QStringLiteral("count")).toLongLong();
        page = FriendBaseParser().parserFriendBase(reply);
    }
    if (!page.isEmpty())
        addParticipants(page);
    // Tests the whole list, so an empty later page leaves the subscribers already shown in view.
    gridView()->setHidden(m_participantsArray.isEmpty());
    pageArrived(!page.isEmpty(), NoMoreText);
}

void FindSubscriberInfo::requestFailed()
{
    pageFailed(FailedText, false);
}

void FindSubscriberInfo::addParticipants(const QList<FriendBaseItem> &page)
{
    m_participantsArray.append(page);
    setScrollview();
}

void FindSubscriberInfo::setScrollview()
{
    QWidget *content = gridView()->contentView();
    // Nothing is laid out yet, so leftovers are cleared and the header is built. Later pages skip
    // this, which keeps the header from being drawn twice.
    if (curAllCount() == 0) {
        clearGrid();
        QLabel *caption = subscriberLabel(content, QRect(10, 20, 80, 20), 16, paper::colors::subscriberName);
        caption->setObjectName(QStringLiteral("captionLabel"));
        caption->setText(QStringLiteral("当前订阅:"));
        QLabel *count = subscriberLabel(content, QRect(90, 20, 250, 20), 16, paper::colors::subscriberCount);
        count->setObjectName(QStringLiteral("countLabel"));
        count->setText(QStringLiteral("%1人").arg(CommonUtil::formatDateForLong(m_totalCount)));
        caption->show();
        count->show();
    }
    for (qsizetype i = curAllCount(); i < m_participantsArray.size(); ++i) {
        const FriendBaseItem &user = m_participantsArray.at(i);
        const QPoint origin = getPointByIndex(int(i));
        const QRect avatar(origin.x() + 10, origin.y() + 40, kSubscriberAvatar, kSubscriberAvatar);
        // The white frame around the picture, 2 points wide with rounded corners.
        auto *frame = new paper::RoundedBox(content, ui::colors::white, 6);
        // Grows the 50-point square to 54. The frame is created before the picture, so it lies
        // beneath it and shows just as a border.
        frame->setGeometry(avatar.adjusted(-2, -2, 2, 2));
        auto *head = new QMXHeadView(avatar, content);
        head->setObjectName(QStringLiteral("subscriber%1").arg(i));
        head->showImageViewWithURL(user.headurl, true, user.userId, true, user.userLevel);
        // QRect::center() rounds down, hence the + 1: an avatar at x 30 has its centre at 54, and
        // the 55-wide label starts at 28.
        QLabel *name = subscriberLabel(content, QRect(avatar.center().x() + 1 - 27, avatar.y() + avatar.height(), 55, 20), 14, paper::colors::subscriberName);
        name->setObjectName(QStringLiteral("subscriberName%1").arg(i));
        name->setAlignment(Qt::AlignCenter);
        // A long name shrinks to half its size before it is cut.
        QFont font = name->font();
        const int width = QFontMetrics(font).horizontalAdvance(user.name);
        // With a 14-pixel font, a name 70 wide becomes 14 * 55 / 70 = 11 pixels. One 220 wide
        // would come out at 3, so the lower limit of 7 applies and the label cuts the rest.
        if (width > 55)
            font.setPixelSize(qMax(font.pixelSize() / 2, font.pixelSize() * 55 / width));
        name->setFont(font);
        name->setText(user.name);
        // Widgets added to a parent that is already visible stay hidden until shown explicitly.
        frame->show();
        head->show();
        name->show();
    }
    // The spinner goes to the lower edge of the last row's avatars: with 5 subscribers the last
    // origin y is 95, which gives 185.
    const int lastY = m_participantsArray.isEmpty() ? 0 : getPointByIndex(int(m_participantsArray.size() - 1)).y();
    placeIndicator(lastY + 40 + kSubscriberAvatar);
    setCurAllCount(m_participantsArray.size());
}

void FindSubscriberInfo::leftButtonPress() { goBack(); }
