#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

// One file part of a multipart/form-data body.
struct StandinPart {
    QString name;     // the field name of its Content-Disposition
    QString fileName; // its filename parameter, when it has one
    QByteArray contentType;
    QByteArray data;
};

// One HTTP request as the stand-in received it, for its log and its handlers.
struct StandinRequest {
    QDateTime time;        // arrival (UTC, milliseconds)
    quint16 port = 0;      // the local port it came in on
    QByteArray httpMethod; // "GET", "POST", ...
    QString path;          // "/qmx/user/friend.do"
    QString basePath;      // the server path it fell under ("/qmx/", "/"); empty for none
    QString servlet;       // the path after the base without ".do" ("user/friend"); empty for "/"
    // What the request asks for: its "method" field; without one the servlet; on a bare base the
    // name of its first field ("getMinuteDataHis", "fullcodes").
    QString operation;
    QByteArray rawQuery;                          // the URL's query, percent-encoded
    QList<QPair<QString, QString>> queryFields;   // the URL's query, decoded, in order
    QList<QPair<QString, QString>> formFields;    // a form body, decoded, in order
    QByteArray contentType;
    QByteArray body;
    QList<StandinPart> parts; // a multipart body
    // The user of the session the request's "sessionid" names, as the server's account store has
    // it (AccountStore); empty without a store or a valid session. Set before a route sees it.
    QString sessionUserId;

    // A field of the form body or, failing that, of the URL ("" when neither has it).
    QString field(const QString &name) const;
    bool hasField(const QString &name) const;
    // Every field, the URL's first, then the form's (a form value wins).
    QMap<QString, QString> fields() const;

    // "a=1&b=%20" -> [("a","1"), ("b"," ")]; "+" reads as a space.
    static QList<QPair<QString, QString>> parseForm(const QByteArray &text);
    // The parts of a multipart/form-data body (the boundary is taken from `contentType`).
    static QList<StandinPart> parseMultipart(const QByteArray &contentType, const QByteArray &body);
};

// What the stand-in answers.
struct StandinReply {
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;
    int delayMs = 0;               // answer only after this long (the server goes on meanwhile)
    bool withContentLength = true; // false: no Content-Length; the connection closes after the body
    QByteArray location{};         // a redirect's target (sent as "Location" when not empty)

    static StandinReply json(const QVariant &value, int status = 200);
    static StandinReply raw(const QByteArray &body, const QByteArray &contentType, int status = 200);
};
