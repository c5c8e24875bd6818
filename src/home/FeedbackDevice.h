#pragma once

#include <QString>

// The short description of the device, the system and the network that a new feedback carries as
// its "fbType"; the server keeps it, so its format is fixed to the byte:
//   "【iOS:%.2f,%@,%@,%@,%@,version:%@】"
// with the system version as a number with two decimals, the system name, the device model, the
// device's marketing name, the network type ("3G/GPRS", "WIFI" or empty) and the application's
// version. On the desktop the system version is QSysInfo::productVersion read as a number (0.00
// when it is none, "rolling" for instance), the system name QSysInfo::productType, the model
// QSysInfo::kernelType and the machine identifier QSysInfo::currentCpuArchitecture.
namespace feedbackdevice {

struct Facts {
    QString systemVersion; // "12", "22.04", "rolling"
    QString systemName;
    QString model;
    QString machine;       // the machine identifier looked up in the marketing names
    QString networkType;
    QString appVersion;
};

// The marketing name of a machine identifier ("iPhone3,2" -> "iPhone 4 (A1332)"); an unknown
// identifier is its own name.
QString marketingName(const QString &machine);
// The system version as a number: the leading "digits[.digits]" of the text, 0 when it has none.
double versionNumber(const QString &text);
QString description(const Facts &facts);
// The facts of this machine and program.
Facts currentFacts();

} // namespace feedbackdevice
