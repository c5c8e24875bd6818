/*
 * Shows one reply as two rankings. The first appearance sends a single request; reqHttpFinished
 * reads its entries into two copies of the same list, sorts each by its own score and reloads both
 * tables. The tables share this screen as data source and delegate, so the row callbacks tell them
 * apart by comparing the table passed in with m_tvTalScore. The tables exist from the constructor
 * on, but ask for rows only after viewDidLoad has attached them.
 */
#include "arena/KlinearenaFriendSort.h"

#include "arena/ArenaPalette.h"
#include "arena/ArenaViews.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "toolkit/QMXHeadView.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {

const QString SortCellId = QStringLiteral("klinearenaFriendSortCell");
constexpr int ListGap = 8;

// Lays out one row with fixed columns and leaves the views public, so that the screen can fill
// them again when the cell is reused. The views belong to the cell's content view.
class SortCell : public ui::TableViewCell {
public:
    explicit SortCell(int width) : ui::TableViewCell(SortCellId)
    {
        using namespace arena::colors;
        setBackgroundColor(slot);
        setSelectionStyle(SelectionStyle::Gray);
        QWidget *content = contentView();
        rank = arenaviews::label(content, QRect(4, 0, 26, 50), 13, flatGround, Qt::AlignCenter, true);
        avatar = new QMXHeadView(QRect(32, 7, 36, 36), content);
        ui::setTag(avatar, 1);
        // The score's column is 86 wide on the wider window's lists; on the narrower ones it gives
        // the name the room a score does not need.
        const int scoreWidth = width >= 260 ? 86 : 60;
        // The name gets what the other columns leave: in a list 272 wide, 272 - 76 - 86 - 10 =
        // 100; in one 228 wide, with the narrow score column, 82.
        name = arenaviews::label(content, QRect(76, 0, width - 76 - scoreWidth - 10, 50), 15, arena::colors::name);
        // Names come from other users; plain text keeps QLabel from reading one with angle
        // brackets as markup.
        name->setTextFormat(Qt::PlainText);
        ui::setTag(name, 2);
        score = arenaviews::label(content, QRect(width - scoreWidth - 10, 0, scoreWidth, 50), 15, ui::colors::white,
                                  Qt::AlignRight | Qt::AlignVCenter, true);
        score->setTextFormat(Qt::PlainText);
        ui::setTag(score, 3);
        auto *line = new QWidget(content);
        line->setGeometry(0, 49, width, 1);
        line->setStyleSheet(QStringLiteral("background:%1;").arg(ui::colors::css(room)));
    }
    QLabel *rank;
    QMXHeadView *avatar;
    QLabel *name;
    QLabel *score;
};

} // namespace

KlinearenaFriendSort::KlinearenaFriendSort(QWidget *parent) : ArenaLandscapeScreen(parent)
{
    const arenaviews::TopBar titleBar = arenaviews::topBar(this, landscapeWidth(), TopBarHeight, QStringLiteral("好友排行"));
    m_btnBack = titleBar.back;
    connect(m_btnBack, &QPushButton::clicked, this, [this] { btnBackAction(); });
    // Three gaps: left, middle and right. A width of 568 gives two lists of 272, at x 8 and 288.
    const int listWidth = (landscapeWidth() - 3 * ListGap) / 2;
    const QStringList captions{QStringLiteral("总积分"), QStringLiteral("最佳收益率")};
    for (int i = 0; i < 2; ++i) {
        const int x = ListGap + i * (listWidth + ListGap);
        QLabel *caption = arenaviews::label(this, QRect(x, TopBarHeight + 4, listWidth, 24), 13, arena::colors::flatGround);
        caption->setText(captions.at(i));
        auto *table = new ui::TableView(this);
        table->setObjectName(i == 0 ? QStringLiteral("tvTalScore") : QStringLiteral("tvBestScore"));
        table->setGeometry(x, TopBarHeight + 30, listWidth, landscapeHeight() - TopBarHeight - 30 - ListGap);
        table->setBackgroundColor(arena::colors::room);
        table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
        // The width is captured by value because cells are made after the constructor has
        // returned.
        table->registerCellFactory(SortCellId, [listWidth] { return new SortCell(listWidth); });
        (i == 0 ? m_tvTalScore : m_tvBestScore) = table;
    }
}

KlinearenaFriendSort::~KlinearenaFriendSort()
{
    // The tables are child widgets and outlive this class's members during destruction. Detaching
    // them first keeps them from asking a half-destroyed screen for rows.
    for (ui::TableView *table : {m_tvTalScore, m_tvBestScore}) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

void KlinearenaFriendSort::viewDidLoad()
{
    ArenaLandscapeScreen::viewDidLoad();
    for (ui::TableView *table : {m_tvTalScore, m_tvBestScore}) {
        table->setDataSource(this);
        table->setDelegate(this);
    }
}

void KlinearenaFriendSort::viewWillAppear(bool animated)
{
    ArenaLandscapeScreen::viewWillAppear(animated);
    // The request belongs to the first appearance; coming back to the screen keeps the lists
    // already loaded.
    if (m_isShow)
        return;
    m_isShow = true;
    showProgressDefaultText();
    ++m_requests;
    // The answer can arrive after the screen has been closed, so the callbacks hold a weak pointer
    // and test it.
    QPointer<KlinearenaFriendSort> self(this);
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->viewScoreSort(
        this, Session::current().userId(),
        [self](const QVariant &reply) {
            if (self)
                self->reqHttpFinished(reply);
        },
        [self](const QMXHttpError &) {
            if (self) {
                ++self->m_answers;
                self->httpBaseFalid();
            }
        });
    // With no request to wait for, this counts as an answer and takes the same way as a network
    // failure.
    if (!sent) {
        ++m_answers;
        httpBaseFalid();
    }
}

QString KlinearenaFriendSort::bestScoreText(float bestScore)
{
    // The limit itself is not below -90000 and prints as a number; 12.5 gives "12.50%".
    return bestScore < -90000 ? QStringLiteral("--.--%") : QString::asprintf("%0.2f%%", double(bestScore));
}

void KlinearenaFriendSort::reqHttpFinished(const QVariant &reply)
{
    ++m_answers;
    // A reply that is not a map leaves both lists as they were, while a map without a "list" array
    // empties them.
    if (reply.typeId() == QMetaType::QVariantMap) {
        m_talScoreArray.clear();
        m_bestScoreArray.clear();
        const QVariant list = reply.toMap().value(QStringLiteral("list"));
        if (list.typeId() == QMetaType::QVariantList) {
            for (const QVariant &item : list.toList()) {
                const std::optional<ScoreDomain> s = m_scoreParser.parserScoreDomain(item);
                // The empty result is tested first because the id is read through it. Entries with
                // the id "0" or "1" appear in neither ranking.
                if (!s || s->userId == QLatin1String("0") || s->userId == QLatin1String("1"))
                    continue;
                m_talScoreArray.append(*s);
                m_bestScoreArray.append(*s);
            }
        }
        // A negative comparison means that a ranks above b: 500 against 300 gives -1, so 500 comes
        // first. The stable sort keeps players with equal scores in the order of the reply.
        std::stable_sort(m_talScoreArray.begin(), m_talScoreArray.end(),
                         [](const ScoreDomain &a, const ScoreDomain &b) { return a.compareTalScoreByDesc(b) < 0; });
        std::stable_sort(m_bestScoreArray.begin(), m_bestScoreArray.end(),
                         [](const ScoreDomain &a, const ScoreDomain &b) { return a.compareBestScoreByDesc(b) < 0; });
        m_tvTalScore->reloadData();
        m_tvBestScore->reloadData();
    }
    // Runs for a reply of the wrong kind too, so the progress display does not stay up.
    dismissProgress();
}

int KlinearenaFriendSort::numberOfRowsInSection(ui::TableView *tableView, int)
{
    return int(tableView == m_tvTalScore ? m_talScoreArray.size() : m_bestScoreArray.size());
}

ui::TableViewCell *KlinearenaFriendSort::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // The cast relies on the constructor having registered a factory for this id that makes
    // SortCell objects.
    auto *cell = static_cast<SortCell *>(tableView->dequeueReusableCell(SortCellId, indexPath));
    const bool total = tableView == m_tvTalScore;
    const QList<ScoreDomain> &list = total ? m_talScoreArray : m_bestScoreArray;
    // A row outside the list returns the cell without filling it, rather than reading past the
    // end.
    if (indexPath.row < 0 || indexPath.row >= list.size())
        return cell;
    const ScoreDomain &s = list.at(indexPath.row);
    cell->rank->setText(QString::number(indexPath.row + 1));
    cell->avatar->showImageViewWithUserInfo(&s, 0);
    cell->name->setText(s.name);
    // Fitted after the text is set and again at each fill, since a reused cell may come with the
    // size chosen for another name.
    ui::fitTextToWidth(cell->name, 15, 11);
    cell->score->setText(total ? QString::asprintf("%lld", s.talScore) : bestScoreText(s.bestScore));
    ui::fitTextToWidth(cell->score, 15, 11);
    return cell;
}

void KlinearenaFriendSort::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // The row has no action of its own; the grey highlight is taken off again.
    tableView->deselectRowAtIndexPath(indexPath, true);
}

void KlinearenaFriendSort::btnBackAction()
{
    ++m_closeCount;
    dismissModalLandscapeViewController();
}
