/*
 * Offers the awards for a contest and hands the choice back by putting its name and number into
 * the shared parameter dictionary before going back. A tap on a fixed row does so at once, while
 * the user's own text first goes to the server and is handed back only with the number from its
 * reply. The text field lives inside a table cell, so the screen picks up its pointer when that
 * cell is made. Editing raises the table and the end of editing lowers it again.
 */
#include "pk/StockPKAwardList.h"

#include "pk/PkPalette.h"
#include "pk/PkScreenChrome.h"
#include "pk/StockPKCreatePK.h"
#include "pk/StockPKIndexViewController.h"

#include "core/QMXBaseParserJson.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/SoftKeyboard.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The order is part of the data: the row index plus one is both the award's number and its
// picture's number. Row 2 is "一杯饮料", goes back as awardId "3" and shows stock_PK_award3.png.
const char *const kAwards[] = {"一顿饭", "一场电影", "一杯饮料", "一次按摩"};
// Also the row index of the user's own award, which follows the fixed ones. The row count of 5 in
// the header is this plus one, so the two change together.
constexpr int kAwardCount = 4;

// A fixed award's row. It is built without picture or name, because cells are reused and
// cellForRowAtIndexPath fills both in for each row.
class NormalAwardCell : public ui::TableViewCell {
public:
    NormalAwardCell() : ui::TableViewCell(Style::Default, StockPKAwardList::NormalCellIdentifier)
    {
        setBackgroundColor(pk::colors::card);
        picture = pkchrome::pictureView(contentView(), QString(), QRect(16, 8, 46, 46));
        ui::setTag(picture, StockPKAwardList::PictureTag);
        name = new QLabel(contentView());
        name->setTextFormat(Qt::PlainText);
        name->setGeometry(76, 0, 200, StockPKAwardList::kNormalRowHeight);
        name->setFont(ui::systemFont(16));
        ui::setTextColor(name, pk::colors::formField);
        ui::setTag(name, StockPKAwardList::NameTag);
        setAccessoryType(AccessoryType::DisclosureIndicator);
    }
    QLabel *picture;
    QLabel *name;
};

// The row for the user's own words. It only builds the field; the screen's cell factory connects
// it to the return key and the focus handling.
class CustomAwardCell : public ui::TableViewCell {
public:
    CustomAwardCell() : ui::TableViewCell(Style::Default, StockPKAwardList::CustomCellIdentifier)
    {
        setBackgroundColor(pk::colors::card);
        setSelectionStyle(SelectionStyle::None);
        auto *title = new QLabel(QStringLiteral("自定义押注"), contentView());
        title->setGeometry(16, 4, 200, 24);
        title->setFont(ui::systemFont(14));
        ui::setTextColor(title, pk::colors::rowMeta);
        field = new QLineEdit(contentView());
        field->setObjectName(QStringLiteral("awardTextField"));
        field->setGeometry(16, 30, ui::metrics::screenWidth - 32, 36);
        field->setFont(ui::systemFont(15));
        field->setPlaceholderText(QStringLiteral("写下你的押注，不超过14个字"));
        field->setStyleSheet(QStringLiteral("QLineEdit{color:%1;background:%2;border:1px solid %3;border-radius:4px;padding:0 6px;}")
                                 .arg(ui::colors::css(pk::colors::formField), ui::colors::css(pk::colors::card),
                                      ui::colors::css(pk::colors::hairline)));
        // FieldTag and PictureTag are both 101, so a lookup by tag means something only when the
        // kind of cell is known.
        ui::setTag(field, StockPKAwardList::FieldTag);
    }
    QLineEdit *field;
};

} // namespace

QStringList StockPKAwardList::awardNames()
{
    QStringList names;
    for (const char *a : kAwards)
        names << QString::fromUtf8(a);
    return names;
}

StockPKAwardList::StockPKAwardList(QWidget *parent) : QMXBaseViewController(parent)
{
    const StockArticleTitleBar bar = pkchrome::setUp(this, QStringLiteral("选择奖品"));
    connect(bar.back, &QPushButton::clicked, this, [this] { goBack(); });
}

StockPKAwardList::~StockPKAwardList()
{
    // The table is a child widget and is destroyed after this body, so it must not keep calling a
    // data source and delegate that are already gone. It is null when viewDidLoad never ran.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void StockPKAwardList::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    m_tableView = new ui::TableView(ui::TableView::Style::Plain, this);
    m_tableView->setObjectName(QStringLiteral("awardTableView"));
    m_tableView->setGeometry(0, kTableTop, ui::metrics::screenWidth, height() - kTableTop);
    m_tableView->setBackgroundColor(pk::colors::page);
    m_tableView->registerCellFactory(NormalCellIdentifier, [] { return new NormalAwardCell; });
    // The field exists only once the table has asked for this cell, which is why the other methods
    // test m_awardTextField for null.
    m_tableView->registerCellFactory(CustomCellIdentifier, [this] {
        auto *cell = new CustomAwardCell;
        m_awardTextField = cell->field;
        m_awardTextField->installEventFilter(this);
        connect(m_awardTextField, &QLineEdit::returnPressed, this, [this] { requestAwardID(); });
        return cell;
    });
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // However the keyboard goes away (its own Done key, Esc, a tap beside the field), the table
    // comes down with it: raised, it would leave the foot of the screen empty.
    connect(&ui::SoftKeyboard::shared(), &ui::SoftKeyboard::editingEnded, this, [this](QWidget *field) {
        // The keyboard is shared by the whole program, so the end of editing in some other field
        // must not move this table. The first test keeps a null field from matching while the cell
        // has not been made.
        if (field && field == m_awardTextField)
            moveDownTableView();
    });
    // The table is created after the title bar and would cover it; lowered, it slides underneath
    // the bar when it is raised.
    m_tableView->lower();
    m_tableView->show();
    m_tableView->reloadData();
}

ui::TableViewCell *StockPKAwardList::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.row >= kAwardCount)
        return tableView->dequeueReusableCell(CustomCellIdentifier, indexPath);
    // The cast relies on the factory registered for this identifier making NormalAwardCell and
    // nothing else.
    auto *cell = static_cast<NormalAwardCell *>(tableView->dequeueReusableCell(NormalCellIdentifier, indexPath));
    pkchrome::setPicture(cell->picture, QStringLiteral("stock_PK_award%1.png").arg(indexPath.row + 1));
    cell->name->setText(awardNames().value(indexPath.row));
    return cell;
}

qreal StockPKAwardList::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    return indexPath.row >= kAwardCount ? kCustomRowHeight : kNormalRowHeight;
}

bool StockPKAwardList::isEditing() const
{
    return m_awardTextField && ui::SoftKeyboard::shared().isFirstResponder(m_awardTextField);
}

void StockPKAwardList::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row >= kAwardCount) {
        // A tap beside the field but still inside its row starts editing too.
        if (m_awardTextField) {
            ui::SoftKeyboard::shared().becomeFirstResponder(m_awardTextField);
            moveUpTableView();
        }
        return;
    }
    // While the own award is being edited, a tap on a fixed row only closes the keyboard; it takes
    // a second tap to choose that award.
    if (isEditing()) {
        backgroundTouch();
        return;
    }
    putValueToParamDictionary(stockpk::Dict, awardNames().value(indexPath.row), QStringLiteral("awardName"));
    // The number travels as text, and the creation form turns it back into an integer when it
    // appears.
    putValueToParamDictionary(stockpk::Dict, QString::number(indexPath.row + 1), QStringLiteral("awardId"));
    goBack();
}

void StockPKAwardList::moveUpTableView()
{
    // Shifts the whole table up by 174 points, from 64 to -110, without changing its height. Once
    // the move has ended, the own award's row is scrolled to the table's foot. A repeated call
    // ends at the same frame.
    ui::animate(
        0.25, [this] { ui::setFrame(m_tableView, QRect(0, kTableRaisedTop, m_tableView->width(), m_tableView->height())); },
        [this](bool) {
            m_tableView->scrollToRowAtIndexPath(ui::IndexPath(0, kAwardCount), ui::TableView::ScrollPosition::Bottom, true);
        });
}

void StockPKAwardList::moveDownTableView()
{
    ui::animate(0.25, [this] { ui::setFrame(m_tableView, QRect(0, kTableTop, m_tableView->width(), m_tableView->height())); });
}

void StockPKAwardList::backgroundTouch()
{
    // The keyboard's going down brings the table down with it.
    if (!m_awardTextField || !ui::SoftKeyboard::shared().resignFirstResponder(m_awardTextField))
        moveDownTableView();
    if (m_awardTextField)
        m_awardTextField->clearFocus();
}

void StockPKAwardList::requestAwardID()
{
    backgroundTouch();
    const QString text = m_awardTextField ? m_awardTextField->text() : QString();
    // The size counts UTF-16 units, so a character outside the basic plane, such as many emoji,
    // counts as two. A text of 14 units passes and one of 15 is refused.
    if (text.isEmpty() || text.size() > kMaxAwardLength) {
        showToastCenter(InvalidAwardToast);
        return;
    }
    showProgressDefaultText();
    m_loading = true;
    // The text is captured by value, so the award handed back is the one that was sent, even if
    // the field changes while the request is out. The last value sent tells whether the contest
    // belongs to a group.
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqStockpkCustomAward(
        this, Session::current().userId(), text, QVariant(!stockpk::groupId().isEmpty()),
        [this, text](const QVariant &reply) { customAwardFinished(text, reply); },
        [this](const QMXHttpError &) {
            m_loading = false;
            httpBaseFalid();
        });
    // Without a request object the loading state is ended here, in the same way as after a failed
    // request.
    if (!sent) {
        m_loading = false;
        httpBaseFalid();
    }
}

void StockPKAwardList::customAwardFinished(const QString &text, const QVariant &reply)
{
    m_loading = false;
    dismissProgress();
    // Without a number for the award the contest could not name it: that is no success either.
    const qint64 awardId = QMXBaseParserJson::longLongValue(reply.toMap().value(QStringLiteral("awardId")));
    // A reply with "success" true but awardId 0 ends here as well, and the user stays on the
    // screen with the text still in the field.
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success")) || awardId <= 0) {
        showToastCenter(QStringLiteral("请求失败"));
        return;
    }
    putValueToParamDictionary(stockpk::Dict, text, QStringLiteral("awardName"));
    putValueToParamDictionary(stockpk::Dict, QString::number(awardId), QStringLiteral("awardId"));
    goBack();
}

bool StockPKAwardList::eventFilter(QObject *watched, QEvent *event)
{
    // A tap straight into the field does not pass through the row's selection, so the keyboard and
    // the table's move are started from the focus event. The event is then passed on, because the
    // field needs it to become focused.
    if (watched == m_awardTextField && event->type() == QEvent::FocusIn) {
        if (!ui::SoftKeyboard::shared().isFirstResponder(m_awardTextField))
            ui::SoftKeyboard::shared().becomeFirstResponder(m_awardTextField);
        moveUpTableView();
    }
    return QMXBaseViewController::eventFilter(watched, event);
}
