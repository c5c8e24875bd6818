#pragma once

// A home folder of the run's own: everything the program writes (the file cache, converted voices,
// settings) goes there instead of the user's home. The first call points HOME and XDG_DATA_HOME at
// it; the folder goes when the program ends.
#include <QTemporaryDir>
#include <QtGlobal>

namespace benchsupport {

inline QTemporaryDir &temporaryHome()
{
    static QTemporaryDir dir;
    static const bool set = [] {
        qputenv("XDG_DATA_HOME", dir.path().toUtf8());
        qputenv("HOME", dir.path().toUtf8());
        return true;
    }();
    Q_UNUSED(set);
    return dir;
}

} // namespace benchsupport
