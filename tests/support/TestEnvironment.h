#pragma once

#include <QString>

namespace qmxtest {

// The temporary home folder of this test process (HOME and the XDG folders point inside it).
QString homePath();

} // namespace qmxtest
