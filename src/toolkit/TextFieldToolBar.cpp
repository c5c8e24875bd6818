/*
 * Steps the keyboard focus through a delegate's numbered fields and passes on the wish to finish.
 * No current position is stored: each step looks up the focused field again and reads its tag.
 * Both directions end in moveTo, which sets the buttons, lets the delegate rearrange its content
 * and gives the focus last. The ends do not wrap.
 */
#include "toolkit/TextFieldToolBar.h"

#include "platform/View.h"

#include <QAction>
#include <QLineEdit>

namespace {

const QString PreviousTitle = QStringLiteral("上一项");
const QString NextTitle = QStringLiteral("下一项");
const QString DoneTitle = QStringLiteral("完成");

// The field the keyboard types into: the focus widget of its window, active or not.
bool isFirstResponder(const QWidget *view)
{
    return view && view->window() && view->window()->focusWidget() == view;
}

} // namespace

TextFieldToolBar::TextFieldToolBar(TextFieldToolBarDelegate *delegate, quint64 numOfTextField, QWidget *parent)
    : BaseToolBar(nullptr, {PreviousTitle, NextTitle, DoneTitle},
                  {[this] { previousField(); }, [this] { nextField(); }, [this] { doneField(); }}, parent),
      m_fieldCount(numOfTextField), m_tfDelegate(delegate)
{
}

TextFieldToolBar::~TextFieldToolBar() = default;

QAction *TextFieldToolBar::previousItem() const { return itemWithTitle(PreviousTitle); }
QAction *TextFieldToolBar::nextItem() const { return itemWithTitle(NextTitle); }
QAction *TextFieldToolBar::doneItem() const { return itemWithTitle(DoneTitle); }

QWidget *TextFieldToolBar::getFirstResponder() const
{
    QWidget *view = m_tfDelegate ? m_tfDelegate->textFieldsView() : nullptr;
    if (!view)
        return nullptr;
    // Tags count from 1. A tag without a view is passed over, because isFirstResponder answers
    // false for null.
    for (quint64 tag = 1; tag <= m_fieldCount; ++tag) {
        QWidget *field = ui::viewWithTag(view, int(tag));
        if (isFirstResponder(field))
            return field;
    }
    return nullptr;
}

void TextFieldToolBar::previousField()
{
    QWidget *active = getFirstResponder();
    // The cast also fails for null, so nothing moves when no tagged field has the focus.
    if (!qobject_cast<QLineEdit *>(active))
        return;
    const qint64 tag = ui::tag(active);
    // Tag 3 goes to 2, while tag 1 stays at 1 and moveTo runs again for the same field.
    moveTo(tag == 1 ? 1 : tag - 1);
}

void TextFieldToolBar::nextField()
{
    QWidget *active = getFirstResponder();
    if (!qobject_cast<QLineEdit *>(active))
        return;
    const qint64 tag = ui::tag(active);
    moveTo(quint64(tag) == m_fieldCount ? tag : tag + 1);
}

void TextFieldToolBar::moveTo(qint64 tag)
{
    checkBarButton(tag);
    if (m_tfDelegate)
        m_tfDelegate->TFAnimateView(quint64(tag));
    // Looked up after TFAnimateView, so the focus goes to the field as the delegate has left it.
    QWidget *view = m_tfDelegate ? m_tfDelegate->textFieldsView() : nullptr;
    if (QWidget *field = ui::viewWithTag(view, int(tag)))
        field->setFocus(Qt::TabFocusReason);
}

void TextFieldToolBar::doneField()
{
    if (m_tfDelegate)
        m_tfDelegate->TFDonePressed();
}

void TextFieldToolBar::checkBarButton(qint64 tag)
{
    if (QAction *previous = previousItem())
        previous->setEnabled(tag != 1);
    if (QAction *next = nextItem())
        next->setEnabled(quint64(tag) != m_fieldCount);
}
