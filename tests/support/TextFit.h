#pragma once

// Whether the texts a screen showed fit their boxes, read from the list a --text-pictures run
// wrote (texts.json): for each label and push button the program measured the room its widget
// gives the text and the room the text takes there in the widget's font, as the widget sets it
// (one line, or lines broken at the widget's width when it wraps). A text that takes more is cut at
// its box's edge, a last digit or a last line gone, unless its widget shortens it with "…" itself.
// A text may stand out of its box by a pixel: the last stroke's smoothing lost there leaves every
// letter whole.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace qmxtest {

// How far a text may stand out of its box, in pixels, across and down.
inline constexpr int kTextFitSlack = 1;

// A text a screen cuts on purpose, as its design asks, and why.
struct CutAllowed {
    const char *screen; // class name of the screen, or "" for every screen
    const char *widget; // the widget's object name, or its class name
    const char *reason;
};

struct TextFitReport {
    int measured = 0;
    int elided = 0;  // shortened with "…" by their widget
    int allowed = 0; // cut as the screen's design asks
    QStringList faults; // one line per text that does not fit
    QString summary;
    QString error;
};

// What is wrong with one entry of texts.json, or an empty text when it fits or was not measured.
inline QString textFitFault(const QJsonObject &entry)
{
    const int roomWidth = entry.value(QStringLiteral("roomWidth")).toInt(-1);
    const int roomHeight = entry.value(QStringLiteral("roomHeight")).toInt(-1);
    const int neededWidth = entry.value(QStringLiteral("neededWidth")).toInt(-1);
    const int neededHeight = entry.value(QStringLiteral("neededHeight")).toInt(-1);
    if (roomWidth < 0 || roomHeight < 0 || neededWidth < 0 || neededHeight < 0)
        return {};
    const bool wraps = entry.value(QStringLiteral("wraps")).toBool();
    // A wrapping text is as wide as its box; its lines must all be there. A text on one line is
    // held to its width only: the line's height is the font's line spacing, whose room above and
    // below the Chinese characters holds no stroke, and a box a few points lower cuts none.
    const bool wide = !wraps && neededWidth > roomWidth + kTextFitSlack;
    const bool tall = wraps && neededHeight > roomHeight + kTextFitSlack;
    if (!wide && !tall)
        return {};
    return QStringLiteral("needs %1x%2 in a %3x%4 box%5")
        .arg(neededWidth)
        .arg(neededHeight)
        .arg(roomWidth)
        .arg(roomHeight)
        .arg(wraps ? QStringLiteral(" (wrapped: its last lines cut)") : QStringLiteral(" (cut across)"));
}

inline const CutAllowed *cutAllowedFor(const std::vector<CutAllowed> &allowed, const QString &screen, const QJsonObject &entry)
{
    const QString name = entry.value(QStringLiteral("name")).toString();
    const QString widgetClass = entry.value(QStringLiteral("class")).toString();
    for (const CutAllowed &a : allowed) {
        if ((*a.screen == '\0' || screen == QLatin1String(a.screen))
            && ((!name.isEmpty() && name == QLatin1String(a.widget)) || widgetClass == QLatin1String(a.widget)))
            return &a;
    }
    return nullptr;
}

// Reads texts.json in `folder`, written by a --text-pictures run of `screen`.
inline TextFitReport measureTextFit(const QString &screen, const QString &folder, const std::vector<CutAllowed> &allowed)
{
    TextFitReport report;
    QFile listFile(QDir(folder).filePath(QStringLiteral("texts.json")));
    if (!listFile.open(QIODevice::ReadOnly)) {
        report.error = QStringLiteral("no texts.json from %1").arg(screen);
        return report;
    }
    const QJsonArray list = QJsonDocument::fromJson(listFile.readAll()).array();
    for (const QJsonValue &value : list) {
        const QJsonObject entry = value.toObject();
        if (entry.value(QStringLiteral("roomWidth")).toInt(-1) < 0)
            continue;
        ++report.measured;
        const QString fault = textFitFault(entry);
        if (fault.isEmpty())
            continue;
        if (entry.value(QStringLiteral("elides")).toBool()) {
            ++report.elided;
            continue;
        }
        if (cutAllowedFor(allowed, screen, entry)) {
            ++report.allowed;
            continue;
        }
        const QString name = entry.value(QStringLiteral("name")).toString();
        report.faults << QStringLiteral("  %1 %2%3 \"%4\" at (%5,%6): %7")
                             .arg(entry.value(QStringLiteral("kind")).toString(), entry.value(QStringLiteral("class")).toString(),
                                  name.isEmpty() ? QString() : QStringLiteral(" ") + name,
                                  entry.value(QStringLiteral("text")).toString().left(40))
                             .arg(entry.value(QStringLiteral("x")).toInt())
                             .arg(entry.value(QStringLiteral("y")).toInt())
                             .arg(fault);
    }
    report.summary = QStringLiteral("%1: %2 texts measured, %3 shortened by their widget, %4 cut as designed, %5 do not fit")
                         .arg(screen)
                         .arg(report.measured)
                         .arg(report.elided)
                         .arg(report.allowed)
                         .arg(report.faults.size());
    return report;
}

} // namespace qmxtest
