#pragma once

#include <QString>

// One component of a list: the component market's list or the user's own list of added
// components. Components are optional features (newspapers, talk shows, games) that the program
// already contains; each is reached by the class name of its entry screen (`pview`). The fields
// keep the server's names; `cls` exists only in the table (empty for rows built from replies).
struct AppMarketComponents {
    int componentId = 0;     // the component's id in the market
    int mycomponentsId = 0;  // the id of the user's copy (delete and sort requests)
    QString componentLogo;   // URL of the logo picture
    QString componentName;
    QString introduction;    // one-line description of the market list
    QString pview;           // class name of the entry screen
    int sortNum = 0;         // position in the user's list: larger comes first
    bool isAddorUpdate = false;
    int dcount = 0;          // number of installs
    int versionNum = 0;
    QString versionDatetime;
    QString clientLocalPath;
    QString componentPackName;
    QString componentType;
    QString jc;
    QString cls;
};
