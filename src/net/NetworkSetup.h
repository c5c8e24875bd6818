#pragma once

// Connects the server-access layer to the application core at start-up: the root controller's
// quote socket, the session id of the logged-in user in every request, and the base URLs of the
// file cache.
namespace networksetup {

void install();

} // namespace networksetup
