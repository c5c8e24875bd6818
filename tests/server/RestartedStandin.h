#pragma once

// The program's stand-in started on a data folder, stopped, and started again on the same folder
// on another port, for the tests of what a restart keeps.
#include "ProgramStandin.h"
#include "PushStandin.h"
#include "StandinServer.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class QColor;
class QTcpServer;

namespace standintest {

// One run of the program's stand-in on `folder`, on free ports, with a push line as qmx-standin
// has, and without the friends' feed that lives on its own (a test's records stay the newest) unless
// `livingFeed` asks for it; its market's clock reads `now` when one is given.
struct RestartedStandinRun {
    explicit RestartedStandinRun(const QString &folder, const QDateTime &now = QDateTime(), bool livingFeed = false);
    // The same with a market clock that reads whatever `clock` says when asked (a test moves it),
    // the market keeping its hours.
    RestartedStandinRun(const QString &folder, std::function<QDateTime()> clock);

    StandinServer server;
    std::shared_ptr<PushStandin> push;
    ProgramStandin filled;
    bool started = false;

private:
    void start(ProgramStandinOptions &options);
};

// Keeps the first run's port taken while the stand-in starts again, so that the restart lands on
// another one. Another program of the suite, asking for any free port, may have been handed it the
// moment the first run let it go: it is taken then all the same.
::testing::AssertionResult keepTaken(QTcpServer &blocker, quint16 port);

using Fields = QList<QPair<QString, QString>>;

// One request of `userId` (in `session`, else with a session of its own; nobody's when empty) to
// `path` with `fields`, over HTTP on the run's port; the answer's JSON. The fields come first, so
// that on the bare base "/" the first of them names the operation.
QVariantMap ask(RestartedStandinRun &run, const QString &userId, const char *path, const Fields &fields,
                const QString &session = QString());

// Whether an operation's name says it only reads ("get...", "find...", "...List" ...).
bool isReading(const QString &operation);

// The `key` of the first record of the answer's list `list` ("" when there is none).
QString firstOf(const QVariantMap &answer, const char *list, const char *key);

// A small JPEG picture of one colour.
QByteArray jpegOf(const QColor &colour);

// The demo account (login "13800138000") and one of its demo friends.
inline const QString Demo = QStringLiteral("10001");
inline const QString DemoFriend = QStringLiteral("10003");

} // namespace standintest
