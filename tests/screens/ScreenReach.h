#pragma once

// The two phones the screens are opened on, and the judge of what a --text-pictures run found out
// of reach (reach.json, app/ReachCheck.h): every key, field, tab and bar a screen shows can be
// brought into sight on either phone, upright and, for a landscape screen, turned.
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>


namespace screentest {

// The phones, upright, as QMX_SCREEN names them: the taller one the screens are laid out for
// first, then the smaller one.
inline const QStringList &phoneSizes()
{
    static const QStringList sizes = {QStringLiteral("320x568"), QStringLiteral("320x480")};
    return sizes;
}

// The paths (app/ReachCheck.h) of the controls a screen keeps wholly out of the taller phone's
// window, a panel it slides in when asked: out of the smaller one's too, they are no fault there.
using KeptOut = QSet<QString>;

struct ReachReport {
    QSize window;       // the window's size when the screen was taken (turned for a landscape one)
    QStringList faults; // one line per control out of reach
    int allowed = 0;    // out of reach by the few points ScreenReach.cpp allows the control
    QString error;      // reach.json could not be read
};

// Reads reach.json in `folder`, written for `screen` on the phone `size`. On the taller phone a
// control wholly outside the window is kept out on purpose: its path goes into `keptOut`. On the
// smaller one such a control is a fault unless `keptOut` holds it: the taller phone shows it.
ReachReport readReach(const QString &folder, const QString &screen, const QString &size, KeptOut *keptOut);

// Fails the running case unless the --text-pictures run of `screen` whose files lie in `folder` was
// taken in a window of the phone `size` (upright or turned) and found every control in reach. Run
// on the taller phone first, with the same `keptOut` for both.
void expectEveryControlInReach(const QString &screen, const QString &folder, const QString &size, KeptOut *keptOut);

} // namespace screentest
