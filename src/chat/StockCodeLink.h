#pragma once

#include <QString>

class QMXBaseViewController;

// A stock code tapped in a chat message or a notice: one of the four main indexes opens the index
// screen at its page, any other code the stock screen. Case does not matter; an empty code opens
// nothing.
namespace stockcodelink {

void open(QMXBaseViewController *from, const QString &fullcode);

} // namespace stockcodelink
