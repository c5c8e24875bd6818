#pragma once

// The rumours' marks in the main database. `Grapevine` keeps the rumours last listed with their
// read marks (one row per gvId, no user column: the marks are shared by the accounts of the
// phone); `GrapevineHadClick` keeps one row per vote cast from a list, per user. Every value is
// bound, so an id or a text holding quotes or SQL reads back as it was and matches only itself.
// A batch is written in one transaction: a failed insert rolls the whole batch back, so no rumour
// loses the mark it had. The user is the session's at each call.
#include "news/GrapevineComponent.h"

#include <QList>

class GrapevineSQLModel {
public:
    // Restores each rumour's stored read mark, then writes the whole list back.
    static void updateAllGrapevine(QList<GrapevineComponent> &list);
    // Replaces the stored row of each rumour; false (and nothing written) when one insert fails.
    static bool insertAllGrapevine(const QList<GrapevineComponent> &list);
    static void updateGrapevineByItem(const GrapevineComponent &item);
    static bool deleteGrapevineByGVID(const QString &gvId);
    static bool deleteAllGrapevine();
    static bool insertGrapevineHadClickItem(const GrapevineComponent &item);
    // Whether the signed-in user voted on the rumour from a list.
    static bool selectGrapevineHadClickRecord(const QString &gvId);
};
