/*
 * Shows one user's profile as a table of three sections, being its own data source and delegate.
 * The cells read m_user, a shared record, and also write to it: the name field stores its text
 * there, and filling a cell can clean a field. Selecting a row other than the name first ends the
 * name editing and then passes the row to m_mhDelegate. Name editing starts in eventFilter and
 * ends in nameEditingEnded, with m_nameEditing pairing the two. The zoom of the head picture calls
 * back here for its image and for the path of the large one.
 */
#include "account/MyHomeTableView.h"

#include "account/ProfileColors.h"
#include "account/RAJudgement.h"
#include "core/CommonUtil.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/SoftKeyboard.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QEvent>
#include <cmath>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int kMyHomeWidth = 320;
constexpr int kMyHomeHeadSide = 56;
// Where the values end: left of the disclosure indicator.
constexpr int kMyHomeValueRight = kMyHomeWidth - 42;

struct MyHomePlainRow {
    const char *icon;
    const char *title;
};

// Rows 0.3 to 2.0 (section 0 from row 3 on; sections 1 and 2 whole).
MyHomePlainRow myHomePlainRow(const ui::IndexPath &path)
{
    static const MyHomePlainRow section0[] = {{"myHome_ico_row_sex", "性别"},
                                               {"myHome_ico_row_selfDescription", "个性签名"}};
    static const MyHomePlainRow section1[] = {{"myHome_ico_row_birthday", "出生日期"},
                                               {"myHome_ico_row_address", "所在地"},
                                               {"myHome_ico_row_profession", "职业"},
                                               {"myHome_ico_row_stockAge", "股龄"},
                                               {"myHome_ico_row_investmentStyle", "投资风格："}};
    static const MyHomePlainRow section2[] = {{"myHome_ico_row_privacySettings", "隐私设置"}};
    // Section 0 keeps only its rows 3 and 4 in the table, so row 4 reads entry 1. A path outside
    // the three ranges ends in the empty pair below, which gives a row without icon and title.
    if (path.section == 0 && path.row >= 3 && path.row <= 4)
        return section0[path.row - 3];
    if (path.section == 1 && path.row >= 0 && path.row <= 4)
        return section1[path.row];
    if (path.section == 2 && path.row == 0)
        return section2[0];
    return {"", ""};
}

// A value from 1 to the list's size is its entry, below 1 (or no number) the first, above empty.
QString myHomeListLabel(const QStringList &labels, const QString &value)
{
    bool ok = false;
    // With three labels " 2 " gives the second, "abc" the first and "4" the empty text. A number
    // too large for 64 bits clears ok and so gives the first as well. The upper bound is tested
    // before the cast to int, so the index stays in range.
    const qint64 v = value.trimmed().toLongLong(&ok);
    if (!ok || v < 1)
        return labels.value(0);
    return v <= labels.size() ? labels.at(int(v - 1)) : QString();
}

QLabel *myHomeLabel(QWidget *parent, int tag, double fontSize, const QColor &color)
{
    auto *label = new QLabel(parent);
    // Profile texts are shown as typed; with the automatic format a text that looks like markup
    // would be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::systemFont(fontSize));
    ui::setTextColor(label, color);
    ui::setTag(label, tag);
    return label;
}

void myHomeSetElided(QLabel *label, const QString &text)
{
    // The text is cut to the label's present width, so the geometry must be set before this is
    // called. The tooltip keeps the whole text.
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, label->width()));
    label->setToolTip(text);
}

} // namespace

const QStringList &MyHomeTableView::purviewArray()
{
    static const QStringList list{QStringLiteral("仅自己可见"), QStringLiteral("仅好友可见"), QStringLiteral("任何人可见")};
    return list;
}

const QStringList &MyHomeTableView::stockAgeArray()
{
    static const QStringList list{QStringLiteral("小学生（半年以内）"), QStringLiteral("中学生（半年-2年）"),
                                  QStringLiteral("大学生（2-10年）"), QStringLiteral("老股灰（10年以上）")};
    return list;
}

const QStringList &MyHomeTableView::investmentStyleArray()
{
    static const QStringList list{QStringLiteral("短线激进型"), QStringLiteral("中线波段型"), QStringLiteral("长线稳健型")};
    return list;
}

QString MyHomeTableView::sexLabel(const QString &sex)
{
    if (sex == QLatin1String("1"))
        return QStringLiteral("男");
    if (sex == QLatin1String("0"))
        return QStringLiteral("女");
    return {};
}

QString MyHomeTableView::stockAgeLabel(qint64 stockAge)
{
    // Unlike myHomeListLabel, a number below 1 gives the empty text here, not the first entry;
    // baseInfoCell therefore raises 0 to 1 before it asks.
    if (stockAge < 1 || stockAge > stockAgeArray().size())
        return {};
    return stockAgeArray().at(int(stockAge - 1));
}

QString MyHomeTableView::investmentStyleLabel(const QString &style)
{
    return myHomeListLabel(investmentStyleArray(), style);
}

QString MyHomeTableView::purviewLabel(const QString &purview)
{
    return myHomeListLabel(purviewArray(), purview);
}

qreal MyHomeTableView::vipRowHeight(qint64 userLevel, const QString &vipDes)
{
    // Height 0 hides the row for each level but 1.
    if (userLevel != 1)
        return 0;
    const qreal h = CommonUtil::getPerfectSizeByText(vipDes, VipFontSize, VipTextWidth).height();
    // The 29 are the 14 above the label and 15 below it. A text 18 high gives the minimum of 50,
    // one 40 high gives 69, and at 21 both branches agree on 50. The label in vipCell starts at 14
    // and has the same minimum of 21, so a change here must be made there too.
    return h < 21 ? 50 : h + 29;
}

MyHomeTableView::MyHomeTableView(QWidget *parent) : QMXBaseTableView(Style::Plain, parent)
{
    setSeparatorColor(profilecolors::separator);
    setDataSource(this);
    setDelegate(this);
    m_picScalingFocus = new PicScalingFocus(this);
    m_picScalingFocus->setDelegate(this);
}

MyHomeTableView::~MyHomeTableView()
{
    // The zoom helper may outlive this class's part of the object, as a child is deleted by the
    // base destructor; without its delegate it has nobody to call.
    if (m_picScalingFocus)
        m_picScalingFocus->setDelegate(nullptr);
    if (m_myNameTextField)
        m_myNameTextField->removeEventFilter(this);
    // Cleared while this class is still whole, so that the base's teardown does not ask it for
    // rows or cells.
    setDataSource(nullptr);
    setDelegate(nullptr);
}

void MyHomeTableView::setUser(std::shared_ptr<QMXUser> user)
{
    m_user = std::move(user);
    reloadData();
}

// ---- data source ----

int MyHomeTableView::numberOfSections(ui::TableView *)
{
    // Without a user the table has no sections, so no cell is asked for.
    return m_user ? 3 : 0;
}

int MyHomeTableView::numberOfRowsInSection(ui::TableView *, int section)
{
    if (!m_user)
        return 0;
    switch (section) {
    case 0:
    case 1:
        return 5;
    case 2:
        return 1;
    default:
        return 0;
    }
}

// Takes the record's own field by reference: a text that isContainNull reports is emptied in the
// user as well, not just on screen. Pass a copy if the record must stay as it is.
QString MyHomeTableView::shownText(QString &field) const
{
    if (RAJudgement::isContainNull(field))
        field.clear();
    return field;
}

ui::TableViewCell *MyHomeTableView::cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.section == 0 && indexPath.row == 0)
        return headCell();
    if (indexPath.section == 0 && indexPath.row == 1)
        return vipCell();
    if (indexPath.section == 0 && indexPath.row == 2)
        return nameCell();
    return baseInfoCell(indexPath);
}

ui::TableViewCell *MyHomeTableView::headCell()
{
    // Made and filled once; a reused cell keeps what it shows (the picture may be a new pick).
    if (ui::TableViewCell *reused = dequeueReusableCell(HeadCellId))
        return reused;
    auto *cell = new ui::TableViewCell(HeadCellId);
    cell->setObjectName(QStringLiteral("MyHomeHeadImageCell"));
    QLabel *title = myHomeLabel(cell->contentView(), 0, 15, profilecolors::titleText);
    title->setText(QStringLiteral("头像"));
    title->setGeometry(15, 25, 120, 20);
    // The picture ends at 278 (320 - 42), so with its side of 56 it starts at 222; vertically it
    // is centred in the row.
    auto *head = new QMXHeadView(QRect(kMyHomeValueRight - kMyHomeHeadSide, int(HeadRowHeight - kMyHomeHeadSide) / 2,
                                       kMyHomeHeadSide, kMyHomeHeadSide),
                                 cell->contentView());
    head->setObjectName(QStringLiteral("headImageView"));
    ui::setTag(head, HeadViewTag);
    // Must be set before the next call, since showHeadUrl does nothing while there is no view.
    m_headImageView = head;
    showHeadUrl(m_user ? m_user->headurl : QString());
    m_picScalingFocus->focusManager()->installOnView(head);
    cell->setAccessoryType(ui::TableViewCell::AccessoryType::DisclosureIndicator);
    return cell;
}

void MyHomeTableView::showHeadUrl(const QString &url)
{
    // Before the head cell is built the address is dropped without harm to the later display:
    // headCell passes the user's own headurl when it makes the view.
    if (!m_headImageView || !m_user)
        return;
    m_headImageView->showImageViewWithURL(url, false, m_user->userId, false, m_user->userLevel);
}

ui::TableViewCell *MyHomeTableView::vipCell()
{
    // A reused cell is filled again here, unlike the head and name cells, so a changed text shows
    // up after a reload.
    ui::TableViewCell *cell = dequeueReusableCell(AuthenCellId);
    QLabel *label = nullptr;
    if (!cell) {
        cell = new ui::TableViewCell(AuthenCellId);
        cell->setObjectName(QStringLiteral("MyAuthenticationDataCell"));
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        QLabel *title = myHomeLabel(cell->contentView(), 0, 15, profilecolors::titleText);
        title->setText(QStringLiteral("认证"));
        title->setGeometry(15, 15, 80, 20);
        label = myHomeLabel(cell->contentView(), VipLabelTag, VipFontSize, profilecolors::valueText);
        label->setWordWrap(true);
        label->setObjectName(QStringLiteral("vipLabel"));
    } else {
        label = qobject_cast<QLabel *>(ui::viewWithTag(cell, VipLabelTag));
    }
    const QString text = m_user ? m_user->vipDes : QString();
    // Measured with the same font size and width as in vipRowHeight, so label and row grow
    // together. A height of 39.4 gives a label of 40, rounded up so the last line is not cut, in a
    // row of 68.4.
    const qreal h = qMax<qreal>(21, CommonUtil::getPerfectSizeByText(text, VipFontSize, VipTextWidth).height());
    if (label) {
        // Wrapped by characters, as the height was measured.
        label->setText(text);
        label->setGeometry(110, 14, int(VipTextWidth), int(std::ceil(h)));
    }
    return cell;
}

ui::TableViewCell *MyHomeTableView::nameCell()
{
    // A reused cell comes back untouched, so a reload does not replace a name that is being typed
    // with the one in the record.
    if (ui::TableViewCell *reused = dequeueReusableCell(NameCellId))
        return reused;
    auto *cell = new ui::TableViewCell(NameCellId);
    cell->setObjectName(QStringLiteral("MyHomeEditNameCell"));
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    QLabel *title = myHomeLabel(cell->contentView(), 0, 15, profilecolors::titleText);
    title->setText(QStringLiteral("姓名"));
    title->setGeometry(15, 15, 80, 20);
    auto *field = new QLineEdit(cell->contentView());
    field->setObjectName(QStringLiteral("myNameTextField"));
    ui::setTag(field, NameFieldTag);
    field->setFont(ui::systemFont(15));
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setFrame(false);
    // Only a touch starts the editing: focus passed on by a closing sheet or toast does not.
    field->setFocusPolicy(Qt::ClickFocus);
    field->setPlaceholderText(QStringLiteral("2-5个中文字符"));
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; }")
                             .arg(profilecolors::valueText.name()));
    field->setGeometry(100, 10, kMyHomeValueRight - 100, 30);
    // shownText cleans the record together with the field, so both start equal and
    // nameEditingEnded sees no change when nothing was typed.
    field->setText(m_user ? shownText(m_user->name) : QString());
    // The filter notices the start of editing by the focus event; editingFinished below reports
    // the end, on Return or when the focus leaves.
    field->installEventFilter(this);
    connect(field, &QLineEdit::editingFinished, this, &MyHomeTableView::nameEditingEnded);
    m_myNameTextField = field;
    return cell;
}

ui::TableViewCell *MyHomeTableView::baseInfoCell(const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = dequeueReusableCell(BaseInfoCellId);
    if (!cell) {
        cell = new ui::TableViewCell(BaseInfoCellId);
        cell->setObjectName(QStringLiteral("MyHomeBaseInfoCell"));
        auto *icon = new QLabel(cell->contentView());
        ui::setTag(icon, IconTag);
        icon->setGeometry(15, 15, 20, 20);
        myHomeLabel(cell->contentView(), TitleTag, 15, profilecolors::titleText)->setGeometry(45, 15, 90, 20);
        QLabel *value = myHomeLabel(cell->contentView(), ValueTag, 14, profilecolors::valueText);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Runs from 135 to 278, which leaves 143 for the value before it is elided.
        value->setGeometry(135, 15, kMyHomeValueRight - 135, 20);
        cell->setAccessoryType(ui::TableViewCell::AccessoryType::DisclosureIndicator);
    }
    // One cell kind serves eight rows, so icon, title and value are all set again at each call; a
    // skipped one would show what the cell's earlier row left there.
    const MyHomePlainRow row = myHomePlainRow(indexPath);
    if (auto *icon = qobject_cast<QLabel *>(ui::viewWithTag(cell, IconTag)))
        icon->setPixmap(platform::Bundle::image(QString::fromLatin1(row.icon), QSize(20, 20)));
    // The titles are Chinese text in UTF-8 and would be garbled by the Latin-1 conversion that
    // does for the icon names.
    if (auto *title = qobject_cast<QLabel *>(ui::viewWithTag(cell, TitleTag)))
        title->setText(QString::fromUtf8(row.title));
    QString value;
    if (m_user) {
        // Not const, because shownText and the stock age below write corrections into the record.
        QMXUser &u = *m_user;
        if (indexPath == ui::IndexPath(0, 3)) {
            value = sexLabel(u.sex);
        } else if (indexPath == ui::IndexPath(0, 4)) {
            value = shownText(u.selfDescription);
        } else if (indexPath == ui::IndexPath(1, 0)) {
            value = shownText(u.birthday);
        } else if (indexPath == ui::IndexPath(1, 1)) {
            value = shownText(u.address);
        } else if (indexPath == ui::IndexPath(1, 2)) {
            value = shownText(u.profession);
        } else if (indexPath == ui::IndexPath(1, 3)) {
            // An age of 0 becomes 1 in the record itself, and the row then shows the first entry
            // instead of an empty value.
            if (u.stockAge == 0)
                u.stockAge = 1;
            value = stockAgeLabel(u.stockAge);
        } else if (indexPath == ui::IndexPath(1, 4)) {
            value = investmentStyleLabel(u.investmentStyle);
        } else if (indexPath == ui::IndexPath(2, 0)) {
            value = purviewLabel(u.purview);
        }
    }
    if (auto *label = qobject_cast<QLabel *>(ui::viewWithTag(cell, ValueTag)))
        myHomeSetElided(label, value);
    return cell;
}

// ---- delegate ----

qreal MyHomeTableView::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath == ui::IndexPath(0, 0))
        return HeadRowHeight;
    if (indexPath == ui::IndexPath(0, 1))
        return m_user ? vipRowHeight(m_user->userLevel, m_user->vipDes) : 0;
    return PlainRowHeight;
}

qreal MyHomeTableView::heightForHeaderInSection(ui::TableView *, int)
{
    return HeaderHeight;
}

QWidget *MyHomeTableView::viewForHeaderInSection(ui::TableView *, int)
{
    auto *header = new QWidget;
    header->setAutoFillBackground(true);
    QPalette pal = header->palette();
    pal.setColor(QPalette::Window, profilecolors::listBackground);
    header->setPalette(pal);
    return header;
}

void MyHomeTableView::didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    deselectRowAtIndexPath(indexPath, true);
    // The focus sets off the editing through eventFilter. The return comes before endNameEditing,
    // which would close the field again at once.
    if (indexPath == ui::IndexPath(0, 2)) {
        if (m_myNameTextField)
            m_myNameTextField->setFocus(Qt::MouseFocusReason);
        return;
    }
    // Puts the typed name into the record before the delegate hears of the row, so whatever it
    // does next finds the current name.
    endNameEditing();
    if (m_mhDelegate)
        m_mhDelegate->MHTableView(this, indexPath);
}

// ---- the name ----

bool MyHomeTableView::eventFilter(QObject *watched, QEvent *event)
{
    // m_nameEditing is set before the keyboard and the delegate are called, so a further FocusIn
    // during the same editing does not announce it twice. The event is only observed: it goes on
    // to the base class and the field.
    if (watched == m_myNameTextField && event->type() == QEvent::FocusIn && !m_nameEditing) {
        m_nameEditing = true;
        ui::SoftKeyboard &keyboard = ui::SoftKeyboard::shared();
        if (!keyboard.isFirstResponder(m_myNameTextField))
            keyboard.becomeFirstResponder(m_myNameTextField);
        if (m_mhDelegate) {
            m_mhDelegate->MHSetCanDragBack(false);
            m_mhDelegate->nameTextFieldShouldBeginEditing();
        }
    }
    return QMXBaseTableView::eventFilter(watched, event);
}

void MyHomeTableView::endNameEditing()
{
    if (!m_myNameTextField)
        return;
    ui::SoftKeyboard &keyboard = ui::SoftKeyboard::shared();
    if (keyboard.isFirstResponder(m_myNameTextField))
        keyboard.resignFirstResponder(m_myNameTextField);
    if (m_myNameTextField->hasFocus())
        m_myNameTextField->clearFocus();
    // Losing the focus can already have run this through editingFinished; the direct call covers a
    // field that had no focus, and the flag makes a second run do nothing.
    nameEditingEnded();
}

void MyHomeTableView::nameEditingEnded()
{
    // Reached from editingFinished and from endNameEditing. Only the first call after a start goes
    // on, and the flag is cleared before the delegate is called, so a call nested in the
    // delegate's work returns here.
    if (!m_myNameTextField || !m_user || !m_nameEditing)
        return;
    m_nameEditing = false;
    if (m_mhDelegate)
        m_mhDelegate->MHSetCanDragBack(true);
    const QString text = m_myNameTextField->text();
    // Compared before the record is overwritten below, since afterwards the two would always be
    // equal.
    if (text != m_user->name && m_mhDelegate)
        m_mhDelegate->MHIsChanged(true);
    m_user->name = text;
    // Told last, when the record already holds the new name.
    if (m_mhDelegate)
        m_mhDelegate->nameTextFieldShouldEditingDidEnd();
}

// ---- the zoom ----

QImage MyHomeTableView::picScalingFocusOnTouchPic(PicScalingFocus *focus, QWidget *view)
{
    // Dragging back is switched off for the zoom and on again in focusManagerUninstall; the two
    // calls must stay paired.
    Q_UNUSED(view)
    if (m_mhDelegate)
        m_mhDelegate->MHSetCanDragBack(false);
    // Always the copy's large picture: after a new pick it is empty, and the zoom shows the pick.
    focus->setPicPath(m_user ? m_user->maxHeadUrl : QString());
    // The picture now on screen, or a null image while the head cell has not been built.
    return m_headImageView ? m_headImageView->imageView()->image() : QImage();
}

void MyHomeTableView::picScalingFocusDownloadFile(PicScalingFocus *focus, const QVariant &)
{
    // The address comes from the record, as in picScalingFocusOnTouchPic, and not from the
    // argument. With an empty one no download starts.
    if (m_user && !m_user->maxHeadUrl.isEmpty())
        focus->loadImageWithURL(m_user->maxHeadUrl);
}

void MyHomeTableView::focusManagerUninstall()
{
    if (m_mhDelegate)
        m_mhDelegate->MHSetCanDragBack(true);
}
