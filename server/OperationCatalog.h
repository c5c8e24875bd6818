#pragma once

#include <QList>
#include <QString>

class StandinServer;
struct StandinRequest;

// Every operation of the servers' path-form API that the client sends (base path, servlet and the
// "method" it names; an empty method means the servlet alone names the operation), read from the
// client's operation tables. Installed on a stand-in, each answers {"success":true} (the stand-in
// logs every request itself), so that every client operation has a server counterpart until a
// feature gives it data of its own.
struct CatalogEntry {
    QString basePath; // "/qmx/"
    QString servlet;  // "user/friend"
    QString method;   // "getDoFriend", or "" when the caller names it
};

class OperationCatalog {
public:
    static const QList<CatalogEntry> &entries();
    // True when the request names a catalogued operation on its base path.
    static bool knows(const StandinRequest &request);
    // Adds one placeholder per catalogued operation that answers {"success":true}. Any route of a
    // feature for the operation wins over it, on whatever base path the route is registered.
    static void install(StandinServer &server);
};
