/*
 * Reads what is handed to the newspaper screens: ids of several types are brought to one decimal
 * text, and the article's keys are taken out of the cache, so that a later opening does not find
 * old ones.
 */
#include "paper/PaperParams.h"

#include "core/QMXCache.h"

#include <cmath>

namespace paperparams {

QString paperIdOf(const QVariant &value)
{
    const int type = value.typeId();
    if (type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::ULongLong) {
        const double d = value.toDouble();
        // A fraction differs from its floor, and so does NaN: 12.0 gives "12", while 12.5 and -3
        // give "".
        return d == std::floor(d) && d >= 0 ? QString::number(qint64(d)) : QString();
    }
    if (type != QMetaType::QString)
        return QString();
    const QString text = value.toString().trimmed();
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    // Printing the parsed number evens out spellings, so " 007 " gives "7"; "12a" fails to parse
    // and gives "".
    return ok && id >= 0 ? QString::number(id) : QString();
}

void takeArticleKeys(const ArticleKeys &into)
{
    QMXCache &cache = QMXCache::shareQMXCache();
    const auto take = [&cache](const QString &key, QString *field) {
        const QVariant value = cache.getValueFromModelDictionary(NewspaperDict, key);
        if (!value.isValid())
            return;
        *field = value.toString();
        cache.removeParamFromModelDictionary(NewspaperDict, key);
    };
    take(QStringLiteral("paperRelArticleId"), into.paperRelArticleId);
    take(QStringLiteral("paperId"), into.paperId);
    take(QStringLiteral("articleId"), into.articleId);
    take(QStringLiteral("articleTitle"), into.articleTitle);
}

} // namespace paperparams
