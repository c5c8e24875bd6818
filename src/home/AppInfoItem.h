#pragma once

#include "home/AppInfoPicItem.h"

#include <QList>
#include <QString>

// The details of one component, as the component detail screen shows them: the fields of the
// reply's "components" object and its pictures from "cList".
struct AppInfoItem {
    QString componentLogo;
    QString componentName;
    QString componentPackName;
    QString componentType;
    QString jc;
    QString versionDatetime;
    QString versionName;
    QString pview;              // class name of the entry screen
    QString csize;
    QString detailIntroduction; // the long description
    int componentId = 0;
    int mycomponentsId = 0;
    int version = 0;
    int versionNum = 0;
    int dcount = 0;
    bool isAddorUpdate = false;
    QList<AppInfoPicItem> picArray;
};
