#pragma once

#include <QMetaType>
#include <QString>

// Why a request failed, as its owner's fail callback receives it.
struct QMXHttpError {
    enum Kind {
        NetworkError,  // the load failed: connection refused or reset, TLS, protocol ...
        HostNotFound,  // the host name could not be resolved, retries included
        Timeout,       // nothing moved for the load time-out
        InvalidJson,   // a reply came but its body is not JSON (an HTML error page, ...)
        ReplyTooLarge, // the reply is longer than the size limit
        FileMissing,   // an upload whose file name is empty or whose file is missing or empty
        Refused,       // the reply lacks "success": true (only operations that check it, see
                       // apiop::Operation::checksSuccess)
    };

    Kind kind = NetworkError;
    int networkError = 0; // QNetworkReply::NetworkError of the load; 0 when there is none
    int httpStatus = 0;   // status of the reply; 0 when no reply came
    QString message;      // for diagnostics, never shown as it is

    static QString kindName(Kind kind);
};

Q_DECLARE_METATYPE(QMXHttpError)
