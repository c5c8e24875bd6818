#pragma once

// The two phones the screens are opened on, and the judge of what a --text-pictures run found out
// of reach (reach.json, app/ReachCheck.h): every key, field, tab and bar a screen shows can be
// brought into sight on either phone, upright and, for a landscape screen, turned.
#include <QSize>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace screentest {

// The phones, upright, as QMX_SCREEN names them: the taller one first, then the smaller one.
inline const QStringList &phoneSizes()
{
    static const QStringList sizes = {QStringLiteral("320x568"), QStringLiteral("320x480")};
    return sizes;
}

// A screen (or a road) opened on one phone.
template <typename What>
struct OnPhone {
    What what;
    QString size; // as QMX_SCREEN names it
};

// Each of `whats` on every phone: all of them on the taller one first.
template <typename What>
std::vector<OnPhone<What>> onEveryPhone(const std::vector<What> &whats)
{
    std::vector<OnPhone<What>> cases;
    for (const QString &size : phoneSizes())
        for (const What &what : whats)
            cases.push_back({what, size});
    return cases;
}

// A case's name: the name of what it opens, and on the smaller phone "_at_320x480" after it.
inline std::string onPhoneName(const std::string &name, const QString &size)
{
    return size == phoneSizes().first() ? name : name + "_at_" + size.toStdString();
}

struct ReachReport {
    QSize window;       // the window's size when the screen was taken (turned for a landscape one)
    QStringList faults; // one line per control out of reach
    int allowed = 0;    // out of reach by the few points ScreenReach.cpp allows the control
    QString error;      // reach.json could not be read
};

// Reads reach.json in `folder`, written for `screen`.
ReachReport readReach(const QString &folder, const QString &screen);

// Fails the running case unless the --text-pictures run of `screen` whose files lie in `folder` was
// taken in a window of the phone `size` (upright or turned) and found every control in reach.
void expectEveryControlInReach(const QString &screen, const QString &folder, const QString &size);

} // namespace screentest
