#include "paper/PaperParams.h"

#include <cmath>

namespace paperparams {

QString paperIdOf(const QVariant &value)
{
    const int type = value.typeId();
    if (type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::ULongLong) {
        const double d = value.toDouble();
        return d == std::floor(d) && d >= 0 ? QString::number(qint64(d)) : QString();
    }
    if (type != QMetaType::QString)
        return QString();
    const QString text = value.toString().trimmed();
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    return ok && id >= 0 ? QString::number(id) : QString();
}

} // namespace paperparams
