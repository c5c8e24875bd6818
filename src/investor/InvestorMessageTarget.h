#pragma once

#include <QString>

#include <optional>

class QMXBaseViewController;

// A game screen opened as the target of a server message or a feed item: the parameter cache then
// holds the message's parameters, a JSON text, under model and key "msg_params". take() reads them
// and removes the whole model, whether or not the text parses, so that the next screen opened by
// name does not take them for its own.
struct InvestorMessageTarget {
    QString name;
    QString userId; // the decimal text of a number, or the text as sent

    // Nothing when the cache holds no message parameters; the empty target when they are not an
    // object.
    static std::optional<InvestorMessageTarget> take(QMXBaseViewController *screen);
};
