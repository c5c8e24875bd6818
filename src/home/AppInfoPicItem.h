#pragma once

#include <QString>

// One picture of a component's details (the "cList" of a detail reply).
struct AppInfoPicItem {
    QString pictureUrl;
    int componentId = 0;
    int componentsPictureId = 0;
};
