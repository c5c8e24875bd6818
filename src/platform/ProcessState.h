#pragma once

// Process-wide state that can be dropped as a whole: shared database connections, the user
// defaults and keychain objects, the signed-in session, in-memory stores. Each singleton that keeps
// such state names, when it is first made, the function that drops it (the next use makes it
// afresh, from the files of the current home folder).
//
// The program itself never drops anything; a test program drops everything between two cases
// (whose home folders differ), so that no case reads what an earlier one left behind.
namespace platform::processstate {

using Reset = void (*)();

// Registers `reset` (once: registering the same function again changes nothing). Thread-safe.
void add(Reset reset);
// Runs every registered function, the latest registered first. They stay registered (a reset of
// state that is not there does nothing).
void resetAll();

} // namespace platform::processstate
