/*
 * Loads the user's friends once, when the view loads, spreads them over 27 lettered sections for
 * the table, and forms a team with the one tapped. A tap stores the friend's id and shows the name
 * panel, whose callbacks lead back here to confirm, cancel and dismissal handlers. The create
 * reply does not leave the screen itself: it settles m_bNeedGoback and asks the panel to close,
 * and the panel's dismissal callback then reads the flag. The flag must therefore be right before
 * dismissFromSuperView is called.
 */
#include "pk/StockTeamPKFriendsVC.h"

#include "pk/PkPalette.h"
#include "pk/PkScreenChrome.h"
#include "pk/StockTeamPKFriendInfoCell.h"
#include "pk/StockTeamPKInputView.h"
#include "pk/StockTeamPKJsonParser.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

int StockTeamPKFriendsVC::sectionOf(const QString &pinyin)
{
    // Must come first, since at(0) on an empty string is out of bounds.
    if (pinyin.isEmpty())
        return SectionCount - 1;
    // The search is case-sensitive, so the pinyin has to start with a capital: "LIMING" gives 11,
    // while "liming" gives -1 and falls into section 26 with digits and symbols.
    const qsizetype at = Letters.indexOf(pinyin.at(0));
    return at < 0 || at >= SectionCount - 1 ? SectionCount - 1 : int(at);
}

StockTeamPKFriendsVC::Sections StockTeamPKFriendsVC::sortIntoSections(QList<VsGameUser> friends)
{
    // The list is taken by value, so the pinyin is written into a copy and the caller's list keeps
    // its order and content.
    Sections sections;
    for (VsGameUser &f : friends)
        f.pinyin = CommonUtil::createNamePinYin(f.name);
    // Friends with equal pinyin keep the order the list came in, because the sort is stable.
    // Sorting before the split also leaves each section in order without a sort of its own.
    std::stable_sort(friends.begin(), friends.end(),
                     [](const VsGameUser &a, const VsGameUser &b) { return a.pinyin < b.pinyin; });
    for (const VsGameUser &f : friends)
        sections[size_t(sectionOf(f.pinyin))] << f;
    return sections;
}

StockTeamPKFriendsVC::StockTeamPKFriendsVC(QWidget *parent) : StockTeamPKBaseVC(parent)
{
    const StockArticleTitleBar bar = pkchrome::setUp(this, QStringLiteral("创建战队"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pk::colors::teamGround);
    setPalette(pal);
    connect(bar.back, &QPushButton::clicked, this, [this] { goBack(); });
}

StockTeamPKFriendsVC::~StockTeamPKFriendsVC()
{
    // Between showings the panel has no parent and is this screen's to free.
    if (m_createInputView) {
        // The delegate's functions capture this screen, so they are dropped before it goes. A
        // panel that still has a parent is left for that parent to free.
        m_createInputView->clearDelegate();
        if (!m_createInputView->parent())
            delete m_createInputView.data();
    }
}

QString StockTeamPKFriendsVC::myUserId() const
{
    return Session::current().userId();
}

void StockTeamPKFriendsVC::viewDidLoad()
{
    StockTeamPKBaseVC::viewDidLoad();
    m_bNeedGoback = false;
    const int top = ui::metrics::titleBarHeight;
    m_tipLabel = new QLabel(QStringLiteral("你还没有可以组队的好友\n先去添加好友吧"), this);
    m_tipLabel->setObjectName(QStringLiteral("tipLabel"));
    m_tipLabel->setGeometry(20, top + 80, width() - 40, 60);
    m_tipLabel->setAlignment(Qt::AlignCenter);
    m_tipLabel->setFont(ui::systemFont(15));
    ui::setTextColor(m_tipLabel, pk::colors::teamMeta);
    // Created after the tip, the table lies above it and covers it until the reply decides which
    // of the two stays visible.
    m_tvFriendsInfo = new ui::TableView(this);
    m_tvFriendsInfo->setObjectName(QStringLiteral("tvFriendsInfo"));
    m_tvFriendsInfo->setGeometry(0, top, width(), height() - top);
    m_tvFriendsInfo->setBackgroundColor(pk::colors::teamGround);
    m_tvFriendsInfo->setSectionIndexColor(pk::colors::teamSectionLetter);
    m_tvFriendsInfo->setSectionIndexTrackingBackgroundColor(QColor(128, 128, 128, 77));
    // The strip's own ground while it is not touched.
    if (QWidget *strip = m_tvFriendsInfo->sectionIndexView()) {
        // A plain child widget does not paint its palette's window colour unless it fills its own
        // background, so the colour set below depends on this.
        strip->setAutoFillBackground(true);
        QPalette stripPalette = strip->palette();
        stripPalette.setColor(QPalette::Window, QColor(9, 16, 22, 128));
        strip->setPalette(stripPalette);
    }
    // The table may ask for rows before the reply is in: m_tableData then holds 27 empty lists, so
    // each section answers 0.
    m_tvFriendsInfo->setDataSource(this);
    m_tvFriendsInfo->setDelegate(this);
    m_tvFriendsInfo->show();
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqVsGameUserFindFriendsInfo(
        this, myUserId(), [this](const QVariant &reply) { friendsFinished(reply); },
        [this](const QMXHttpError &) { friendsFailed(); });
    // A null pointer is handled as a failure at once, so the progress display does not stay up.
    if (!sent)
        friendsFailed();
}

void StockTeamPKFriendsVC::friendsFinished(const QVariant &reply)
{
    dismissProgress();
    // A refused reply leaves both lists as they were and shows no message; with no friends loaded,
    // the tip appears just as for an empty list.
    if (QMXBaseParserJson::parseBaseIsOk(reply)) {
        StockTeamPKJsonParser parser;
        m_friendsData = parser.parserVsGameFriendsList(reply);
        m_tableData = sortIntoSections(m_friendsData);
        m_tvFriendsInfo->reloadData();
    }
    // Exactly one of table and tip is visible, decided by the unsorted list, which is filled
    // together with the sections.
    m_tvFriendsInfo->setVisible(!m_friendsData.isEmpty());
    m_tipLabel->setVisible(m_friendsData.isEmpty());
}

void StockTeamPKFriendsVC::friendsFailed()
{
    dismissProgress();
    showToastCenter(QStringLiteral("网络异常，请检查网络!"));
    m_tvFriendsInfo->setVisible(!m_friendsData.isEmpty());
    m_tipLabel->setVisible(m_friendsData.isEmpty());
}

void StockTeamPKFriendsVC::chooseFriend(const ui::IndexPath &indexPath)
{
    // Both checks are needed before the lookup, because indexing the std::array is unchecked and
    // QList::at requires a valid row.
    if (indexPath.section < 0 || indexPath.section >= SectionCount)
        return;
    const QList<VsGameUser> &section = m_tableData[size_t(indexPath.section)];
    if (indexPath.row < 0 || indexPath.row >= section.size())
        return;
    const VsGameUser &chosen = section.at(indexPath.row);
    // The id is copied now because the team is formed only later, when the panel reports a
    // confirmed name.
    m_friendId = chosen.userId;
    // The panel is built on the first choice and reused for later ones. If it has been destroyed
    // meanwhile, the QPointer is null and a new one is made with its callbacks set again.
    if (!m_createInputView) {
        m_createInputView = new StockTeamPKInputView(QRect(0, 20, width(), height() - 20), this);
        StockTeamPKInputViewDelegate d;
        d.confirmButtonPressed = [this](const QString &name) { confirmButtonPressed(name); };
        d.cancelButtonPressed = [this] { cancelButtonPressed(); };
        d.dismissAnimationCompleted = [this] { dismissAnimationCompleted(); };
        d.showMsgToast = [this](const QString &text) { showToastCenter(text); };
        m_createInputView->setDelegate(std::move(d));
    }
    m_createInputView->showFromSuperView(this, QStringLiteral("你将与 %1 共同作战").arg(chosen.name), QStringLiteral("创建"));
    // Dragging back stays off while the panel is up; dismissAnimationCompleted turns it on again
    // after a success and after a cancel alike.
    setCanDragBack(false);
}

void StockTeamPKFriendsVC::confirmButtonPressed(const QString &name)
{
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqCreateStockPKTeam(
        this, myUserId(), m_friendId, name,
        [this](const QVariant &reply) {
            // Set before the panel is told to close, since dismissAnimationCompleted reads it to
            // decide whether to leave. A refusal takes it back below.
            m_bNeedGoback = true;
            dismissProgress();
            if (QMXBaseParserJson::parseBaseIsOk(reply)) {
                showToastCenter(QStringLiteral("创建成功"));
                if (m_createInputView)
                    m_createInputView->dismissFromSuperView();
            } else {
                // Kept open: the user may try another name or cancel, which stays here.
                m_bNeedGoback = false;
                showConnectionMsgToastCenter(QMXBaseParserJson::stringParser(reply.toMap(), QStringLiteral("msg")));
            }
        },
        [this](const QMXHttpError &) {
            // The panel is not dismissed here, so the name can be sent again, and a later cancel
            // stays on this screen.
            m_bNeedGoback = false;
            dismissProgress();
            showToastCenter(QStringLiteral("创建失败，请检查网络"));
        });
    if (!sent) {
        dismissProgress();
        showToastCenter(QStringLiteral("创建失败，请检查网络"));
    }
}

void StockTeamPKFriendsVC::cancelButtonPressed()
{
    // Cleared before the dismissal, so that its end only restores dragging and does not go back.
    m_bNeedGoback = false;
    if (m_createInputView)
        m_createInputView->dismissFromSuperView();
}

void StockTeamPKFriendsVC::dismissAnimationCompleted()
{
    setCanDragBack(true);
    if (!m_bNeedGoback)
        return;
    // Put in place before goBack, so the value is already there when the screen returned to looks
    // for it.
    putValueToParamDictionary(teampk::Dict, true, teampk::NeedRefreshKey);
    goBack();
}

// ---- table ----

int StockTeamPKFriendsVC::numberOfRowsInSection(ui::TableView *, int section)
{
    return section >= 0 && section < SectionCount ? int(m_tableData[size_t(section)].size()) : 0;
}

ui::TableViewCell *StockTeamPKFriendsVC::cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath)
{
    // The cast is unchecked: it holds because this method supplies only StockTeamPKFriendInfoCell
    // objects to the table under this identifier.
    auto *cell = static_cast<StockTeamPKFriendInfoCell *>(table->dequeueReusableCell(StockTeamPKFriendInfoCell::Identifier));
    if (!cell)
        cell = new StockTeamPKFriendInfoCell;
    cell->setFriend(m_tableData[size_t(indexPath.section)].at(indexPath.row));
    return cell;
}

qreal StockTeamPKFriendsVC::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return StockTeamPKFriendInfoCell::Height;
}

qreal StockTeamPKFriendsVC::heightForHeaderInSection(ui::TableView *, int section)
{
    // All 27 sections exist at all times, so an empty one gets height 0 and leaves no gap. The row
    // count ignores its table argument, hence the nullptr.
    return numberOfRowsInSection(nullptr, section) > 0 ? HeaderHeight : 0;
}

QWidget *StockTeamPKFriendsVC::viewForHeaderInSection(ui::TableView *, int section)
{
    if (numberOfRowsInSection(nullptr, section) == 0)
        return nullptr;
    // Created without a parent and handed to the table; the letter label is its child and goes
    // with it.
    auto *header = new QLabel;
    header->resize(width(), HeaderHeight);
    pkchrome::setPicture(header, QStringLiteral("StockTeamPK_friends_viewbg"));
    header->setScaledContents(true);
    auto *letter = new QLabel(Letters.mid(section, 1), header);
    letter->setObjectName(QStringLiteral("sectionLetter"));
    letter->setGeometry(0, 0, 30, HeaderHeight);
    letter->setAlignment(Qt::AlignCenter);
    letter->setFont(ui::systemFont(16));
    // A palette is lost on the table's header; the style sheet keeps the colour.
    letter->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }").arg(pk::colors::teamSectionLetter.name()));
    return header;
}

QStringList StockTeamPKFriendsVC::sectionIndexTitles(ui::TableView *)
{
    // Only letters with friends are listed, so a title's place in the strip differs from its
    // section number.
    QStringList titles;
    for (int s = 0; s < SectionCount; ++s) {
        if (!m_tableData[size_t(s)].isEmpty())
            titles << Letters.mid(s, 1);
    }
    return titles;
}

int StockTeamPKFriendsVC::sectionForSectionIndexTitle(ui::TableView *, const QString &title, int)
{
    // The lookup goes by letter and ignores the strip index: with friends only under C and L, L is
    // second in the strip (index 1) but its section is 11.
    return int(Letters.indexOf(title));
}

void StockTeamPKFriendsVC::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath)
{
    table->deselectRowAtIndexPath(indexPath, false);
    chooseFriend(indexPath);
}
