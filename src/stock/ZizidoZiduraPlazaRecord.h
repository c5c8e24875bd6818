#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

struct RTLabelComponentsStructure;

// One community post as the lists show it: who wrote it and when, its text (with the text
// conventions of user content: faces, $name(code)$, #topic#, @(name){id}), its kind and what the
// kind carries (pictures, a shared item), and its counts. Times are server texts "yyyyMMddHHmmss".
struct ZizidoZiduraPlazaRecord {
    QString userName;
    QString headUrl;
    QString favoriteTime;
    QString updateTime;
    QString createTime;
    QString say;          // as written, every "'" shown as "“"
    qint64 squareId = 0;
    qint64 userId = 0;
    QString type;         // "text", "img" or "share"
    int typeIndex = 0;    // 1 text, 2 picture post, 3 shared item, 0 anything else
    QString content;      // the kind's content as JSON text
    QStringList imageMinUrlArray;
    QStringList imageMaxUrlArray;
    QString shareParam;
    QString pview;
    bool isShowPictureView = false;
    QString goodNames;
    int goodNum = 0;
    QString shareIcon;
    QString shareTitle;
    QString shareContent;
    int floor = 0;
    int followNum = 0;
    QString favorId;
    qint64 plazaIndexType = 0; // 1 post, 2 follow, 3 comment
    bool isGood = false;
    qint64 userLevel = 0;
    QVariantMap jsonDic;  // the reply object, kept by the parse that caches posts

    // Display caches of a list card: the text's markup (in the list's text colour), its laid-out
    // pieces and the row height (0 until measured).
    QString displayMarkup;
    std::shared_ptr<const RTLabelComponentsStructure> components;
    qreal rowHeight = 0;
};
