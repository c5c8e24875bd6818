#pragma once

// Process-wide state that can be dropped as a whole: shared database connections, the user
// defaults and keychain objects, the signed-in session, in-memory stores. Each singleton that keeps
// such state names, when it is first made, the function that drops it (the next use makes it
// afresh, from the files of the current home folder).
//
// A test program drops everything between two cases (whose home folders differ), so that no case
// reads what an earlier one left behind. Every program drops everything once, as its main() ends
// (DropAtEnd): most of this state lives in function-local statics, which would otherwise be
// destroyed after the application object and after Qt's own globals (Qt SQL's connections among
// them) that their destructors still use.
namespace platform::processstate {

using Reset = void (*)();

// Registers `reset` (once: registering the same function again changes nothing). Thread-safe.
void add(Reset reset);
// Runs every registered function, the latest registered first. They stay registered (a reset of
// state that is not there does nothing).
void resetAll();

// Made in main() right after the application object: goes before it and drops everything then.
class DropAtEnd {
public:
    DropAtEnd() = default;
    ~DropAtEnd() { resetAll(); }
    DropAtEnd(const DropAtEnd &) = delete;
    DropAtEnd &operator=(const DropAtEnd &) = delete;
};

} // namespace platform::processstate
