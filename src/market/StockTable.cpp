/*
 * Builds the SQL that searches the stock table and sorts loaded entries into numbered types.
 * Search texts, patterns and counts are bound, while table and column names go straight into the
 * statement. Question marks and values match by position, so each piece of SQL must be added in
 * step with its values. The two list queries write their own condition first, then the shared ones
 * from appendConditions, then the order and limit.
 */
#include "market/StockTable.h"

namespace {

// Belongs after each pattern made by escapeLike: it declares the backslash that function inserts
// as the escape character.
const QString kEscape = QStringLiteral(" escape '\\'");

void append(SqlStatement &to, const SqlStatement &part)
{
    to.sql += part.sql;
    to.values += part.values;
}

// The conditions every list of entries shares: belong, exclude, shortcut codes and plates.
void appendConditions(SqlStatement &s, const KeyboardSearchOptions &options)
{
    append(s, StockTable::queryConditionLimit(options.belong, true));
    append(s, StockTable::queryConditionLimit(options.exclude, false));
    if (!options.isQuick) {
        // A row whose type is null is dropped here as well, because in SQL a comparison with null
        // is not true.
        s.sql += QStringLiteral(" and type not like ?");
        s.values << QStringLiteral("kj");
    }
    if (!options.isPlate) {
        s.sql += QStringLiteral(" and type not like ?");
        s.values << QStringLiteral("bk");
    }
}

} // namespace

QString StockTable::fieldName(int kind)
{
    switch (kind) {
    case FieldDM: return QStringLiteral("dm");
    case FieldJC: return QStringLiteral("jc");
    case FieldPY: return QStringLiteral("py");
    default: return QString();
    }
}

QString StockTable::escapeLike(const QString &text, bool anyOneChar)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // With anyOneChar a typed question mark becomes the wildcard for one character: "60?"
        // turns into "60_". It is added without a backslash, which would make it a plain
        // underscore.
        if (anyOneChar && c == u'?') {
            out += QLatin1Char('_');
            continue;
        }
        // Makes the special characters of like match themselves: "5%" becomes "5\%". The backslash
        // needs it too, being the escape character.
        if (c == u'\\' || c == u'%' || c == u'_')
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// The field name is placed in the SQL unbound, so it must be a real column name, such as one from
// fieldName.
SqlStatement StockTable::querySql(const QString &text, const QString &field, int level,
                                  const KeyboardSearchOptions &options, bool anyOneChar)
{
    SqlStatement s;
    s.sql = QStringLiteral("select * from ") + TableName + QStringLiteral("  where ");
    const QString t = escapeLike(text, anyOneChar);
    // Levels 0 to 2 do not overlap, so their results can be joined without repeats. For "600",
    // level 0 finds "600" itself, level 1 longer texts that begin with it such as "600519", and
    // level 2 texts with it further in, such as "000600". Level 3 covers levels 0 and 1 together.
    switch (level) {
    case 0:
        s.sql += field + QStringLiteral(" like ?") + kEscape;
        s.values << t;
        break;
    case 1:
        s.sql += field + QStringLiteral(" like ?") + kEscape + QStringLiteral(" and ") + field
            + QStringLiteral(" not like ?") + kEscape;
        s.values << t + QLatin1Char('%') << t;
        break;
    case 2:
        s.sql += field + QStringLiteral(" like ?") + kEscape + QStringLiteral(" and ") + field
            + QStringLiteral(" not like ?") + kEscape;
        s.values << QLatin1Char('%') + t + QLatin1Char('%') << t + QLatin1Char('%');
        break;
    case 3:
        s.sql += field + QStringLiteral(" like ?") + kEscape;
        s.values << t + QLatin1Char('%');
        break;
    default:
        // No match on the field: the conditions alone select.
        s.sql += QStringLiteral("1");
        break;
    }
    appendConditions(s, options);
    s.sql += QStringLiteral(" order by stockId,dm");
    // A negative limit leaves the clause out, while 0 is bound and yields no rows.
    if (options.limit >= 0) {
        s.sql += QStringLiteral(" limit ?");
        s.values << options.limit;
    }
    return s;
}

// Here count alone bounds the list; options.limit is not read.
SqlStatement StockTable::queryHistorySql(const KeyboardSearchOptions &options, qint64 count)
{
    SqlStatement s;
    s.sql = QStringLiteral("select * from ") + TableName + QStringLiteral(" where queryHistory is not null");
    appendConditions(s, options);
    s.sql += QStringLiteral(" order by queryHistory desc limit 0,?");
    s.values << count;
    return s;
}

SqlStatement StockTable::queryConditionLimit(const QStringList &patterns, bool isBelong)
{
    SqlStatement s;
    // An empty list adds no condition; going on would produce " and ()", which is not valid SQL.
    if (patterns.isEmpty())
        return s;
    s.sql = QStringLiteral(" and (");
    for (qsizetype i = 0; i < patterns.size(); ++i) {
        // An entry belongs if it matches one pattern, but is kept by an exclusion only if it
        // misses all of them. "600%" and "sz%" give " and (dm like ? or fdm like ?)" in the first
        // case and " and (dm not like ? and fdm not like ?)" in the second. The patterns are bound
        // unescaped, so their percent signs work as wildcards.
        if (i > 0)
            s.sql += isBelong ? QStringLiteral(" or ") : QStringLiteral(" and ");
        s.sql += isOnlyNumber(patterns.at(i)) ? QStringLiteral("dm") : QStringLiteral("fdm");
        s.sql += isBelong ? QStringLiteral(" like ?") : QStringLiteral(" not like ?");
        s.values << patterns.at(i);
    }
    s.sql += QLatin1Char(')');
    return s;
}

QString StockTable::queryTime()
{
    return QStringLiteral("select * from  ") + TableName + QStringLiteral(" order by time desc limit 1");
}

SqlStatement StockTable::queryFdm(const QString &fullcode)
{
    // If several rows share the full code, the order decides which one is returned.
    return {QStringLiteral("select * from ") + TableName + QStringLiteral(" where fdm = ? order by stockPlateId,dm limit 1"),
            {fullcode}};
}

bool StockTable::isOnlyNumber(const QString &text)
{
    // Once everything but ASCII letters and digits is gone, only digits may be left: the text has
    // no ASCII letter.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z'))
            return false;
    }
    // Empty text ends here too, as does a pattern such as "60%".
    return true;
}

const QStringList &StockTable::indexCodes()
{
    // The position matters: getType adds 2 to it, so a new order would change the types it
    // returns.
    static const QStringList codes = {QStringLiteral("sh000001"), QStringLiteral("sz399001"),
                                      QStringLiteral("sz399005"), QStringLiteral("sz399006")};
    return codes;
}

int StockTable::getType(const StockInformation *info)
{
    if (!info || info->type.isEmpty())
        return -1;
    if (info->type == QLatin1String("kj"))
        return 0;
    if (info->type == QLatin1String("bk"))
        return 1;
    const qsizetype index = indexCodes().indexOf(info->fdm);
    // "sz399001" is at index 1 and gives 3; a code that is not in the list gives 6.
    return index >= 0 ? int(index) + 2 : 6;
}

int StockTable::getKJType(const StockInformation *info)
{
    if (!info || info->type.isEmpty())
        return -1;
    // The result is the code read as a decimal number, so "03" gives 3 and "60" gives 60; any
    // other dm gives -1.
    static const char *const codes[] = {"03", "04", "06", "60", "61", "62", "63", "64", "80", "81", "83", "88"};
    for (const char *code : codes) {
        if (info->dm == QLatin1String(code))
            return QByteArray(code).toInt();
    }
    return -1;
}
