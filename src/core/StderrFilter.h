#pragma once

#include <cstddef>
#include <functional>

#include <sys/types.h>

// The standard-error filter: writes that begin with "AssertMacros:" (noise some system libraries
// print) are swallowed; everything else goes to the previous writer unchanged.
namespace stderrfilter {

using Writer = std::function<ssize_t(const char *buf, size_t size)>;

// Filters one write. A swallowed write reports its full length so that the caller does not retry.
ssize_t pyStderrWrite(const Writer &previous, const char *buf, size_t size);

// Replaces the process's stderr stream by a filtered one writing to the original descriptor.
// Answers false when the platform cannot do it (stderr is then left as it was).
bool install();

} // namespace stderrfilter
