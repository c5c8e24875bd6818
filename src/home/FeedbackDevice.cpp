/*
 * Builds the one-line device description that goes with a feedback. currentFacts collects the raw
 * values from Qt and CommonUtil, and description formats them, passing the system version through
 * versionNumber and the machine through marketingName. Because description takes its facts as a
 * parameter, it gives the same text for the same facts on any machine.
 */
#include "home/FeedbackDevice.h"

#include "core/CommonUtil.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSysInfo>

#include <utility>

namespace feedbackdevice {

namespace {

// The first matching row wins.
const std::pair<const char *, const char *> kMarketingNames[] = {
    {"iPhone1,1", "iPhone 2G (A1203)"},
    {"iPhone1,2", "iPhone 3G (A1241/A1324)"},
    {"iPhone2,1", "iPhone 3GS (A1303/A1325)"},
    {"iPhone3,1", "iPhone 4 (A1332)"},
    {"iPhone3,2", "iPhone 4 (A1332)"},
    {"iPhone3,3", "iPhone 4 (A1349)"},
    {"iPhone4,1", "iPhone 4S (A1387/A1431)"},
    {"iPhone5,1", "iPhone 5 (A1428)"},
    {"iPhone5,2", "iPhone 5 (A1429/A1442)"},
    {"iPhone5,3", "iPhone 5c (A1456/A1532)"},
    {"iPhone5,4", "iPhone 5c (A1507/A1516/A1526/A1529)"},
    {"iPhone6,1", "iPhone 5s (A1453/A1533)"},
    {"iPhone6,2", "iPhone 5s (A1457/A1518/A1528/A1530)"},
    {"iPhone7,1", "iPhone 6 Plus (A1522/A1524)"},
    {"iPhone7,2", "iPhone 6 (A1549/A1586)"},
    {"iPod1,1", "iPod Touch 1G (A1213)"},
    {"iPod2,1", "iPod Touch 2G (A1288)"},
    {"iPod3,1", "iPod Touch 3G (A1318)"},
    {"iPod4,1", "iPod Touch 4G (A1367)"},
    {"iPod5,1", "iPod Touch 5G (A1421/A1509)"},
    {"iPad1,1", "iPad 1G (A1219/A1337)"},
    {"iPad2,1", "iPad 2 (A1395)"},
    {"iPad2,2", "iPad 2 (A1396)"},
    {"iPad2,3", "iPad 2 (A1397)"},
    {"iPad2,4", "iPad 2 (A1395+New Chip)"},
    {"iPad2,5", "iPad Mini 1G (A1432)"},
    {"iPad2,6", "iPad Mini 1G (A1454)"},
    {"iPad2,7", "iPad Mini 1G (A1455)"},
    {"iPad3,1", "iPad 3 (A1416)"},
    {"iPad3,2", "iPad 3 (A1403)"},
    {"iPad3,3", "iPad 3 (A1430)"},
    {"iPad3,4", "iPad 4 (A1458)"},
    {"iPad3,5", "iPad 4 (A1459)"},
    {"iPad3,6", "iPad 4 (A1460)"},
    {"iPad4,1", "iPad Air (A1474)"},
    {"iPad4,2", "iPad Air (A1475)"},
    {"iPad4,3", "iPad Air (A1476)"},
    {"iPad4,4", "iPad Mini 2G (A1489)"},
    {"iPad4,5", "iPad Mini 2G (A1490)"},
    {"iPad4,6", "iPad Mini 2G (A1491)"},
    {"i386", "iPhone Simulator"},
    {"x86_64", "iPhone Simulator"},
};

} // namespace

// Compares the whole identifier, case included, so "iPhone3,2" matches its row but "iphone3,2"
// comes back unchanged. On a 64-bit x86 desktop currentFacts supplies "x86_64", which gives
// "iPhone Simulator"; "arm64" has no row and stays "arm64".
QString marketingName(const QString &machine)
{
    for (const auto &[identifier, name] : kMarketingNames) {
        if (machine == QLatin1String(identifier))
            return QString::fromLatin1(name);
    }
    return machine;
}

double versionNumber(const QString &text)
{
    // Anchored at the start, with leading spaces allowed and at most one fraction: "22.04.1" gives
    // 22.04, "12" gives 12, and "v12" gives 0. The expression is static, so it is compiled once.
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d+(?:\\.\\d+)?)"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

QString description(const Facts &facts)
{
    // One arg() call with all six values fills the places in a single pass, so a value that itself
    // contains "%1" is not replaced again. Version "12" becomes "12.00", and an empty network type
    // leaves two commas side by side.
    return QStringLiteral("【iOS:%1,%2,%3,%4,%5,version:%6】")
        .arg(QString::asprintf("%.2f", versionNumber(facts.systemVersion)), facts.systemName, facts.model,
             marketingName(facts.machine), facts.networkType, facts.appVersion);
}

Facts currentFacts()
{
    Facts f;
    f.systemVersion = QSysInfo::productVersion();
    f.systemName = QSysInfo::productType();
    f.model = QSysInfo::kernelType();
    f.machine = QSysInfo::currentCpuArchitecture();
    f.networkType = CommonUtil::getNetWorkType();
    f.appVersion = QCoreApplication::applicationVersion();
    return f;
}

} // namespace feedbackdevice
