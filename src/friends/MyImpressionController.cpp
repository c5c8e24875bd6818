/*
 * Shows two areas of tags and moves a tag from one to the other on each tap. viewDidLoad builds
 * both scroll areas before it starts the request, because success and failure alike end in a
 * redraw of them. m_myData and m_tagData hold the state, and drawArea rebuilds an area from its
 * list. Each drawn tag carries its list position, so a change to the lists must be followed by a
 * redraw of both areas before the next tap. The upper limit is checked when a tag is added, the
 * lower one when the user goes on.
 */
#include "friends/MyImpressionController.h"

#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "friends/FriendListJonsParser.h"
#include "friends/FriendsPalette.h"
#include "friends/FriendsTitleBar.h"
#include "friends/TagItemView.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "platform/ScrollView.h"
#include "platform/View.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kTagUpHeight = 136;

// A value that is no list gives an empty result. Elements the parser turns down are left out, so a
// position in the result need not be the position in the reply.
QList<TagItem> impressionTagsOf(const QVariant &list)
{
    QList<TagItem> tags;
    if (list.typeId() != QMetaType::QVariantList)
        return tags;
    FriendListJonsParser parser;
    for (const QVariant &element : list.toList())
        if (const std::optional<TagItem> tag = parser.parserTagItem(element))
            tags.append(*tag);
    return tags;
}

// A limit the reply sets: a number or the text of one; anything else sets none.
std::optional<qint64> impressionLimitOf(const QVariantMap &reply, const QString &key)
{
    const QVariant value = reply.value(key);
    // Starts false so that a value neither branch takes ends as no limit. Text is trimmed first: "
    // 5 " gives 5, while "" and "abc" fail to parse and give nullopt.
    bool ok = false;
    qint64 n = 0;
    if (value.typeId() == QMetaType::QString)
        n = value.toString().trimmed().toLongLong(&ok);
    else if (value.canConvert<qint64>() && !value.isNull() && value.typeId() != QMetaType::QVariantList
             && value.typeId() != QMetaType::QVariantMap)
        n = value.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// An area of tags that scrolls up and down under a finger.
ui::ScrollView *tagArea(QWidget *parent, const QString &name, const QRect &frame)
{
    auto *scroll = new ui::ScrollView(parent);
    scroll->setObjectName(name);
    scroll->setGeometry(frame);
    scroll->setShowsHorizontalScrollIndicator(false);
    scroll->contentView()->setObjectName(name + QStringLiteral("Content"));
    // The height of 1 holds only until drawArea sets the real one. The width equals the screen's,
    // which leaves nothing to scroll sideways.
    scroll->setContentSize(QSizeF(ui::metrics::screenWidth, 1));
    return scroll;
}

QLabel *tagHeading(const QString &text, QWidget *parent, int y)
{
    auto *label = new QLabel(text, parent);
    label->setFont(ui::systemFont(14));
    ui::setTextColor(label, friends::colors::profileCaption);
    label->setGeometry(12, y, 296, 28);
    return label;
}

} // namespace

MyImpressionController::MyImpressionController() = default;
MyImpressionController::~MyImpressionController() = default;

void MyImpressionController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(true);
    const FriendsTitleBar bar = FriendsTitleBar::dress(this, QStringLiteral("我的印象"), friends::colors::listBackground);
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonClicked(); });
    QPushButton *next = bar.addRightButton(QStringLiteral("下一步"));
    next->setObjectName(QStringLiteral("rightBtn"));
    connect(next, &QPushButton::clicked, this, [this] { rightButtonClicked(); });

    // With h as the title bar height, the first heading starts at h+4, the upper area covers h+32
    // to h+168, the line lies at h+172, the second heading at h+176, and the lower area runs from
    // h+204 to the bottom of the screen.
    int y = ui::metrics::titleBarHeight;
    tagHeading(QStringLiteral("我的标签（点击可移除）"), this, y + 4);
    m_upView = tagArea(this, QStringLiteral("upView"), QRect(0, y + 32, ui::metrics::screenWidth, kTagUpHeight));
    y += 32 + kTagUpHeight;
    auto *line = new QWidget(this);
    line->setAutoFillBackground(true);
    QPalette linePal = line->palette();
    linePal.setColor(QPalette::Window, friends::colors::listSeparator);
    line->setPalette(linePal);
    line->setGeometry(0, y + 4, ui::metrics::screenWidth, 1);
    tagHeading(QStringLiteral("选择符合你的标签"), this, y + 8);
    m_downView = tagArea(this, QStringLiteral("downView"),
                      QRect(0, y + 36, ui::metrics::screenWidth, phoneRectScreen().height() - y - 36));

    m_myData.clear();
    m_tagData.clear();
    // Without a signed-in user the id is empty, and requestMyImpressionData then returns before it
    // shows progress or sends anything.
    const QMXUser *me = user();
    requestMyImpressionData(me ? me->userId : QString());
}

// Runs one request at a time: a call while m_request is set does nothing, so both reply handlers
// must reset it before another load can start.
void MyImpressionController::requestMyImpressionData(const QString &userId)
{
    if (userId.isEmpty() || m_request)
        return;
    showProgressDefaultText();
    m_request = NetWorkManage::shareSingleNetWork()->reqMyImpression(
        this, userId, [this](const QVariant &reply) { reqDataFinished(reply); },
        [this](const QMXHttpError &) { reqDataFailed(); });
    // No handle counts as a failure; neither callback is relied on then, and the progress shown
    // above has to be taken down here.
    if (!m_request)
        reqDataFailed();
}

void MyImpressionController::reqDataFinished(const QVariant &reply)
{
    dismissProgress();
    m_request = nullptr;
    const QVariantMap map = reply.toMap();
    // A key the reply lacks leaves the earlier value as it is. A key that is present replaces it
    // even when its value is unusable: a "max" of "" removes the limit, and a "myTagList" that is
    // no list empties the chosen tags.
    if (map.contains(QStringLiteral("myTagList")))
        m_myData = impressionTagsOf(map.value(QStringLiteral("myTagList")));
    if (map.contains(QStringLiteral("tagList")))
        m_tagData = impressionTagsOf(map.value(QStringLiteral("tagList")));
    if (map.contains(QStringLiteral("min")))
        m_min = impressionLimitOf(map, QStringLiteral("min"));
    if (map.contains(QStringLiteral("max")))
        m_max = impressionLimitOf(map, QStringLiteral("max"));
    // A tag the user already has is not offered again.
    m_tagData.removeIf([this](const TagItem &offered) {
        // Tags without an id cannot be compared, so they stay on offer instead of all matching one
        // another.
        if (offered.tagId.isEmpty())
            return false;
        for (const TagItem &mine : m_myData)
            if (mine.tagId == offered.tagId)
                return true;
        return false;
    });
    showBtnMyImpression();
    showBtnTagdata();
}

// Draws whatever the lists hold, which is nothing when the first load fails.
void MyImpressionController::reqDataFailed()
{
    dismissProgress();
    m_request = nullptr;
    showToastCenter(FailedText);
    showBtnMyImpression();
    showBtnTagdata();
}

void MyImpressionController::showBtnMyImpression()
{
    drawArea(m_upView, m_myData, true);
}

void MyImpressionController::showBtnTagdata()
{
    drawArea(m_downView, m_tagData, false);
}

void MyImpressionController::drawArea(ui::ScrollView *scroll, const QList<TagItem> &tags, bool chosen)
{
    QWidget *content = scroll->contentView();
    // Direct children are enough, since the button inside a tag view goes with its parent.
    const QList<QWidget *> old = content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // Out of the area at once (the tapped key itself goes later, after its click).
    for (QWidget *child : old) {
        child->hide();
        child->setParent(nullptr);
        child->deleteLater();
    }
    for (int i = 0; i < tags.size(); ++i) {
        auto *item = new TagItemView(tags.at(i).tagName, chosen ? friends::colors::tagChosen : friends::colors::tagOffered,
                                     content);
        // The tag is the base plus the list position: position 3 is 2003 among the chosen and 3003
        // among the offered. The press handlers subtract the same base to find the entry again.
        ui::setTag(item, (chosen ? ChosenTag : OfferedTag) + i);
        item->move(TagItemView::origin(i));
        QPushButton *button = item->button();
        if (chosen)
            connect(button, &QPushButton::clicked, this, [this, button] { myButtonPressed(button); });
        else
            connect(button, &QPushButton::clicked, this, [this, button] { tagButtonPressed(button); });
        item->show();
    }
    scroll->setContentSize(QSizeF(ui::metrics::screenWidth, TagItemView::contentHeight(int(tags.size()))));
}

void MyImpressionController::myButtonPressed(QWidget *button)
{
    // The number sits on the tag view, the button's parent. Tapping 2002 gives index 2; after the
    // move the former 2003 is drawn as 2002, which is why the areas are rebuilt and not merely
    // patched.
    const int index = ui::tag(button->parentWidget()) - ChosenTag;
    if (index < 0 || index >= m_myData.size())
        return;
    m_tagData.append(m_myData.takeAt(index));
    showBtnMyImpression();
    showBtnTagdata();
}

void MyImpressionController::tagButtonPressed(QWidget *button)
{
    // Checked before anything moves, so a refused tap changes neither list. With a maximum of 3,
    // the third tag is still accepted and the fourth gets the toast; a maximum of 0 refuses every
    // tag.
    if (m_max && *m_max >= 0 && m_myData.size() >= *m_max) {
        showToastCenter(maxText(*m_max));
        return;
    }
    const int index = ui::tag(button->parentWidget()) - OfferedTag;
    if (index < 0 || index >= m_tagData.size())
        return;
    m_myData.append(m_tagData.takeAt(index));
    showBtnMyImpression();
    showBtnTagdata();
}

void MyImpressionController::rightButtonClicked()
{
    // A minimum of 2 with one tag chosen stops here with the toast. Without a minimum, or with 0,
    // the user may go on with no tag at all and "tagIds" is then empty.
    if (m_min && *m_min > 0 && m_myData.size() < *m_min) {
        showToastCenter(minText(*m_min));
        return;
    }
    QStringList ids;
    for (const TagItem &tag : m_myData)
        ids.append(tag.tagId);
    // Stored before the page change so that the value is in place when the next screen opens. The
    // ids keep the order of m_myData, for example "3,8".
    putValueToParamDictionary(FriendHomeDict, ids.join(QLatin1Char(',')), QStringLiteral("tagIds"));
    pageToViewControllerForName(QStringLiteral("FriendImpressionController"));
}
