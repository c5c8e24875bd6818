#pragma once

// A stock named in an article: newspaper articles, hot-spot news and calendar articles carry a list
// of them beside the body. The reply parsers fill it: `fdm` the full stock code (market prefix and
// six digits), `jc` the short name as the article writes it, `json` the server's stock element as
// JSON text (kept whole, so a screen that hands the stock on passes exactly what the server sent).
#include <QString>
#include <QVariant>

struct ArticleStock {
    QString fdm;
    QString jc;
    QString json;

    // The record of one stock element: its "fdm" and "jc" read as texts (missing keys give empty
    // texts) and the element written as compact JSON text (empty for an element that is no object).
    static ArticleStock fromElement(const QVariant &element);
};
