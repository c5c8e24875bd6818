#pragma once

// The states one tap inside a screen that a --text-states run walked (app/ScreenStates.h), each held
// to the measures of the screen itself: every text reads against what it is painted on, and fits
// its box; a page of a paged view also has its controls in reach. A failure names the key that led
// to the state, or the page.
#include "ScreenContrast.h"
#include "ScreenReach.h"
#include "ScreenTextFit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace screentest {

// Each state's folder and the name of the key that led there, in the order the keys were pressed.
inline std::vector<std::pair<QString, QString>> walkedStates(const QString &folder)
{
    std::vector<std::pair<QString, QString>> states;
    for (int n = 1;; ++n) {
        const QString state = QDir(folder).filePath(QStringLiteral("state-%1").arg(n));
        if (!QFileInfo(state).isDir())
            break;
        QFile pressed(QDir(state).filePath(QStringLiteral("pressed.txt")));
        const QString key = pressed.open(QIODevice::ReadOnly) ? QString::fromUtf8(pressed.readAll()) : QString();
        states.emplace_back(state, key);
    }
    return states;
}

// Fails the running case for each text of a walked state of `screen` (its run's folder) that does
// not read or does not fit.
inline void expectEveryStateReads(const QString &screen, const QString &folder)
{
    for (const auto &[state, key] : walkedStates(folder)) {
        const std::string name = screen.toStdString() + " after a tap on \"" + key.toStdString() + "\"";
        const ContrastReport contrast = measureScreenTexts(screen, state);
        ASSERT_TRUE(contrast.error.isEmpty()) << name << ": " << contrast.error.toStdString();
        std::cout << "[ contrast ] " << name << ": " << contrast.summary.toStdString() << std::endl;
        EXPECT_TRUE(contrast.faults.isEmpty()) << name << ": " << contrast.faults.size()
                                               << " text(s) below or not drawn, least " << kLeastContrast << ":1\n"
                                               << contrast.faults.join(QLatin1Char('\n')).toStdString();
        const qmxtest::TextFitReport fit = measureScreenTextFit(screen, state);
        ASSERT_TRUE(fit.error.isEmpty()) << name << ": " << fit.error.toStdString();
        EXPECT_TRUE(fit.faults.isEmpty()) << name << ": " << fit.faults.size() << " text(s) cut at their box\n"
                                          << fit.faults.join(QLatin1Char('\n')).toStdString();
        // A page of a paged view is judged for reach as the screen is. A control of which nothing
        // is in the window waits there for its page, as on the taller phone.
        if (QFileInfo::exists(QDir(state).filePath(QStringLiteral("reach.json")))) {
            KeptOut pageKeptOut;
            const ReachReport reach = readReach(state, screen, phoneSizes().constFirst(), &pageKeptOut);
            ASSERT_TRUE(reach.error.isEmpty()) << name << ": " << reach.error.toStdString();
            EXPECT_TRUE(reach.faults.isEmpty()) << name << ": " << reach.faults.size() << " control(s) out of reach\n"
                                                << reach.faults.join(QLatin1Char('\n')).toStdString();
        }
    }
}

// What the walk saw wrong with what a key of `screen` opened over it (a menu, a panel, a keyboard or
// pad), open or closed again (app/OpenedOver.h), a line each in its run's folder.
inline QStringList openedFaults(const QString &folder)
{
    QFile file(QDir(folder).filePath(QStringLiteral("opened.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Fails the running case for each of them.
inline void expectWhatOpensCloses(const QString &screen, const QString &folder)
{
    const QStringList faults = openedFaults(folder);
    EXPECT_TRUE(faults.isEmpty()) << screen.toStdString() << ": " << faults.size()
                                  << " fault(s) of what its keys open over it:\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace screentest
