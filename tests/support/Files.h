#pragma once

// Files a test lays out before it runs: written whole, in the test's temporary home or wherever the
// code under test looks for them.
#include "platform/AddressBook.h"
#include "platform/Services.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <memory>

namespace qmxtest {

// Writes `bytes` to `path`, replacing what was there; answers whether all of it was written.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The address book is a vCard file that the user chose: `cards` written to contacts.vcf in the
// temporary home, and the desktop address book installed to read it. Answers the file's path, or
// "" when it could not be written.
inline QString installVCardBook(const QByteArray &cards)
{
    const QString path = QDir(homePath()).filePath(QStringLiteral("contacts.vcf"));
    if (!writeFile(path, cards))
        return QString();
    platform::UserDefaults::standard().setString(platform::DesktopAddressBook::kPathKey, path);
    platform::Services::setAddressBook(std::make_unique<platform::DesktopAddressBook>());
    return path;
}

} // namespace qmxtest
