#pragma once

// Registers the bundled databases (":/bundle/qmxDb.sqlite3", ":/bundle/keyboard.sqlite3",
// ":/bundle/DatabaseVersion.plist") and the stock list the stock database was filled from
// (":/bundle/stocks.csv"), the face table (":/bundle/QMXNewFace.plist") and the face pictures
// (":/bundle/faces/QMXFace_<code>@2x.png"), and the pictures kept in data/pictures/ (":/bundle/images/").
// Resources in a static library are not registered by themselves; call
// this once at start, before anything reads the bundle. Calling it again does nothing.
void qmxInitBundleData();
