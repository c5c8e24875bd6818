/*
 * Edits a vote's options in a table: one row per option, then a last row that adds another.
 * m_options holds the texts; cells are reused views that carry their current row as a property, so
 * handlers look the row up when they fire. Focus changes drive editing: beginEditingRow marks the
 * row and starts listening to the keyboard, endEditingRow stores the text and stops listening, and
 * keyboard notices in between let the delegate move the page. Adding and deleting end any edit
 * before the list changes.
 */
#include "share/WBVoteTextTableView.h"

#include "platform/Fonts.h"
#include "platform/NotificationCenter.h"
#include "platform/Palette.h"
#include "platform/SoftKeyboard.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr const char *RowProperty = "voteRow";

// Gives -1, which is no option's index, for a null object or one that has not been given a row
// yet.
int rowOf(const QObject *object)
{
    const QVariant row = object ? object->property(RowProperty) : QVariant();
    return row.isValid() ? row.toInt() : -1;
}

} // namespace

WBVoteTextTableView::WBVoteTextTableView(QWidget *parent) : ui::TableView(ui::TableView::Style::Plain, parent)
{
    setDataSource(this);
    setDelegate(this);
    setRowHeight(RowHeight);
    setSeparatorStyle(SeparatorStyle::None);
    registerCellFactory(OptionCellId, [this] {
        auto *cell = new ui::TableViewCell(OptionCellId);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        QWidget *content = cell->contentView();
        auto *letter = new QLabel(content);
        ui::setTag(letter, LetterTag);
        letter->setGeometry(12, 7, 28, 30);
        letter->setFont(ui::systemFont(16, true));
        ui::setTextColor(letter, ui::colors::textSecondary);
        auto *field = new QLineEdit(content);
        ui::setTag(field, FieldTag);
        field->setGeometry(40, 7, 226, 30);
        field->setFont(ui::systemFont(15));
        field->setPlaceholderText(QStringLiteral("请输入选项"));
        field->setStyleSheet(QStringLiteral("QLineEdit{border:1px solid %1;border-radius:4px;background:white;padding:0 6px;}")
                                 .arg(ui::colors::css(ui::colors::separator)));
        field->installEventFilter(this);
        // textEdited fires for typing but not for setText, so filling a reused cell writes nothing
        // back to m_options.
        connect(field, &QLineEdit::textEdited, this, [this, field](const QString &text) {
            optionTextChanged(rowOf(field), text);
        });
        connect(field, &QLineEdit::returnPressed, this, [this, field] { endEditingRow(rowOf(field)); });
        auto *remove = new QPushButton(QStringLiteral("－"), content);
        ui::setTag(remove, DeleteTag);
        remove->setGeometry(274, 9, 26, 26);
        remove->setFont(ui::systemFont(16, true));
        remove->setStyleSheet(QStringLiteral("QPushButton{border:none;border-radius:13px;background:%1;color:white;}")
                                  .arg(ui::colors::css(ui::colors::destructive)));
        connect(remove, &QPushButton::clicked, this, [this, remove] { deleteOption(rowOf(remove)); });
        return cell;
    });
    registerCellFactory(AddCellId, [this] {
        auto *cell = new ui::TableViewCell(AddCellId);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        auto *add = new QPushButton(QStringLiteral("＋ 添加选项"), cell->contentView());
        ui::setTag(add, AddTag);
        add->setGeometry(40, 7, 226, 30);
        add->setFont(ui::systemFont(15));
        add->setStyleSheet(QStringLiteral("QPushButton{border:1px dashed %1;border-radius:4px;background:transparent;color:%2;}")
                               .arg(ui::colors::css(ui::colors::separator), ui::colors::css(ui::colors::textSecondary)));
        connect(add, &QPushButton::clicked, this, &WBVoteTextTableView::addOption);
        return cell;
    });
}

WBVoteTextTableView::~WBVoteTextTableView()
{
    // The keyboard observers capture this, so they must be gone before the table is.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Row 0 gives "A." and row 9 gives "J.".
QString WBVoteTextTableView::letterFor(int row)
{
    return QStringLiteral("%1.").arg(QChar(char16_t(u'A' + row)));
}

void WBVoteTextTableView::setVoteTextArray(const QStringList &options)
{
    m_options = options;
    reloadData();
}

int WBVoteTextTableView::numberOfRowsInSection(ui::TableView *, int) { return int(m_options.size()) + 1; }

qreal WBVoteTextTableView::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) { return RowHeight; }

ui::TableViewCell *WBVoteTextTableView::cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    // With three options, rows 0 to 2 show them and row 3 is the adding row.
    if (indexPath.row >= m_options.size())
        return dequeueReusableCell(AddCellId, indexPath);
    ui::TableViewCell *cell = dequeueReusableCell(OptionCellId, indexPath);
    auto *field = qobject_cast<QLineEdit *>(ui::viewWithTag(cell->contentView(), FieldTag));
    auto *letter = qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), LetterTag));
    QWidget *remove = ui::viewWithTag(cell->contentView(), DeleteTag);
    field->setProperty(RowProperty, indexPath.row);
    remove->setProperty(RowProperty, indexPath.row);
    // setText moves the cursor to the end and clears the undo history, so a field that already
    // shows the text is left alone.
    if (field->text() != m_options.at(indexPath.row))
        field->setText(m_options.at(indexPath.row));
    letter->setText(letterFor(indexPath.row));
    return cell;
}

QLineEdit *WBVoteTextTableView::fieldForRow(int row) const
{
    // The qualified name reaches the base table's lookup by index path, which this class's data
    // source method of the same name hides. The result can be null, so callers test the field.
    ui::TableViewCell *cell = ui::TableView::cellForRowAtIndexPath(ui::IndexPath(0, row));
    return cell ? qobject_cast<QLineEdit *>(ui::viewWithTag(cell->contentView(), FieldTag)) : nullptr;
}

// ---- editing ----------------------------------------------------------------------------------------

bool WBVoteTextTableView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        const int row = rowOf(watched);
        // beginEditingRow sets m_currentRow before it asks for the keyboard, so a focus event
        // caused by that request does not start the same edit twice.
        if (row >= 0 && row != m_currentRow)
            beginEditingRow(row);
    } else if (event->type() == QEvent::FocusOut) {
        const int row = rowOf(watched);
        // endEditingRow clears m_currentRow before it drops the focus, so the FocusOut that
        // follows from clearFocus is ignored here.
        if (row >= 0 && row == m_currentRow)
            endEditingRow(row);
    }
    return ui::TableView::eventFilter(watched, event);
}

void WBVoteTextTableView::beginEditingRow(int row)
{
    if (row < 0 || row >= m_options.size())
        return;
    m_currentRow = row;
    // Listening starts before the keyboard is asked for, so that its show notice is heard and the
    // page can move up.
    observeKeyboard(true);
    scrollToRowAtIndexPath(ui::IndexPath(0, row), ScrollPosition::Middle, true);
    if (QLineEdit *field = fieldForRow(row)) {
        // A keyboard the tap raised before the row heard of it says again where it stands.
        ui::SoftKeyboard &keyboard = ui::SoftKeyboard::shared();
        if (keyboard.isFirstResponder(field))
            keyboard.reloadInputViews(field);
        else
            keyboard.becomeFirstResponder(field);
    }
}

void WBVoteTextTableView::optionTextChanged(int row, const QString &text)
{
    // The keystrokes go to the option being edited.
    const int target = m_currentRow >= 0 ? m_currentRow : row;
    if (target >= 0 && target < m_options.size())
        m_options[target] = text;
}

// Ends an edit in a fixed order: store the text, clear the current row, put the keyboard away,
// stop listening. With a row outside the options nothing is stored, but the current row is still
// cleared and the listening still ends.
void WBVoteTextTableView::endEditingRow(int row)
{
    if (row >= 0 && row < m_options.size()) {
        if (QLineEdit *field = fieldForRow(row))
            m_options[row] = field->text();
    }
    m_currentRow = -1;
    if (QLineEdit *field = fieldForRow(row)) {
        // A keyboard put away by its own Done key, or taken by another field, has already gone
        // down (the field loses its focus on the way, before the keyboard says it hides): the
        // page comes down with it all the same.
        if (!ui::SoftKeyboard::shared().resignFirstResponder(field) && m_observing && m_delegate)
            m_delegate->WBTMMoveDownTableView();
        field->clearFocus();
    }
    // Comes last so that a hide notice sent while the keyboard is being put away still reaches the
    // delegate.
    observeKeyboard(false);
}

void WBVoteTextTableView::resignTextField()
{
    if (m_currentRow >= 0)
        endEditingRow(m_currentRow);
}

void WBVoteTextTableView::observeKeyboard(bool on)
{
    // Without this check, beginning a second row while already listening would register both
    // observers again and move the page twice for one notice.
    if (on == m_observing)
        return;
    m_observing = on;
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    if (!on) {
        center.removeObserver(this);
        return;
    }
    center.addObserver(this, ui::SoftKeyboard::WillShowNotification, [this](const platform::Notification &n) {
        if (m_currentRow < 0 || !m_delegate)
            return;
        const QRect frame = n.userInfo.value(ui::SoftKeyboard::FrameEndUserInfoKey).toRect();
        QWidget *grand = parentWidget() ? parentWidget()->parentWidget() : nullptr;
        // The keyboard's frame is in window coordinates, while the delegate gets it in those of
        // the table's grandparent. If that view starts 64 below the window's top, a keyboard at y
        // 300 is reported at y 236. With no grandparent the frame goes out unconverted.
        const QRect converted = grand && window() ? QRect(grand->mapFrom(window(), frame.topLeft()), frame.size()) : frame;
        m_delegate->WBTBMoveUpTableView(converted);
    });
    // Unlike the show handler, this one does not ask for a current row, because endEditingRow has
    // cleared it by the time the keyboard goes down.
    center.addObserver(this, ui::SoftKeyboard::WillHideNotification, [this](const platform::Notification &) {
        if (m_delegate)
            m_delegate->WBTMMoveDownTableView();
    });
}

void WBVoteTextTableView::mousePressEvent(QMouseEvent *event)
{
    // A touch on the table ends the editing.
    resignTextField();
    ui::TableView::mousePressEvent(event);
}

// ---- adding and deleting ----------------------------------------------------------------------------

void WBVoteTextTableView::addOption()
{
    if (m_options.size() >= MaxOptions) {
        if (m_delegate)
            m_delegate->WBTBShowToast(QStringLiteral("最多只能添加10项！"));
        return;
    }
    // Stores the text being edited and releases its row before the table gains one.
    resignTextField();
    m_options.append(QString());
    // The list has already grown here. Going from three options to four, the new option is row 3
    // and the adding row becomes row 4, which is the one scrolled into view.
    insertRows({ui::IndexPath(0, int(m_options.size()) - 1)});
    scrollToRowAtIndexPath(ui::IndexPath(0, int(m_options.size())), ScrollPosition::Bottom, true);
}

void WBVoteTextTableView::deleteOption(int row)
{
    if (m_options.size() <= MinOptions) {
        if (m_delegate)
            m_delegate->WBTBShowToast(QStringLiteral("最少保留2项！"));
        return;
    }
    if (row < 0 || row >= m_options.size())
        return;
    // Must come before the removal: the edited text is stored under its old index, and a row
    // number left in m_currentRow would send later typing to whichever option moved into that
    // place.
    resignTextField();
    m_options.removeAt(row);
    // A full reload renews the letters and the row properties of the options behind the gap: with
    // row 1 deleted, the former "C." becomes "B.".
    reloadData();
}

// Stops at the first empty option and names it counting from 1, so an empty row 2 is announced as
// item 3. It reads m_options, which follows each keystroke, so an edit in progress need not be
// ended first.
bool WBVoteTextTableView::checkAllTextFiled()
{
    for (int i = 0; i < m_options.size(); ++i) {
        if (m_options.at(i).isEmpty()) {
            if (m_delegate)
                m_delegate->WBTBShowToast(QStringLiteral("请输入第%1项").arg(i + 1));
            return false;
        }
    }
    return true;
}
