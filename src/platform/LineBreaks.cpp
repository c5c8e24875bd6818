#include "platform/LineBreaks.h"

#include <QFont>
#include <QTextLayout>
#include <QTextOption>

namespace ui {

bool mayNotStartLine(QChar c)
{
    static const QString closing = QStringLiteral("，。？！、；：…）】」』〉》〕｝］”’・%,.?!;:)]}>'\"");
    return closing.contains(c);
}

namespace {

// Whether `c` and the `next` unit belong to one character as seen (an emoji written as two units,
// a combining mark, a variation selector, a joined emoji), which nothing may come between.
bool sameCharacter(QChar c, QChar next)
{
    return c.isHighSurrogate() || next.isLowSurrogate() || next.isMark() || next == QChar(0xFE0F)
           || next == QChar(0x200D) || c == QChar(0x200D);
}

// `text` with `between` after every character as seen, but where `skip` says no.
template<typename Skip>
QString interleaved(const QString &text, QChar between, Skip skip)
{
    QString shown;
    shown.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        shown.append(c);
        if (i + 1 >= text.size())
            break;
        const QChar next = text.at(i + 1);
        if (sameCharacter(c, next) || skip(next))
            continue;
        shown.append(between);
    }
    return shown;
}

} // namespace

QString breakableAnywhere(const QString &text)
{
    return interleaved(text, QChar(0x200B), mayNotStartLine);
}

QString unbreakable(const QString &text)
{
    return interleaved(text, QChar(0x2060), [](QChar) { return false; });
}

namespace {

// Lays `shown` out as a label that wraps by word paints it, calling `each` with every line (and
// stopping once it returns false).
template<typename Each>
void layOutLines(const QString &shown, const QFont &font, qreal width, Each each)
{
    QTextLayout layout(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (!each(line))
            break;
    }
    layout.endLayout();
}

} // namespace

QList<int> wrappedLineStarts(const QString &shown, const QFont &font, qreal width)
{
    QList<int> starts;
    layOutLines(shown, font, width, [&](const QTextLine &line) {
        starts << line.textStart();
        return true;
    });
    return starts;
}

int wrappedLineCount(const QString &shown, const QFont &font, qreal width)
{
    return int(wrappedLineStarts(shown, font, width).size());
}

qreal firstLineAscent(const QString &shown, const QFont &font, qreal width)
{
    qreal ascent = 0;
    layOutLines(shown, font, width, [&](const QTextLine &line) {
        ascent = line.ascent();
        return false;
    });
    return ascent;
}

} // namespace ui
