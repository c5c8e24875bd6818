#pragma once

// Whether every label and button text a screen showed fits its box (support/TextFit.h), with the
// texts the screens cut on purpose left out (TextFitTest.cpp lists them and why).
#include "support/TextFit.h"

#include <QString>

namespace screentest {

qmxtest::TextFitReport measureScreenTextFit(const QString &screen, const QString &folder);

// Fails the running case, naming each text that does not fit, for the --text-pictures run of
// `screen` whose list lies in `folder`; `said` is what the program wrote on standard error.
void expectTextsFit(const QString &screen, const QString &folder, const QString &said);

} // namespace screentest
