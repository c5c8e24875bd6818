/*
 * Cancels an object's outstanding requests as it is destroyed.
 */
#include "core/QMXBaseObj.h"

QMXBaseObj::QMXBaseObj(QObject *parent) : QObject(parent) {}

QMXBaseObj::~QMXBaseObj()
{
    removeAllQMXHttpRequest();
}
