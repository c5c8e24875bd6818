#pragma once

#include <QString>

// The environment every test and fuzz program runs in, set up before its application object
// exists: HOME and the XDG folders in a fresh temporary folder (so that no run reads or writes a
// real user's files), Qt's offscreen platform, and no session bus (the keychain and the other
// desktop services take their fallbacks).
namespace qmxtest {

// Creates the temporary home "<temp>/<prefix>-XXXXXX" and points the environment at it. Once per
// process; a second call changes nothing.
void prepareEnvironment(const QString &prefix);
// Removes the temporary home (at the end of the process).
void releaseEnvironment();

// A home of its own for one test case: a fresh folder inside the process's home, where HOME and the
// XDG folders point until endCase() removes it and points them back.
void beginCase();
void endCase();

// The temporary home folder of the running case, or of this process outside a case (HOME and the
// XDG folders point inside it).
QString homePath();

} // namespace qmxtest
