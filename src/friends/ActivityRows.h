#pragma once

// What a row of the activity tab on a user's home page shows and how tall it is. A message of
// tpType 3 is a stock message and draws its stock's day chart (a stock query "ss" under its
// content, any other kind under its title with the content hidden); tpType 1 and 4 are notes; any
// other kind is laid out as a note with a shorter foot. A shared news item ("newsd") shows the
// title of its parameters as the content. Texts are measured by the given function, so the rows
// can be checked with a stub measurer. Nothing here touches a widget.
#include "chat/Msg.h"

#include <QString>

#include <functional>

struct ActivityRow {
    enum class Cell { Zero, Three };
    // The height of a text in the system font of `fontSize` wrapped at `width`.
    using Measure = std::function<qreal(const QString &text, qreal fontSize, qreal width)>;

    static constexpr qreal TextWidth = 250;
    static constexpr qreal TitleFontSize = 14;
    static constexpr qreal ContentFontSize = 16;
    static constexpr qreal TitleTop = 30;
    static constexpr qreal TextLeft = 60;
    static constexpr qreal ContentGap = 5;
    static constexpr qreal ChartGapBelowContent = 5;
    static constexpr qreal ChartGapBelowTitle = 10;
    static constexpr qreal ChartWidth = 120;
    static constexpr qreal ChartHeight = 90;

    Cell cell = Cell::Zero;
    QString title;
    QString content;
    bool contentShown = true;
    bool showsChart = false;
    QString chartFullcode; // the "fullcode" of the parameters; empty when they are no JSON object
    qreal titleHeight = 0;
    qreal contentHeight = 0;
    qreal height = 0;

    // The reuse identifier of the cell kind.
    QString identifier() const;
    // Where the chart sits in the cell (below the content or the title).
    qreal chartTop() const;

    static ActivityRow of(const Msg &msg, const Measure &measure);
    // The program's measure: the system font, wrapped by word.
    static qreal measure(const QString &text, qreal fontSize, qreal width);
    // The title with "<br/>" turned into line breaks; the content with "<br/>" and "<br>".
    static QString titleText(const Msg &msg);
    static QString contentText(const Msg &msg);
};
