#pragma once

#include <QList>
#include <QString>

class QFont;

namespace ui {

// The text with a zero-width space after every character, so that a label that wraps by word
// may break the line between any two characters, as a narrow box measured with breaks anywhere
// expects. No break is offered where a line must not break: inside a character written as two
// units (an emoji), before a combining mark, and before the punctuation that may not start a line
// ("，", "。", "？", "！", "、", closing brackets and quotes, and their ASCII forms).
QString breakableAnywhere(const QString &text);

// The text with a word joiner between any two characters, so that a label breaks no line inside
// it: a name in a line of names moves whole to the next line, unless it alone is wider than a line.
QString unbreakable(const QString &text);

// Whether a line may not start with this character.
bool mayNotStartLine(QChar c);

// The lines a label that wraps by word paints `shown` in at `font` and `width` (a text from
// breakableAnywhere breaks between its characters).
int wrappedLineCount(const QString &shown, const QFont &font, qreal width);

// Where each of those lines starts in `shown`.
QList<int> wrappedLineStarts(const QString &shown, const QFont &font, qreal width);

// How far the first of those lines' baseline lies below the label's top (0 for no line).
qreal firstLineAscent(const QString &shown, const QFont &font, qreal width);

} // namespace ui
