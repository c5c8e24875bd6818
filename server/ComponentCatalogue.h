#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class AccountStore;
class StandinServer;

// The stand-in's component server: the catalogue of components (newspapers, talk shows, the
// arena, PK contests, news, the calendar, rumours, the investor game) and each account's own list
// of added components ("components" servlet: "viewMy", "viewMarket", "viewDetail",
// "addMyComponents", "deleteMyComponents", "sortMyComponents", "getDesignImage").
//
// An account's list is a stable choice from the catalogue made from its user id, so the same user
// always starts with the same components in the same order, with sortNum values of one and two
// digits; from then on the stand-in keeps each account's list, so adds, deletes and sorts last,
// and so do the install counts ("dcount") they change: in the file named at install, across a
// restart, or without one while it runs. The system components are in every list and cannot be
// deleted.
// A request without a signed-in session is refused ({"success":false}); one naming another user's
// id is refused by the account store before it gets here.
//
// Logos are small pictures the stand-in draws itself and serves at "components/logo.do?id=N"
// (PNG; 404 for an unknown id), like the detail pictures ("components/picture.do?id=N&page=K")
// and the design pictures ("components/design.do?page=K"); the newspaper component's logo is also at
// the server's fixed picture address "image/components/paper1_logo.png".
class ComponentCatalogue {
public:
    struct Component {
        int componentId = 0;
        QString componentName;
        QString pview;
        QString introduction;
        QString versionDatetime;
    };

    static const QList<Component> &catalogue();
    // The watch list, the rankings and the plates (ids 2, 11, 13): in every list, never deleted.
    static bool isSystemComponent(int componentId);

    // The "cList" of an account: logo URLs point at `logoBase` ("http://127.0.0.1:port/qmx/").
    static QVariantList componentsOf(const QString &userId, const QString &logoBase);
    // The PNG logo of a catalogue component; nothing for an unknown id.
    static std::optional<QByteArray> logo(int componentId);
};

// Serves the catalogue on `server` (the accounts come from the server's attached store); the
// accounts' lists are kept in `filePath` (none: in memory only).
void installComponentCatalogue(StandinServer &server, const QString &filePath = QString());
