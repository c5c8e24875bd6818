#pragma once

#include <QMetaType>
#include <QString>

// An announcement shown on the home screen; placardTime is its key in the placard table.
class QMXPlacard
{
    Q_GADGET
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(QString placardTime MEMBER placardTime)
    Q_PROPERTY(QString title MEMBER title)

public:
    QString content;
    QString placardTime;
    QString title;
};

Q_DECLARE_METATYPE(QMXPlacard)
