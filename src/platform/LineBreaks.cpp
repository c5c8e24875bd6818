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

QString breakableAnywhere(const QString &text)
{
    QString shown;
    shown.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        shown.append(c);
        if (i + 1 >= text.size())
            break;
        const QChar next = text.at(i + 1);
        if (c.isHighSurrogate() || next.isLowSurrogate() || next.isMark() || next == QChar(0xFE0F)
            || next == QChar(0x200D) || c == QChar(0x200D) || mayNotStartLine(next))
            continue;
        shown.append(QChar(0x200B));
    }
    return shown;
}

int wrappedLineCount(const QString &shown, const QFont &font, qreal width)
{
    QTextLayout layout(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

} // namespace ui
