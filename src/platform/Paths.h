#pragma once

#include <QString>

namespace platform {

// The phone's folders, mapped to the desktop's standard places.
// Documents: <AppDataLocation>/Documents, created on first use.
QString documentsPath();
// Application data (the place for files of the program itself, such as the keychain fallback).
QString appDataPath();
// Where the bundle's resources live in the Qt resource system: ":/bundle".
QString bundlePath();
// A resource of the bundle by file name (":/bundle/<name>").
QString bundleResource(const QString &name);

} // namespace platform
