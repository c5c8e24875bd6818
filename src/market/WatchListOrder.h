#pragma once

#include "market/MyStock.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

// The upload of the watch list's order ("updateSort" with "sortNums"). The root controller owns
// the request, so it finishes after the editor has closed; its outcome is posted as the
// notifications "RootBackground_Chat_Finished" / "RootBackground_Chat_Failed" (which chat sends
// post too) with "orderUpload" true in the user info, so that the editor takes only its own.
//
// The order is not lost: the text stays pending per user until the server confirms it, and
// resendPending() sends it again before the next fetch of the list. Main thread only.
class WatchListOrder : public QObject {
    Q_OBJECT
public:
    static inline const QString OrderUploadKey = QStringLiteral("orderUpload");

    static WatchListOrder &shared();

    // "code:N,code:N,...": the first entry gets the entry count, each next one one less.
    static QString sortNums(const QList<MyStock> &stocks);

    // Sends the order for the user (nothing for an empty id or text); it stays pending until the
    // server answers "success" true.
    void upload(const QString &userId, const QString &sortNums);
    // Sends the user's pending order again, when there is one and no upload of it is under way.
    void resendPending(const QString &userId);
    QString pending(const QString &userId) const { return m_pending.value(userId); }
    bool isUploading(const QString &userId) const { return m_uploading.value(userId); }

private:
    WatchListOrder() = default;
    void finished(const QString &userId, const QString &text, const QVariant &reply);
    void failed(const QString &userId, const QVariant &error);

    QHash<QString, QString> m_pending;
    QHash<QString, bool> m_uploading;
};
