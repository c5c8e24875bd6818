#pragma once

// The states one tap inside a screen that a --text-states run walked (app/ScreenStates.h), each held
// to the measures of the screen itself: every text reads against what it is painted on, and fits
// its box. A failure names the key that led to the state.
#include "ScreenContrast.h"
#include "ScreenTextFit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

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
    }
}

} // namespace screentest
