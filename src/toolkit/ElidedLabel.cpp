/*
 * Computes on demand the text that fits the label and paints that instead of text(). shownText,
 * isElided and paintEvent all go through shown(), so they agree at the present size. shown()
 * handles a single line itself and leaves word wrap to wrappedText. Nothing is cached, so a change
 * of size, font or text needs no update step.
 */
#include "toolkit/ElidedLabel.h"

#include <QPainter>
#include <QStringList>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent)
{
    // Keeps markup in the text from being interpreted, as the fitting measures plain characters.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QString ElidedLabel::shownText() const
{
    bool elided = false;
    return shown(&elided);
}

bool ElidedLabel::isElided() const
{
    bool elided = false;
    shown(&elided);
    return elided;
}

QString ElidedLabel::shown(bool *elided) const
{
    const QMargins m = contentsMargins();
    const int room = std::max(0, width() - m.left() - m.right() - 2 * margin());
    if (wordWrap())
        return wrappedText(room, elided);
    QString line = text();
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Compared with the line after its breaks became spaces, so that replacement alone does not
    // count as elision.
    const QString result = fontMetrics().elidedText(line, Qt::ElideRight, room);
    *elided = result != line;
    return result;
}

QString ElidedLabel::wrappedText(int room, bool *elided) const
{
    const QString whole = text();
    const QMargins m = contentsMargins();
    const int height = std::max(0, this->height() - m.top() - m.bottom() - 2 * margin());
    const int lineHeight = std::max(1, fontMetrics().lineSpacing());
    // The last line needs no leading below it. With spacing 20, leading 2 and height 58, (58 + 2)
    // / 20 gives 3 lines where 58 / 20 would give 2. At least one line is kept, however low the
    // label.
    const int maxLines = std::max(1, (height + fontMetrics().leading()) / lineHeight);

    QTextLayout layout(whole, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    bool more = false;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room);
        if (lines.size() == maxLines - 1) {
            // The last line that fits takes the rest of the text, shortened when it does not fit.
            const QString rest = whole.mid(line.textStart());
            QString last = rest;
            last.replace(QLatin1Char('\n'), QLatin1Char(' '));
            const QString tail = fontMetrics().elidedText(last, Qt::ElideRight, room);
            more = tail != last;
            lines << tail;
            break;
        }
        QString part = whole.mid(line.textStart(), line.textLength());
        // The lines are joined with a break below; keeping the trailing one would double it.
        while (part.endsWith(QLatin1Char('\n')))
            part.chop(1);
        lines << part;
    }
    layout.endLayout();
    *elided = more;
    return lines.join(QLatin1Char('\n'));
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // Single-line mode is left off when wrapping, so the breaks put in by wrappedText take effect.
    const int flags = int(alignment()) | (wordWrap() ? 0 : int(Qt::TextSingleLine));
    // QLabel's own painting is not called, so a pixmap or frame set on the label would not appear.
    style()->drawItemText(&p, area, flags, palette(), isEnabled(), shownText(), foregroundRole());
}
