#pragma once

#include "market/KeyboardSearchOptions.h"
#include "market/StockInformation.h"

#include <QString>
#include <QVariantList>

// One statement of the stock database with the values it binds, in placeholder order.
struct SqlStatement {
    QString sql;
    QVariantList values;
};

// The statements of the stock database and the kind tests of its entries. Every value a statement
// carries is bound; typed text is escaped for LIKE (with "\" as the escape character), so "%", "_"
// and quotes in it match themselves.
class StockTable {
public:
    static inline const QString TableName = QStringLiteral("keyboard");

    enum Field { FieldDM = 0, FieldJC = 1, FieldPY = 2 };
    // "dm", "jc", "py"; empty for any other kind.
    static QString fieldName(int kind);

    // The search of one level on one field:
    //   0  the field equals the text (as LIKE does: ASCII letters in any case)
    //   1  the field begins with the text but is not the text
    //   2  the field contains the text but does not begin with it
    //   3  the field begins with the text
    // then the options' belong and exclude conditions, the exclusion of shortcut codes and plates
    // unless included, "order by stockId,dm" and, for a limit of 0 or more, the limit. An unknown
    // level adds no match on the field. With `anyOneChar` a "?" of the text stands for any one
    // character (the one wildcard a user can type); "%" and "_" stay literal either way.
    static SqlStatement querySql(const QString &text, const QString &field, int level,
                                 const KeyboardSearchOptions &options, bool anyOneChar = false);
    // The picked entries, most recent pick first, at most `count`.
    static SqlStatement queryHistorySql(const KeyboardSearchOptions &options, qint64 count);
    // " and (dm like ? or fdm like ? ...)" for belong, " and (dm not like ? and ...)" for exclude;
    // an empty statement for no patterns.
    static SqlStatement queryConditionLimit(const QStringList &patterns, bool isBelong);
    // The newest row by "time".
    static QString queryTime();
    // The entry of one full code.
    static SqlStatement queryFdm(const QString &fullcode);

    // Whether the text is all digits once everything but ASCII letters and digits is removed (an
    // empty remainder counts as digits).
    static bool isOnlyNumber(const QString &text);
    // The text with the LIKE wildcards and the escape character escaped; with `anyOneChar` each "?"
    // then becomes the pattern's "_".
    static QString escapeLike(const QString &text, bool anyOneChar = false);

    // Kind of an entry: -1 none (null or no type), 0 shortcut code, 1 plate, 2 to 5 the indexes
    // sh000001, sz399001, sz399005, sz399006, 6 any other stock.
    static int getType(const StockInformation *info);
    // The shortcut code of an entry (3, 4, 6, 60 to 64, 80, 81, 83, 88) by its dm; -1 for any
    // other dm, null or no type.
    static int getKJType(const StockInformation *info);

    // The four indexes of the index screens, positions 0 to 3.
    static const QStringList &indexCodes();
};
