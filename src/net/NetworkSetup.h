#pragma once

// Connects the server-access layer to the application core at start-up: the root controller's
// quote socket, the base URLs of the file cache, and the uploads the core starts (the address
// book, the saved stock searches). The signed-in user's ids come from the session (core/Session.h).
namespace networksetup {

void install();

} // namespace networksetup
