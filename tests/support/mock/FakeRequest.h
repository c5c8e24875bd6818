#pragma once

// A request as its owner sees it: it counts its cancellations and, like the real one, calls
// nobody back once cancelled.
#include "core/QMXRequestOwner.h"

namespace qmxtest {

class FakeRequest : public QMXRecordedRequest {
public:
    int cancels = 0;
    int callbacks = 0;
    void clearCallbackAndCancel() override { ++cancels; }
    void deliver()
    {
        if (!cancels)
            ++callbacks;
    }
};

} // namespace qmxtest
