#pragma once

// Reads the rumour replies: the lists ("gvList" elements, unread), a detail's head ("topInfo",
// read) and its comments ("gList" elements, with their display markup). It never fails: missing
// keys give "", 0 and false; numbers and flags may come as texts ("12", "1", "true"); a missing
// list, or one that is no list, gives an empty list and elements that are no objects are skipped.
#include "news/GrapevineComponent.h"

#include "core/QMXBaseParserJson.h"

#include <QList>
#include <QVariant>

class GrapevineJsonParser : public QMXBaseParserJson {
public:
    QList<GrapevineComponent> parseGrapevineList(const QVariant &reply) const;
    GrapevineComponent parseGrapevineDetailInfo(const QVariant &reply) const;
    QList<GrapevineComponent> parseGrapevineDetailComment(const QVariant &reply) const;
};
