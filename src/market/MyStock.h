#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

#include <optional>

// One entry of the user's watch list as the server keeps it.
struct MyStock {
    QString fullcode;
    qint64 mystockid = 0; // the entry's id on the server
    qint64 stockid = 0;   // the stock's id on the server
    QString stockname;
    QString stockpy;      // pinyin initials of the name
    QString stockreals;   // the short-quote key: "s_" + full code

    // Nothing unless both texts are non-empty.
    static std::optional<MyStock> createMyStockForFullcode(const QString &fullcode, const QString &stockName);
    // Nothing for an empty code.
    static std::optional<MyStock> createMyStockForFullcode(const QString &fullcode);
};

Q_DECLARE_METATYPE(MyStock)
Q_DECLARE_METATYPE(QList<MyStock>)
