#pragma once

#include <QStringList>

class QProcessEnvironment;

// The settings this start of the program will not use, found before anything reads them: one
// line each, naming the setting and why. With --standin every server is inside the program, so
// the server addresses of the settings file and of the environment go unused; without it the
// simulated market's variables do. Values the simulated market cannot read are named too.
// (The servers' settings themselves are checked where they are read, BaseUrls, and the window
// size where it is, ui::Window.)
QStringList ignoredSettings(const QProcessEnvironment &env, const QString &serversIniPath, bool standin);
