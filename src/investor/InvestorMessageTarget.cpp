/*
 * Takes a message's parameters out of the cache once and decodes its name and user id, so a second
 * call finds nothing until new parameters are stored.
 */
#include "investor/InvestorMessageTarget.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXBaseViewController.h"

namespace {
const QString kMsgParams = QStringLiteral("msg_params");
}

std::optional<InvestorMessageTarget> InvestorMessageTarget::take(QMXBaseViewController *screen)
{
    const QVariant params = screen->getValueFromModelDictionary(kMsgParams, kMsgParams);
    if (!params.isValid())
        return std::nullopt;
    // Removed before decoding, so no outcome of the parsing can leave the parameters behind.
    screen->removeModelDictionaryFromParamDictionary(kMsgParams);
    InvestorMessageTarget target;
    const QVariant decoded = CommonUtil::jsonValue(QMXBaseParserJson::stringValue(params));
    // JSON that is an array, a plain value or unreadable skips this block and leaves both fields
    // empty.
    if (decoded.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = decoded.toMap();
        target.name = QMXBaseParserJson::stringParser(map, QStringLiteral("name"));
        target.userId = QMXBaseParserJson::stringParser(map, QStringLiteral("userId"));
    }
    return target;
}
