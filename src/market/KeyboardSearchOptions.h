#pragma once

#include <QStringList>
#include <QtGlobal>

// What one search of the stock database may return. Every search and lookup takes its options as
// an argument, so one caller's mode, limit or flags never leak into another caller's search.
//
// belong / exclude hold LIKE patterns: a row must match one of the belong patterns and none of the
// exclude patterns. A pattern made only of digits (once everything but letters and digits is
// removed: "600%", "399001") is matched against dm, any other ("sh000001") against fdm.
struct KeyboardSearchOptions {
    // The most rows a search returns (20 on the keyboard and the input bar); negative: no limit.
    qint64 limit = 20;
    bool isQuick = false; // shortcut codes ("kj") included
    bool isPlate = false; // plates ("bk") included
    QStringList belong;
    QStringList exclude;

    // The match modes of the stock keyboard:
    //   0  A and B shares and the three Shenzhen indexes
    //   1  A and B shares (the Shanghai composite falls in too: its dm 000001 matches "000%")
    //   2  A and B shares without the Shanghai composite
    //   3  everything, without plates and shortcut codes
    //   4  everything with plates
    //   5  everything with plates and shortcut codes
    // Modes 0 to 2 leave isQuick and isPlate as they are; a mode above 5 only empties the conditions.
    KeyboardSearchOptions &applyMatchMode(int mode)
    {
        belong.clear();
        exclude.clear();
        switch (mode) {
        case 0:
            belong = shareBelong() + QStringList{QStringLiteral("399001"), QStringLiteral("399005"), QStringLiteral("399006")};
            break;
        case 1:
            belong = shareBelong();
            break;
        case 2:
            belong = shareBelong();
            exclude = {QStringLiteral("sh000001")};
            break;
        case 3:
            isQuick = false;
            isPlate = false;
            break;
        case 4:
            isQuick = false;
            isPlate = true;
            break;
        case 5:
            isQuick = true;
            isPlate = true;
            break;
        default:
            break;
        }
        return *this;
    }

    static KeyboardSearchOptions forMatchMode(int mode, qint64 limit = 20)
    {
        KeyboardSearchOptions options;
        options.limit = limit;
        options.applyMatchMode(mode);
        return options;
    }

    // The code prefixes of the A and B shares.
    static QStringList shareBelong()
    {
        return {QStringLiteral("200%"), QStringLiteral("001%"), QStringLiteral("900%"),
                QStringLiteral("000%"), QStringLiteral("002%"), QStringLiteral("300%"),
                QStringLiteral("600%"), QStringLiteral("601%"), QStringLiteral("603%")};
    }
};
