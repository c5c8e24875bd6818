#pragma once

namespace voice {

// Installs what the lower libraries need of the voice library: the AMR to WAV converter of the
// toolkit's voice downloads. Called once at start-up.
void installServices();

} // namespace voice
