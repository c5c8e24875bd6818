/*
 * Shows the user's header above a table whose rows mirror m_childArray, a flat list in which the
 * children of an open group stand right behind it. The same shared entries also sit in their
 * group's itemChild, so a change to an entry is seen from both places, but the table must be told
 * of it. Taps either open or close a group or go to the delegate. A new user starts the component
 * cycle: stored components are listed, the server is asked, and a stored reply lists them again.
 * The isFinish flag of the group drives the spinner during that time.
 */
#include "home/MainLeftMenuView.h"

#include "core/CommonUtil.h"
#include "home/AppInfoSQL.h"
#include "home/AppmarketJsonParser.h"
#include "home/HomeResources.h"
#include "home/MainLeftMenuDelegate.h"
#include "home/MainLeftMenuItemParser.h"
#include "net/NetWorkManage.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXImageAndDownFile.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QLoggingCategory>
#include <QPaintEvent>
#include <QPushButton>

#include <cmath>

// Messages below warning level are off by default and can be turned on with Qt's logging rules.
Q_LOGGING_CATEGORY(lcLeftMenu, "qmx.home.menu", QtWarningMsg)

namespace {

// The menu's own colours: the dark panel, the frame of the avatar, a pressed row (black at half
// strength), the lighter grey of child rows and the box behind the components spinner.
constexpr QColor MenuBackground(36, 36, 36);
constexpr QColor AvatarBorder(89, 89, 89);
constexpr QColor RowSelection(0, 0, 0, 128);
constexpr QColor ChildText(190, 190, 190);
constexpr QColor LoadingMarkFill(0, 0, 0, 90);

// The header: the framed avatar, the VIP mark on its corner, the name and the edit mark.
constexpr QRect AvatarFrame(20, 36, 62, 62);
constexpr QRect VipFrame(68, 82, 18, 18);
constexpr int NameX = 96;
constexpr int NameY = 50;
constexpr int NameHeight = 30;
constexpr int NameFontSize = 22;
constexpr int EditSide = 16;
constexpr int HeaderHeight = 120;
// The width the home screen leaves visible when it slides aside.
constexpr int MenuWidth = 260;

// Parts of a parent row (49 points) and of a child row (57 points).
constexpr QRect IconFrame(15, 12, 25, 25);
constexpr QRect ChildIconFrame(40, 14, 29, 29);
constexpr int NameLeft = 52;
constexpr int ChildNameLeft = 80;
constexpr int NameRight = 200;
// The zero y of this frame and the next two is a filler: makeCell passes them through
// centredVertically, which works out the real y from the row height.
constexpr QRect ArrowFrame(232, 0, 10, 10);
constexpr QRect LoadingMarkFrame(222, 0, 25, 25);
constexpr QRect IndicatorFrame(224, 0, 21, 21);
constexpr QRect DotFrame(174, 18, 14, 14);
constexpr QRect NumberFrame(170, 15, 21, 21);
constexpr int RowFontSize = 17;
constexpr int ChildFontSize = 15;

QFont menuFont(int size)
{
    // The size is set in pixels, the unit of the fixed frames above, so the text does not grow
    // with the screen's dots per inch as a point size would.
    QFont font;
    font.setPixelSize(size);
    return font;
}

// The badge of a row: a picture as its background (the dot) or a red disc with the count.
class BadgeButton : public QPushButton {
public:
    explicit BadgeButton(QWidget *parent) : QPushButton(parent)
    {
        // A push button would take the press for itself; letting it through means a tap on the
        // badge still selects the row.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    void setBackgroundImage(const QString &name)
    {
        // The picture name is kept as a dynamic property, and an empty name makes paintEvent draw
        // the disc. Changing such a property does not repaint a widget, hence the update call.
        setProperty("backgroundImage", name);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QString image = property("backgroundImage").toString();
        if (!image.isEmpty()) {
            p.drawPixmap(rect(), platform::Bundle::image(image, size()));
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(ui::colors::badgeBackground);
            // The half-pixel inset keeps the smoothed edge of the disc inside the widget, where it
            // is not cut off.
            p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
        if (!text().isEmpty()) {
            p.setPen(ui::colors::badgeText);
            p.setFont(font());
            p.drawText(rect(), Qt::AlignCenter, text());
        }
    }
};

// The rounded box behind the spinner of the components group.
class LoadingMark : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(LoadingMarkFill);
        p.drawRoundedRect(QRectF(rect()), 4, 4);
    }
};

// Keeps x and size but replaces y, rounding down: the 10-high arrow gets y 19 in a 49-high row and
// y 23 in a 57-high one.
QRect centredVertically(const QRect &frame, int rowHeight)
{
    return QRect(frame.x(), (rowHeight - frame.height()) / 2, frame.width(), frame.height());
}

} // namespace

QString MainLeftMenuView::bundleListPath()
{
    // The default constructor asks for this path before setUp runs, so the resources must be
    // initialised here as well for the lookup.
    initHomeResources();
    return platform::Bundle::path(QStringLiteral("HomeLeftMenuList"), QStringLiteral("plist"));
}

MainLeftMenuView::MainLeftMenuView(QWidget *parent) : QMXBaseView(parent)
{
    setUp(bundleListPath());
}

MainLeftMenuView::MainLeftMenuView(const QString &listPath, QWidget *parent) : QMXBaseView(parent)
{
    setUp(listPath);
}

MainLeftMenuView::~MainLeftMenuView()
{
    // The table asks its data source while it goes; it goes first.
    if (m_tvMenu) {
        // The table is a child widget, deleted by the QWidget base after m_childArray and the
        // other members are already destroyed. Both pointers are therefore cleared while this
        // object is still whole.
        m_tvMenu->setDataSource(nullptr);
        m_tvMenu->setDelegate(nullptr);
    }
}

// Shared by both constructors. The widgets are made first, then the rows are read and the parts
// placed, and reloadData comes last so that the table counts finished rows. Components are not
// loaded here; that waits for setUserInfo or a direct call.
void MainLeftMenuView::setUp(const QString &listPath)
{
    initHomeResources();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, MenuBackground);
    setPalette(pal);

    m_allView = new QWidget(this);
    m_ivBg = new QLabel(m_allView);
    m_ivBg->setScaledContents(true);

    m_avatarFrame = new QWidget(m_allView);
    m_avatarFrame->setGeometry(AvatarFrame);
    ui::setTag(m_avatarFrame, AvatarFrameTag);
    // The head view is inset by 1 on each side, 60 by 60 inside the 62 by 62 box, which leaves
    // room for the border drawn on the box.
    m_ivUserHeader = new QMXHeadView(QRect(1, 1, AvatarFrame.width() - 2, AvatarFrame.height() - 2), m_avatarFrame);
    m_ivUserHeader->setAttribute(Qt::WA_TransparentForMouseEvents);
    CommonUtil::viewMasksToBounds(m_avatarFrame, AvatarBorder, 4);

    m_igVipIco = new QLabel(m_allView);
    m_igVipIco->setGeometry(VipFrame);
    m_igVipIco->setScaledContents(true);
    m_igVipIco->setPixmap(platform::Bundle::image(QStringLiteral("main_left_menu_icon_vip"), VipFrame.size()));
    m_igVipIco->hide();

    m_lbUserName = new QLabel(m_allView);
    m_lbUserName->setFont(menuFont(NameFontSize));
    ui::setTextColor(m_lbUserName, ui::colors::menuText);
    // The width stays 0 until setUserInfo measures a name; the edit mark starts beside this empty
    // label and moves with it later.
    m_lbUserName->setGeometry(NameX, NameY, 0, NameHeight);

    m_ivEdit = new QLabel(m_allView);
    m_ivEdit->setScaledContents(true);
    m_ivEdit->setPixmap(platform::Bundle::image(QStringLiteral("main_left_menu_icon_edit"), QSize(EditSide, EditSide)));
    m_ivEdit->setGeometry(NameX + 5, NameY + (NameHeight - EditSide) / 2, EditSide, EditSide);

    // The whole header answers a tap; the avatar and the labels let it through.
    auto *header = new QPushButton(m_allView);
    header->setFlat(true);
    header->setFocusPolicy(Qt::NoFocus);
    header->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    header->setGeometry(0, 0, MenuWidth, HeaderHeight);
    // The order of these two calls matters. The button first goes beneath its siblings, then the
    // background goes beneath the button; the other way round the background would lie over the
    // button and keep taps from it.
    header->lower();
    m_ivBg->lower();
    connect(header, &QPushButton::clicked, this, &MainLeftMenuView::userInfoAction);
    m_headerButton = header;
    for (QWidget *part : {static_cast<QWidget *>(m_igVipIco), static_cast<QWidget *>(m_lbUserName),
                          static_cast<QWidget *>(m_ivEdit), m_avatarFrame})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_tvMenu = new ui::TableView(ui::TableView::Style::Plain, m_allView);
    m_tvMenu->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    m_tvMenu->setAutoFillBackground(false);
    m_tvMenu->viewport()->setAutoFillBackground(false);
    m_tvMenu->setDataSource(this);
    m_tvMenu->setDelegate(this);

    m_rowHeight = 49.0f;
    m_rowChildHeight = 57.0f;
    // The first load of components will therefore also ask the server.
    m_getComponentsForHttp = true;
    buildRows(listPath);
    layoutParts();
    m_tvMenu->reloadData();
}

void MainLeftMenuView::buildRows(const QString &listPath)
{
    m_childArray.clear();
    const QList<MainLeftMenuItem::Ptr> entries = MainLeftMenuItemParser::readListFile(listPath);
    // An empty list is only logged. The menu then has no rows, lookups by number give null, and
    // the component methods return early.
    if (entries.isEmpty())
        qCWarning(lcLeftMenu) << "the menu list is missing or empty:" << listPath;
    for (const MainLeftMenuItem::Ptr &item : entries) {
        m_childArray.append(item);
        // Children of a group that the file marks as open become rows at once. They are appended
        // behind their group, and the sort below puts them in place by number, which relies on
        // numbers rising in display order.
        if (item->isOpenChild && item->hasItemChild)
            m_childArray.append(item->itemChild);
    }
    sortRows();
}

void MainLeftMenuView::sortRows()
{
    // Only the array is reordered; the table is not told, so the caller has to keep the two in
    // step.
    MainLeftMenuItemParser::sortByNumber(m_childArray);
}

void MainLeftMenuView::resizeEvent(QResizeEvent *event)
{
    QMXBaseView::resizeEvent(event);
    layoutParts();
}

bool MainLeftMenuView::event(QEvent *event)
{
    // A change of parent can leave the size as it was, in which case no resizeEvent would place
    // the picture again.
    if (event->type() == QEvent::ParentChange)
        placeBackground();
    return QMXBaseView::event(event);
}

void MainLeftMenuView::placeBackground()
{
    // Taller than the menu, reaching under the status bar, so that a bounce never shows its edge.
    m_ivBg->setGeometry(0, -20, width(), height() + 50 + 20);
}

void MainLeftMenuView::layoutParts()
{
    m_allView->setGeometry(rect());
    placeBackground();
    // The table never gets wider than MenuWidth, and its height stops at 0 when the view is lower
    // than the header. A view 600 high gives a table of 480.
    m_tvMenu->setGeometry(0, HeaderHeight, qMin(width(), MenuWidth), qMax(0, height() - HeaderHeight));
}

// ---- the user ----

void MainLeftMenuView::setUserInfo(const QMXUser *user)
{
    if (!user)
        return;
    // A user with an empty id counts as changed on every call, since two such users cannot be told
    // apart.
    const bool changed = !m_user || m_user->userId.isEmpty() || m_user->userId != user->userId;
    // The user is stored before the load, because the request it may send reads the id from m_user
    // and would otherwise ask for the previous user's components.
    m_user = *user;
    if (changed)
        loadSqlForComponentsData();

    m_lbUserName->setText(m_user->name);
    // The width is rounded up and given 5 spare. A text of 80.2 gives 86, which puts the edit mark
    // at 96 + 86 + 5 = 187.
    const int nameWidth = int(std::ceil(QFontMetricsF(menuFont(NameFontSize)).horizontalAdvance(m_user->name))) + 5;
    m_lbUserName->setGeometry(NameX, NameY, nameWidth, NameHeight);
    m_ivEdit->move(m_lbUserName->geometry().x() + nameWidth + 5, m_ivEdit->y());
    m_ivUserHeader->showImageViewWithURL(m_user->headurl, false, QString(), false, m_user->userLevel);
    m_igVipIco->setVisible(m_user->userLevel != 0);
}

void MainLeftMenuView::userInfoAction()
{
    if (m_delegate)
        m_delegate->mainLeftMenuUserInfoOnClick();
}

// ---- badges ----

void MainLeftMenuView::setNewNumWithMyMsgNum(int myMsgNum, int friendMsgNum, int chatNewNum, int talkieNewNum,
                                             int addFriendNum)
{
    // The counts are arranged by row here, which is not the order of the parameters. They are
    // written by row position while configureBadge goes by entry number, so entries 1 to 5 must
    // stand in rows 0 to 4.
    const int counts[BadgeRows] = {talkieNewNum, friendMsgNum, addFriendNum, myMsgNum, chatNewNum};
    // The check runs over all counts before anything is written, so a -1 in the last one still
    // leaves every badge as it was.
    for (int count : counts)
        if (count == -1)
            return;
    QList<ui::IndexPath> rows;
    // With fewer than five rows the remaining counts are dropped.
    for (int row = 0; row < BadgeRows && row < m_childArray.size(); ++row) {
        m_childArray[row]->newNum = counts[row];
        rows << ui::IndexPath(0, row);
    }
    m_tvMenu->reloadRows(rows, ui::TableView::RowAnimation::None);
}

// ---- entries ----

MainLeftMenuItem::Ptr MainLeftMenuView::getItemWithItemId(int number) const
{
    for (const MainLeftMenuItem::Ptr &item : m_childArray) {
        if (item->number == number)
            return item;
        // Looking into the children also finds entries that are not rows at the moment, such as
        // those of a closed group.
        if (item->hasItemChild) {
            for (const MainLeftMenuItem::Ptr &child : item->itemChild)
                if (child->number == number)
                    return child;
        }
    }
    return nullptr;
}

void MainLeftMenuView::reloadRow(int row)
{
    if (row >= 0 && row < m_childArray.size())
        m_tvMenu->reloadRows({ui::IndexPath(0, row)}, ui::TableView::RowAnimation::None);
}

void MainLeftMenuView::reloadItem(const MainLeftMenuItem::Ptr &item)
{
    // The search compares pointers, not numbers. An entry that is not among the rows gives -1,
    // which reloadRow ignores.
    reloadRow(int(m_childArray.indexOf(item)));
}

// Adds the children right behind their group. With the group at row 10 and three children, the new
// rows are 11, 12 and 13. The array is filled before insertRows, so that a table asking for its
// row count gets the new one. Nothing happens for an entry that is not a row or has no children.
void MainLeftMenuView::insertChildren(const MainLeftMenuItem::Ptr &item)
{
    const qsizetype i = m_childArray.indexOf(item);
    if (i < 0 || item->itemChild.isEmpty())
        return;
    QList<ui::IndexPath> rows;
    for (qsizetype k = 0; k < item->itemChild.size(); ++k) {
        m_childArray.insert(i + 1 + k, item->itemChild.at(k));
        rows << ui::IndexPath(0, int(i + 1 + k));
    }
    m_tvMenu->insertRows(rows, ui::TableView::RowAnimation::Fade);
}

// Counts the rows behind the group that are its children and stops at the first that is not. A
// closed group gives 0, so callers need not check whether it is open. The children stay in
// itemChild and can be shown again.
void MainLeftMenuView::removeChildren(const MainLeftMenuItem::Ptr &item)
{
    const qsizetype i = m_childArray.indexOf(item);
    if (i < 0)
        return;
    // Only the children that stand right after it are its rows.
    qsizetype count = 0;
    while (i + 1 + count < m_childArray.size() && count < item->itemChild.size()
           && item->itemChild.contains(m_childArray.at(i + 1 + count)))
        ++count;
    if (count == 0)
        return;
    // The row numbers are those before the removal: a group at row 10 with two children shown
    // gives 11 and 12. The array is shortened before the table is told.
    QList<ui::IndexPath> rows;
    for (qsizetype k = 0; k < count; ++k)
        rows << ui::IndexPath(0, int(i + 1 + k));
    m_childArray.remove(i + 1, count);
    m_tvMenu->deleteRows(rows, ui::TableView::RowAnimation::Fade);
}

// ---- the table ----

int MainLeftMenuView::numberOfRowsInSection(ui::TableView *, int) { return int(m_childArray.size()); }

qreal MainLeftMenuView::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_childArray.size())
        return m_rowHeight;
    return m_childArray.at(indexPath.row)->isChild ? m_rowChildHeight : m_rowHeight;
}

// Builds an empty cell with the fonts and frames of its kind. The contents come later from
// configureCell, which finds the parts by tag, so every part it asks for must be created and
// tagged here.
ui::TableViewCell *MainLeftMenuView::makeCell(bool child) const
{
    const int height = int(child ? m_rowChildHeight : m_rowHeight);
    auto *cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, child ? ChildCellIdentifier : CellIdentifier);
    cell->setBackgroundColor(ui::colors::clear);
    cell->setSeparatorVisible(false);
    cell->setSelectedBackgroundColor(RowSelection);
    CommonUtil::cellSelectedColorWichCell(cell, RowSelection);
    QWidget *content = cell->contentView();

    auto *icon = new QMXImageAndDownFile(child ? ChildIconFrame : centredVertically(IconFrame, height), content);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    icon->setCanGoFriendPage(false);
    ui::setTag(icon, IconTag);

    auto *name = new QLabel(content);
    name->setFont(menuFont(child ? ChildFontSize : RowFontSize));
    ui::setTextColor(name, child ? ChildText : ui::colors::menuText);
    // Plain text shows a name exactly as stored; the label's default format would treat one that
    // looks like markup as rich text.
    name->setTextFormat(Qt::PlainText);
    name->setGeometry(child ? ChildNameLeft : NameLeft, 0, NameRight - (child ? ChildNameLeft : NameLeft), height);
    ui::setTag(name, NameTag);

    auto *arrow = new QLabel(content);
    arrow->setScaledContents(true);
    arrow->setGeometry(centredVertically(ArrowFrame, height));
    ui::setTag(arrow, ArrowTag);

    auto *mark = new LoadingMark(content);
    mark->setGeometry(centredVertically(LoadingMarkFrame, height));
    ui::setTag(mark, LoadingMarkTag);
    mark->hide();

    auto *indicator = new QMXActivityIndicator(content);
    indicator->setColor(ui::colors::activityIndicatorOnDark);
    indicator->setGeometry(centredVertically(IndicatorFrame, height));
    ui::setTag(indicator, IndicatorTag);

    auto *badge = new BadgeButton(content);
    ui::setTag(badge, BadgeTag);
    badge->hide();
    return cell;
}

void MainLeftMenuView::configureBadge(QWidget *widget, const MainLeftMenuItem &item)
{
    // The badge class has no meta-object of its own, so qobject_cast cannot be used. The cast
    // relies on makeCell giving this tag to a BadgeButton only.
    auto *badge = static_cast<BadgeButton *>(widget);
    const bool shown = !item.isChild && item.number >= 1 && item.number <= BadgeRows && item.newNum >= 1;
    badge->setVisible(shown);
    if (!shown)
        return;
    // Entry 2 shows the dot for any count, the others from 10000 up; 9999 is still written out.
    // Text and picture are both set in each branch, because a reused cell may carry the other
    // form.
    if (item.number == 2 || item.newNum >= 10000) {
        badge->setText(QString());
        badge->setBackgroundImage(DotImage);
        badge->setGeometry(DotFrame);
    } else {
        badge->setBackgroundImage(QString());
        badge->setText(QString::number(item.newNum));
        // One digit is drawn at 18, longer numbers at 13, in the same 21 by 21 disc.
        badge->setFont(menuFont(item.newNum <= 9 ? 18 : 13));
        badge->setGeometry(NumberFrame);
    }
}

// The cell may have shown another entry before, so each part is set for both outcomes, shown or
// hidden, running or stopped. A state left out here would carry over from the earlier row.
void MainLeftMenuView::configureCell(ui::TableViewCell *cell, const MainLeftMenuItem &item) const
{
    auto *icon = qobject_cast<QMXImageAndDownFile *>(ui::viewWithTag(cell, IconTag));
    auto *name = qobject_cast<QLabel *>(ui::viewWithTag(cell, NameTag));
    auto *arrow = qobject_cast<QLabel *>(ui::viewWithTag(cell, ArrowTag));
    QWidget *mark = ui::viewWithTag(cell, LoadingMarkTag);
    auto *indicator = qobject_cast<QMXActivityIndicator *>(ui::viewWithTag(cell, IndicatorTag));
    QWidget *badge = ui::viewWithTag(cell, BadgeTag);
    if (!icon || !name || !arrow || !mark || !indicator || !badge)
        return;

    if (!item.isChild) {
        arrow->setVisible(item.canOpenChild);
        const QString arrowImage = item.isOpenChild ? ArrowDownImage : ArrowRightImage;
        arrow->setProperty("imageName", arrowImage);
        arrow->setPixmap(platform::Bundle::image(arrowImage, arrow->size()));
    } else {
        arrow->hide();
    }

    // The box needs both the group's number and an unfinished load, while the indicator follows
    // isFinish alone.
    mark->setVisible(item.number == ComponentsNumber && !item.isFinish);
    if (item.isFinish)
        indicator->stopAnimating();
    else
        indicator->startAnimating();

    // Components have a logo address, loaded as a URL. The market entry is flagged as a component
    // too, but its picture is a bundle name from the list file, so it takes the second form with
    // an empty URL.
    if (item.isComponents && item.number != MarketNumber)
        icon->showImageViewWithURL(item.itemImage, false);
    else
        icon->showImageViewWithURL(QString(), item.itemImage);

    name->setText(item.itemName);
    // A parent name gets a label as wide as its text, measured anew for each entry. A child name
    // keeps the fixed width of 120 from makeCell and is cut off beyond it.
    if (!item.isChild) {
        const int width = int(std::ceil(QFontMetricsF(name->font()).horizontalAdvance(item.itemName)));
        name->setGeometry(name->x(), name->y(), width, name->height());
    }

    if (!item.isChild)
        configureBadge(badge, item);
    else
        badge->hide();
}

ui::TableViewCell *MainLeftMenuView::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_childArray.size())
        return new ui::TableViewCell(CellIdentifier);
    const MainLeftMenuItem::Ptr &item = m_childArray.at(indexPath.row);
    // Parent and child cells are reused separately, since their frames and fonts are set once in
    // makeCell and would not fit the other kind.
    const QString identifier = item->isChild ? ChildCellIdentifier : CellIdentifier;
    ui::TableViewCell *cell = tableView->dequeueReusableCell(identifier);
    if (!cell)
        cell = makeCell(item->isChild);
    configureCell(cell, *item);
    return cell;
}

void MainLeftMenuView::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
    if (indexPath.row < 0 || indexPath.row >= m_childArray.size())
        return;
    // The pointer is copied, not referenced: the code below changes m_childArray, and the entry
    // must outlive that.
    const MainLeftMenuItem::Ptr item = m_childArray.at(indexPath.row);
    // The components group is left out, so a tap on it goes to the delegate and its children stay
    // open.
    if (item->hasItemChild && item->number != ComponentsNumber) {
        // A group opens or closes; the host is not told.
        if (item->isOpenChild) {
            item->isOpenChild = false;
            removeChildren(item);
        } else {
            item->isOpenChild = true;
            insertChildren(item);
        }
        // The row is drawn again so that its arrow follows isOpenChild; the group itself has not
        // moved, as only rows behind it changed.
        reloadItem(item);
        return;
    }
    // The count is taken before it is cleared, because the delegate is given the old value: with 3
    // new items the entry drops to 0 and the delegate receives 3. The visible badge is hidden
    // directly, without reloading the row.
    const int count = item->newNum;
    if (count > 0) {
        item->newNum = 0;
        if (ui::TableViewCell *cell = tableView->cellForRowAtIndexPath(indexPath))
            if (QWidget *badge = ui::viewWithTag(cell, BadgeTag))
                badge->hide();
    }
    if (m_delegate)
        m_delegate->mainLeftMenuItemOnClick(unsigned(indexPath.row), item, count);
}

// ---- the components ----

void MainLeftMenuView::loadSqlForComponentsData()
{
    const MainLeftMenuItem::Ptr group = getItemWithItemId(ComponentsNumber);
    // This pointer keeps the market entry alive. Removing the rows and clearing the group's
    // children drop the list's other references to it before it is appended again.
    const MainLeftMenuItem::Ptr market = getItemWithItemId(MarketNumber);
    if (!group || !market)
        return;
    // The rows must go before itemChild is cleared, because removeChildren recognises them by
    // looking in that list.
    removeChildren(group);
    m_tvMenu->reloadData();

    market->isComponents = true;
    group->itemChild.clear();
    AppInfoSQL::queryAppForMainLeftMenuWithComponentsArray(group->itemChild, group->number, ComponentsNumber);
    // The market entry goes behind the components, which matches its number, 100000, being the
    // highest.
    group->itemChild.append(market);
    group->hasItemChild = true;

    // The group's children are out of the rows at this point, so the sort concerns the other rows
    // only; insertChildren then looks up the group's position afresh.
    sortRows();
    group->isOpenChild = true;
    insertChildren(group);

    // On the first pass the flag is set and the stored rows are shown while the server is asked.
    // After a stored reply this method runs again with the flag cleared and ends in the other
    // branch, which stops the spinner.
    if (m_getComponentsForHttp) {
        sendHttpForMyComponents();
    } else {
        group->isFinish = true;
        reloadItem(group);
    }
}

void MainLeftMenuView::sendHttpForMyComponents()
{
    const MainLeftMenuItem::Ptr group = getItemWithItemId(ComponentsNumber);
    if (!group || !getItemWithItemId(MarketNumber))
        return;
    // Without a user id there is nothing to ask for; the spinner is stopped and the flag stays
    // set, so a later load tries again.
    if (!m_user || m_user->userId.isEmpty()) {
        componentsNotRefreshed();
        return;
    }
    group->isFinish = false;
    reloadItem(group);
    const auto sent = NetWorkManage::shareSingleNetWork()->reqComponentsList(
        this, m_user->userId, &MainLeftMenuView::componentsFinished, &MainLeftMenuView::componentsFailed);
    // A request that was not sent is treated as a failed one, which ends the spinner started just
    // above.
    if (!sent)
        componentsNotRefreshed();
}

void MainLeftMenuView::componentsFinished(const QVariant &reply)
{
    // Only a list replaces the stored one: a refusal or a reply of another shape keeps it.
    if (!AppmarketJsonParser::isComponentsList(reply)) {
        componentsNotRefreshed();
        return;
    }
    QList<AppMarketComponents> list;
    AppmarketJsonParser().parseComponentsList(reply, list);
    // If storing fails, the rows on screen are left alone and the next load asks the server again.
    if (!AppInfoSQL().insertAppSQL(list)) {
        componentsNotRefreshed();
        return;
    }
    // The flag must be cleared before the load; otherwise each reply would send the next request
    // without end.
    m_getComponentsForHttp = false;
    loadSqlForComponentsData();
}

void MainLeftMenuView::componentsFailed(const QMXHttpError &)
{
    componentsNotRefreshed();
}

// All failures end here. It does not touch the rows and does not load again, so a failing server
// causes no loop of requests; setting the flag leaves the retry to the next load.
void MainLeftMenuView::componentsNotRefreshed()
{
    m_getComponentsForHttp = true;
    if (const MainLeftMenuItem::Ptr group = getItemWithItemId(ComponentsNumber)) {
        group->isFinish = true;
        reloadItem(group);
    }
}
