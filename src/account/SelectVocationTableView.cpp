/*
 * Shows professions in groups that fold open and keeps their ticks in step with a text that the
 * delegate holds. The table is its own data source and delegate, and m_itemList is the state it
 * draws from: isSelected means open on a section and ticked on an item. A tap changes that list
 * first and the rows or the text afterwards. In the other direction, checkIfSelected sets the
 * ticks again from a given text.
 */
#include "account/SelectVocationTableView.h"

#include "account/ProfileColors.h"
#include "account/ProfileResources.h"
#include "core/PropertyList.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QtMath>

namespace {

constexpr int kVocationWidth = 320;

// The group's disclosure: the picture turned by the view's transform (a quarter turn when open).
class VocationDisclosure : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The origin is moved to the widget's centre and the picture drawn around it, from -2.5 to 2.5
    // and -5.5 to 5.5, so that it turns on the spot. The true in setTransform combines the turn
    // with that move; without it the move would be replaced.
    void paintEvent(QPaintEvent *) override
    {
        const QPixmap picture = platform::Bundle::image(SelectVocationTableView::DisclosureImage, QSize(5, 11));
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.translate(width() / 2.0, height() / 2.0);
        p.setTransform(ui::transform(this), true);
        p.drawPixmap(QRectF(-2.5, -5.5, 5, 11), picture, QRectF(picture.rect()));
    }
};

// With y pointing down, a positive angle turns clockwise, so a picture pointing right points down
// when the group is open.
QTransform vocationTurn(bool open)
{
    QTransform t;
    if (open)
        t.rotate(90);
    return t;
}

} // namespace

// Finds a name as an entry of its own. A hit counts at position 0 or right after a semicolon: one
// at position 3 needs the semicolon at position 2. Any other hit is the tail of a longer entry,
// and the search goes on one character further. An empty name is never found.
qsizetype SelectVocationTableView::tokenIndex(const QString &text, const QString &name)
{
    if (name.isEmpty())
        return -1;
    const QString wanted = token(name);
    for (qsizetype at = text.indexOf(wanted); at >= 0; at = text.indexOf(wanted, at + 1))
        if (at == 0 || text.at(at - 1) == QLatin1Char(';'))
            return at;
    return -1;
}

// A new tick goes to the front of the text, and a name already there isn't added twice. Unticking
// cuts out the first matching entry and leaves the rest as it was, including anything typed by
// hand.
QString SelectVocationTableView::textAfterTick(const QString &text, const QString &name, bool ticked)
{
    const qsizetype at = tokenIndex(text, name);
    if (ticked)
        return at >= 0 ? text : token(name) + text;
    if (at < 0)
        return text;
    QString rest = text;
    rest.remove(at, token(name).size());
    return rest;
}

SelectVocationTableView::SelectVocationTableView(QWidget *parent) : ui::TableView(Style::Plain, parent)
{
    initProfileResources();
    setSeparatorColor(profilecolors::separator);
    // The data source, the delegate and the cell factory must be in place before setVocationData
    // at the end, since that reloads the table.
    setDataSource(this);
    setDelegate(this);
    registerCellFactory(CellId, [] {
        auto *cell = new ui::TableViewCell(CellId);
        cell->setObjectName(QStringLiteral("SelectVocationCell"));
        auto *check = new QLabel(cell->contentView());
        ui::setTag(check, CheckTag);
        check->setGeometry(20, 11, 22, 22);
        auto *name = new QLabel(cell->contentView());
        name->setTextFormat(Qt::PlainText);
        name->setFont(ui::systemFont(15));
        ui::setTextColor(name, profilecolors::titleText);
        ui::setTag(name, NameTag);
        // Starts 12 after the tick picture, which ends at 42, and is 320 - 74 = 246 wide, so it
        // ends at 300 and leaves 20 on the right.
        name->setGeometry(54, 11, kVocationWidth - 74, 22);
        return cell;
    });
    setVocationData(PropertyList::readDictionaryFile(platform::Bundle::path(QStringLiteral("vocation"), QStringLiteral("plist"))));
}

// The table points to itself in both roles. The base destructor runs after this class's part is
// gone, so the pointers are cleared while the object is still whole.
SelectVocationTableView::~SelectVocationTableView()
{
    setDataSource(nullptr);
    setDelegate(nullptr);
}

// A QVariantMap is sorted by key, so the groups appear in key order, not in the order of the file.
// Entries that aren't strings or are empty are dropped; a group left without names still gets its
// header.
void SelectVocationTableView::setVocationData(const QVariantMap &groups)
{
    m_itemList.clear();
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        QStringList names;
        for (const QVariant &v : it.value().toList())
            if (v.metaType().id() == QMetaType::QString && !v.toString().isEmpty())
                names << v.toString();
        m_itemList.append(VocationSection(it.key(), names));
    }
    reloadData();
}

// Every item is judged anew, so ticks are removed as well as set. Which groups are open doesn't
// change. A name that stands in two groups is ticked in both.
void SelectVocationTableView::checkIfSelected(const QString &text)
{
    for (VocationSection &section : m_itemList)
        for (VocationItem &item : section.vocationArray)
            item.isSelected = tokenIndex(text, item.vocationName) >= 0;
    reloadData();
}

int SelectVocationTableView::numberOfSections(ui::TableView *)
{
    return int(m_itemList.size());
}

int SelectVocationTableView::numberOfRowsInSection(ui::TableView *, int section)
{
    if (section < 0 || section >= m_itemList.size())
        return 0;
    const VocationSection &s = m_itemList.at(section);
    // A closed group reports no rows although its items are kept, so their ticks survive folding.
    return s.isSelected ? int(s.vocationArray.size()) : 0;
}

ui::TableViewCell *SelectVocationTableView::cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    // The cell may have served another row before, so both the picture and the name are set each
    // time.
    ui::TableViewCell *cell = dequeueReusableCell(CellId, indexPath);
    const VocationItem &item = m_itemList.at(indexPath.section).vocationArray.at(indexPath.row);
    if (auto *check = qobject_cast<QLabel *>(ui::viewWithTag(cell, CheckTag)))
        check->setPixmap(platform::Bundle::image(item.isSelected ? CheckImage : UncheckImage, QSize(22, 22)));
    if (auto *name = qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), NameTag)))
        name->setText(item.vocationName);
    return cell;
}

QWidget *SelectVocationTableView::viewForHeaderInSection(ui::TableView *, int section)
{
    auto *header = new QWidget;
    header->setAutoFillBackground(true);
    QPalette pal = header->palette();
    pal.setColor(QPalette::Window, ui::colors::white);
    header->setPalette(pal);
    header->resize(kVocationWidth, int(HeaderHeight));
    auto *line = new QWidget(header);
    line->setAutoFillBackground(true);
    QPalette linePal = line->palette();
    linePal.setColor(QPalette::Window, profilecolors::groupLine);
    line->setPalette(linePal);
    line->setGeometry(0, 43, kVocationWidth, 1);
    auto *name = new QLabel(header);
    name->setObjectName(QStringLiteral("groupName"));
    name->setTextFormat(Qt::PlainText);
    name->setFont(ui::systemFont(15));
    ui::setTextColor(name, profilecolors::groupText);
    name->setGeometry(20, 11, 170, 21);
    // value() gives an empty section for an index out of range, where at() would not allow one.
    name->setText(m_itemList.value(section).sectionName);
    // 11 points square around the 5 by 11 picture, so that the quarter turn stays inside.
    auto *disclosure = new VocationDisclosure(header);
    disclosure->setObjectName(QStringLiteral("disclosure"));
    ui::setTag(disclosure, DisclosureTag);
    // Centred on the group name's line.
    disclosure->setGeometry(302, 16, 11, 11);
    // The angle comes from the stored state, so a header made anew, say after a reload, shows an
    // open group as open.
    ui::setTransform(disclosure, vocationTurn(m_itemList.value(section).isSelected));
    // Made last and as large as the header, the clear button lies over the name and the picture,
    // so a tap anywhere on the header folds the group.
    auto *button = new QPushButton(header);
    button->setObjectName(QStringLiteral("groupButton"));
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
    button->setGeometry(0, 0, kVocationWidth, int(HeaderHeight));
    ui::setTag(button, section);
    connect(button, &QPushButton::clicked, this, [this, section] { rotateDiscloser(section); });
    return header;
}

void SelectVocationTableView::rotateDiscloser(int section)
{
    if (section < 0 || section >= m_itemList.size())
        return;
    VocationSection &s = m_itemList[section];
    // Switched before the rows are inserted or deleted, because numberOfRowsInSection reads this
    // flag and its count has to match the change.
    s.isSelected = !s.isSelected;
    QList<ui::IndexPath> rows;
    for (int i = 0; i < s.vocationArray.size(); ++i)
        rows << ui::IndexPath(section, i);
    // There may be no header view for the section; the animation then has nothing to turn, and the
    // next header takes its angle from the flag.
    QWidget *header = headerViewForSection(section);
    QWidget *disclosure = header ? ui::viewWithTag(header, DisclosureTag) : nullptr;
    const bool open = s.isSelected;
    ui::animate(TurnSeconds, [disclosure, open] {
        if (disclosure)
            ui::setTransform(disclosure, vocationTurn(open));
    });
    if (open)
        insertRows(rows, RowAnimation::Fade);
    else
        deleteRows(rows, RowAnimation::Fade);
    if (m_svDelegate)
        m_svDelegate->SVTouch();
}

// Switches one tick and passes it on to the text. The delegate's current text is read, changed by
// this one name and written back, so other entries in it are kept. Without a delegate only the
// tick changes. An index path out of range does nothing.
void SelectVocationTableView::tickRow(const ui::IndexPath &indexPath)
{
    if (indexPath.section < 0 || indexPath.section >= m_itemList.size())
        return;
    QList<VocationItem> &items = m_itemList[indexPath.section].vocationArray;
    if (indexPath.row < 0 || indexPath.row >= items.size())
        return;
    VocationItem &item = items[indexPath.row];
    item.isSelected = !item.isSelected;
    if (m_svDelegate) {
        const QString text = m_svDelegate->SVGetTextFieldText();
        m_svDelegate->SVSetTextFieldText(textAfterTick(text, item.vocationName, item.isSelected));
    }
    reloadRows({indexPath}, RowAnimation::None);
}

void SelectVocationTableView::didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    // The tick is what marks a row, so the table's own selection is taken away at once.
    deselectRowAtIndexPath(indexPath, true);
    tickRow(indexPath);
}

// A drag is reported to the delegate in the same way as a tap on a group header.
void SelectVocationTableView::scrollViewWillBeginDragging(ui::ScrollView *)
{
    if (m_svDelegate)
        m_svDelegate->SVTouch();
}
