#pragma once

// Where the start screen sends the user, as plain functions of what the stored login holds, so
// that every case can be checked without screens or a database.
//
// The stored first-login marker is read raw from its column: 0 = the first-login steps are done,
// 1 = they are still to do; any other value (no writer stores one) counts as neither.
#include <QString>

// User defaults: "done" (any non-empty value) once the introduction pages were finished.
inline const QString FriendImpressionFlag = QStringLiteral("FriendImpressionFlag");

namespace welcome {

inline const QString LoginIndexScreen = QStringLiteral("LoginIndexController");
inline const QString AddMyStockScreen = QStringLiteral("RAAddMyStock");
inline const QString HomeScreen = QStringLiteral("HomeViewController");
inline const QString IntroductionScreen = QStringLiteral("QMXIntroductionController");

// What the stored login holds, as far as routing cares.
struct RouteInput {
    bool hasUser = false;   // a row with a non-empty user id
    qint64 rawMarker = 0;   // the first-login column as stored
    QString account;        // the stored account
    bool hasSecret = false; // a non-empty stored secret
};

struct Route {
    QString screen;      // the class name of the screen to open; empty: stay
    bool login = false;  // send the login request for the stored account in the background
};

// The first appearance of the start screen: with a finished account on file, the background login
// and the home screen (the introduction pages until they were once finished); an account whose
// first-login steps are to do goes to the first watch-list step; anything else to the login
// index page.
Route startRoute(const RouteInput &stored, const QString &friendImpressionFlag);

// A late reply that signed the stored account in (or left a third-party account unknown): nothing
// when the stored login is still a finished, complete one; otherwise where it now leads.
QString signedInLateRoute(const RouteInput &stored);

// A late reply saying the first-login steps are still to do: the first watch-list step when the
// stored row says so too, else nothing.
QString firstLoginLateRoute(const RouteInput &stored);

} // namespace welcome
