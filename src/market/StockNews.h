#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// The article item of the whole program: a company news item, an announcement or a research report
// of the company-data lists, a market news item, the article of a chat message. Every source names
// its keys in its own way; StockNewsParser reads them all.
//
// A text field whose keys were all absent from the object is null (isNull()), not merely empty:
// the screens tell "the server sent no title" from "the server sent an empty title".
struct StockNews {
    enum Kind : int { KindNews = 0, KindPlacard = 1, KindReport = 2 };

    qint64 newsId = 0;
    QString title;      // headline
    QString company;    // the medium that published it
    QString details;    // the address of the article's page, or the article text, by source
    QString date;       // publication time, shown as sent
    QString fullcode;   // full code of the stock
    QString stockname;  // name of the stock
    QString agency;     // issuing institution of a research report
    QString reportType; // kind of research report
    QString researcher; // author of a research report
    int f10TypeNumber = 0; // Kind
    QString brief;      // summary
};

Q_DECLARE_METATYPE(StockNews)
Q_DECLARE_METATYPE(QList<StockNews>)
