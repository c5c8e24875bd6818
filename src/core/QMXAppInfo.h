#pragma once

#include <QMetaType>
#include <QString>

// The update information the home screen asks for at start.
class QMXAppInfo
{
    Q_GADGET
    Q_PROPERTY(bool noUpdateCanUse MEMBER noUpdateCanUse)
    Q_PROPERTY(bool isShowFirst MEMBER isShowFirst)
    Q_PROPERTY(bool isNoData MEMBER isNoData)
    Q_PROPERTY(int versionNum MEMBER versionNum)
    Q_PROPERTY(QString bugMsg MEMBER bugMsg)
    Q_PROPERTY(QString downloadUrl MEMBER downloadUrl)
    Q_PROPERTY(QString jailBrokenUrl MEMBER jailBrokenUrl)

public:
    bool noUpdateCanUse = false; // the program may still be used without updating
    bool isShowFirst = false;    // set once the home screen has shown the update alert
    bool isNoData = false;       // the reply held no update information
    int versionNum = 0;
    QString bugMsg;              // the update message, line breaks included
    QString downloadUrl;
    QString jailBrokenUrl;       // the download address for jailbroken phones
};

Q_DECLARE_METATYPE(QMXAppInfo)
