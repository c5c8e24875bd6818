/*
 * Turns user input into proposed text changes and lays out and measures plain text with fixed
 * insets and a least line height. Typed characters, return, backspace, delete, the cut key, pasted
 * text and input-method commits become a range and a replacement, which pass through proposeChange
 * to the owner's callback and, if allowed, on to replaceRange. The owner's own calls, setText and
 * replaceRange, skip that question. Layout rests on m_minimumLineHeight, which has to be measured
 * before applyDocumentLayout runs and again after a font change. measureHeight gives a scratch
 * document the same layout, so its result matches what the view would show.
 */
#include "text/HPTextViewInternal.h"

#include "platform/SoftKeyboard.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <cmath>

HPTextViewInternal::HPTextViewInternal(QWidget *parent) : QTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setAcceptRichText(false);
    // The keyboard's own key is this view's return key (its owner finishes or resigns, a line
    // break is never typed by it); the owner raises the keyboard on a tap, asking its delegate.
    ui::SoftKeyboard::setReturnKey(this, ui::SoftKeyboard::ReturnKey::Done);
    ui::SoftKeyboard::setRaisedOnTap(this, false);
    // Every edit goes through the owner's rule; an undo would bypass it.
    setUndoRedoEnabled(false);
    // The hidden bars still hold the scroll offset; setScrollEnabled resets it through the
    // vertical one.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // A word wider than the line is broken inside, so text does not run out sideways where no bar
    // could reach it.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Must come before applyDocumentLayout, which writes the measured height into the blocks.
    measureLineHeight();
    applyDocumentLayout(document());
    // The callback is looked up when the signal fires, so the owner may install it after
    // construction.
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        if (selectionMoved)
            selectionMoved();
    });
}

void HPTextViewInternal::applyDocumentLayout(QTextDocument *doc) const
{
    // Qt's own document margin would add to the insets below. With it at zero, one line at a
    // minimum of 20 makes a document 8 + 20 + 8 = 36 high, and a width of 200 leaves 190 for text.
    doc->setDocumentMargin(0);
    QTextFrameFormat format = doc->rootFrame()->frameFormat();
    format.setTopMargin(kContainerInsetTop);
    format.setBottomMargin(kContainerInsetBottom);
    format.setLeftMargin(kLineFragmentPadding);
    format.setRightMargin(kLineFragmentPadding);
    doc->rootFrame()->setFrameFormat(format);
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat line = block.blockFormat();
        // Blocks that already have the right height are left alone, which spares needless format
        // changes and relayout on repeated calls.
        if (line.lineHeightType() == QTextBlockFormat::MinimumHeight && line.lineHeight() == m_minimumLineHeight)
            continue;
        line.setLineHeight(m_minimumLineHeight, QTextBlockFormat::MinimumHeight);
        QTextCursor(block).setBlockFormat(line);
    }
}

void HPTextViewInternal::measureLineHeight()
{
    QTextLayout layout(QStringLiteral("\u4E2D-|W|"), font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Wide enough for the short sample to stay on one line, since only the first line is measured.
    line.setLineWidth(1000);
    layout.endLayout();
    // Rounded up to a whole number, so a sample 17.25 high gives 18.
    m_minimumLineHeight = std::ceil(line.height());
}

void HPTextViewInternal::changeEvent(QEvent *event)
{
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        measureLineHeight();
        // Changing block formats makes the editor emit textChanged; blocked here, so a new font is
        // not taken for an edit.
        const QSignalBlocker quiet(this);
        applyDocumentLayout(document());
    }
}

void HPTextViewInternal::setText(const QString &text)
{
    // Scrolling is on for the change (the caret may need it) and back as it was afterwards.
    const bool scroll = m_scrollEnabled;
    setScrollEnabled(true);
    {
        // setPlainText resets the root frame's format: the owner hears of the change once, when
        // the text stands with its insets again.
        const QSignalBlocker quiet(this);
        setPlainText(text);
        applyDocumentLayout(document());
        moveCursor(QTextCursor::End);
    }
    setScrollEnabled(scroll);
    emit textChanged();
}

QPair<int, int> HPTextViewInternal::selectedRange() const
{
    const QTextCursor cursor = textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

void HPTextViewInternal::setSelectedRange(int location, int length)
{
    // Out-of-range values are clamped, not refused: (3, 10) in a text of 5 units selects (3, 2).
    const int size = int(toPlainText().size());
    location = std::clamp(location, 0, size);
    length = std::clamp(length, 0, size - location);
    QTextCursor cursor(document());
    cursor.setPosition(location);
    cursor.setPosition(location + length, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void HPTextViewInternal::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
    // Without scrolling the text is laid out at the view's height and cannot be moved.
    if (!enabled)
        verticalScrollBar()->setValue(0);
}

void HPTextViewInternal::replaceRange(int location, int length, const QString &replacement)
{
    // characterCount includes the final paragraph separator, so an empty document counts 1 and has
    // size 0.
    const int size = document()->characterCount() - 1;
    location = std::clamp(location, 0, size);
    length = std::clamp(length, 0, size - location);
    QTextCursor cursor(document());
    cursor.setPosition(location);
    cursor.setPosition(location + length, QTextCursor::KeepAnchor);
    if (replacement.isEmpty())
        cursor.removeSelectedText();
    else
        cursor.insertText(replacement);
    // The edit leaves the cursor behind the replacement with nothing selected, so the caret
    // continues from there.
    setTextCursor(cursor);
    ensureCursorVisible();
}

bool HPTextViewInternal::proposeChange(int location, int length, const QString &replacement)
{
    // With no callback installed the change is allowed. The callback gets the range as proposed;
    // clamping happens only in replaceRange.
    if (shouldChangeText && !shouldChangeText(location, length, replacement))
        return false;
    replaceRange(location, length, replacement);
    return true;
}

double HPTextViewInternal::measureHeight(const QString &text, double width) const
{
    QTextDocument doc;
    doc.setDefaultFont(font());
    // Carries over the wrap mode, so lines break at the same places as in the view.
    doc.setDefaultTextOption(document()->defaultTextOption());
    applyDocumentLayout(&doc);
    doc.setTextWidth(width);
    doc.setPlainText(text);
    // Has to follow setPlainText, which resets the root frame's format and with it the insets.
    applyDocumentLayout(&doc);
    // Narrowing to float drops tiny excesses from double arithmetic, so 36.0000000001 stays 36 and
    // is not rounded up to 37.
    return std::ceil(float(doc.documentLayout()->documentSize().height()));
}

double HPTextViewInternal::currentTextHeight() const
{
    // The view's own document is laid out already: measuring it costs nothing more.
    return std::ceil(float(document()->documentLayout()->documentSize().height()));
}

void HPTextViewInternal::keyPressEvent(QKeyEvent *event)
{
    if (isReadOnly()) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    const auto [location, length] = selectedRange();
    const int size = document()->characterCount() - 1;
    const auto at = [this](int i) { return document()->characterAt(i); };
    if (event == QKeySequence::Paste) {
        if (m_isCanPaste)
            paste();
        event->accept();
        return;
    }
    // Tested before the switch because on some platforms Shift+Delete is also a cut key and would
    // otherwise land in the Delete case.
    if (event == QKeySequence::Cut) {
        if (length > 0) {
            // Copied before asking, so the clipboard holds the text even when the removal is
            // refused.
            copy();
            proposeChange(location, length, QString());
        }
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return is offered as a line break; the owner can act on the key and answer false to keep
        // the break out.
        proposeChange(location, length, QStringLiteral("\n"));
        event->accept();
        return;
    case Qt::Key_Backspace:
        if (length > 0) {
            proposeChange(location, length, QString());
        } else if (location > 0) {
            // One character: both halves of a surrogate pair go together.
            const int step = location >= 2 && at(location - 1).isLowSurrogate() && at(location - 2).isHighSurrogate()
                                 ? 2
                                 : 1;
            // With an emoji in units 2 and 3 and the caret at 4, step is 2 and the range is (2,
            // 2).
            proposeChange(location - step, step, QString());
        } else if (size == 0) {
            // Changes no text, but lets the callback hear a backspace in an empty view. At the
            // start of a non-empty text nothing is proposed.
            proposeChange(0, 0, QString());
        }
        event->accept();
        return;
    case Qt::Key_Delete:
        if (length > 0) {
            proposeChange(location, length, QString());
        } else if (location < size) {
            const int step = location + 1 < size && at(location).isHighSurrogate() && at(location + 1).isLowSurrogate()
                                 ? 2
                                 : 1;
            proposeChange(location, step, QString());
        }
        event->accept();
        return;
    default:
        break;
    }
    const QString typed = event->text();
    // Half of a surrogate pair does not count as printable by itself, so surrogates are admitted
    // explicitly; otherwise emoji would fail the test.
    const bool printable = !typed.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
                           && std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isPrint() || c.isSurrogate(); });
    if (printable) {
        proposeChange(location, length, typed);
        event->accept();
        return;
    }
    // Caret movement, selection and copy change no text.
    QTextEdit::keyPressEvent(event);
}

void HPTextViewInternal::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    if (commit.isEmpty() || isReadOnly()) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    auto [location, length] = selectedRange();
    if (event->replacementLength() != 0) {
        // The replacement start is an offset from the caret: at 5, a start of -2 and a length of 2
        // give the range (3, 2).
        location = std::max(0, location + event->replacementStart());
        length = event->replacementLength();
    }
    // The composition (if any) stays with the input method; the commit is a proposed change.
    QInputMethodEvent rest(event->preeditString(), event->attributes());
    // This event carries no commit string, so the base class updates the composition without
    // inserting the committed text itself.
    QTextEdit::inputMethodEvent(&rest);
    proposeChange(location, length, commit);
    event->accept();
}

bool HPTextViewInternal::canInsertFromMimeData(const QMimeData *source) const
{
    // Qt asks this for drops as well as for paste, so switching paste off refuses both.
    return m_isCanPaste && source && source->hasText();
}

void HPTextViewInternal::insertFromMimeData(const QMimeData *source)
{
    if (!canInsertFromMimeData(source))
        return;
    const auto [location, length] = selectedRange();
    // Only the plain text is taken, and it is offered as one change, line breaks included.
    proposeChange(location, length, source->text());
}

void HPTextViewInternal::mousePressEvent(QMouseEvent *event)
{
    // Runs before the base class places the caret, so the owner has already reacted to the press
    // by then.
    if (pressed)
        pressed();
    QTextEdit::mousePressEvent(event);
}

void HPTextViewInternal::contextMenuEvent(QContextMenuEvent *event)
{
    // The caller owns the menu Qt creates; exec blocks until it closes, and it is freed on return.
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    if (!menu)
        return;
    // Editing through the menu goes through the same rule as typing; undo would bypass it.
    for (QAction *action : menu->actions()) {
        // Actions are matched by object name because their visible text is translated.
        const QString name = action->objectName();
        if (name == QLatin1String("edit-undo") || name == QLatin1String("edit-redo")
            || (name == QLatin1String("edit-paste") && !m_isCanPaste))
            action->setVisible(false);
    }
    menu->exec(event->globalPos());
}
