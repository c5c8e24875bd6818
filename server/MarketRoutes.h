#pragma once

#include "SimulatedMarket.h"

#include <memory>

class QCommandLineParser;
class StandinServer;

// Puts the simulated market behind a stand-in: every operation the market serves is answered by
// it over HTTP (on every base path, as the real quote and stock-list servers share the bare base
// "/") and over the quote socket. Canned replies a test sets on the server still come first. The
// server keeps the market alive.
void installSimulatedMarket(StandinServer &server, std::shared_ptr<SimulatedMarket> market);

// The market's command-line options: --market-open keeps the market open around the clock,
// --market-seed N picks another walk.
void addMarketOptions(QCommandLineParser &parser);
// The options asked for on the command line, on top of those from the environment. A value that
// is not valid leaves its option as it was and is described in `error`.
SimulatedMarket::Options marketOptions(const QCommandLineParser &parser, QString *error = nullptr);
