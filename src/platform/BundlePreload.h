#pragma once

namespace platform {

// Waits until every picture Bundle::preload() started is decoded: the decoding thread uses the
// image plugins, which must outlive it, so the program calls this before its application object
// goes, however main() ends.
void waitForBundlePreloads();

} // namespace platform
