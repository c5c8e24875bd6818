#pragma once

#include "core/QMXBaseObj.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class UploadContact;

// Told about an upload run; every operation is optional. Calls come on the main thread.
class UploadContactDelegate {
public:
    virtual ~UploadContactDelegate() = default;
    // An upload request is about to be sent.
    virtual void uploadContactBegin() {}
    // The run is over, whether anything was sent or not, and whether the server took it or not.
    virtual void uploadContactFinished(UploadContact *uploader) { Q_UNUSED(uploader); }
};

// The address-book upload: the server suggests friends from the phone numbers in its users'
// address books. The numbers belong to the user signed in to the session (core/Session.h).
//
// A run reads the address book on a worker thread, keeps every number that has eleven digits once
// its separators and country code are taken out (dialableNumber), stores each new one for the signed-in
// user in the address-book database (QMXContactDatabase), and sends the 20 newest numbers that the
// server has not confirmed yet as the "cList" JSON text. Only a reply whose "success" is true marks
// them as sent; a failed upload leaves them for the next run.
//
// Nothing is read without the user's consent: a book the user has not decided about is asked for
// access, and an answer that does not come within accessTimeout() counts as a refusal.
//
// The throttled run (the home screen's) is skipped when the user's last throttled scan is less than
// 360 minutes old; its time is stored once the server confirmed the upload, or once a complete scan
// found nothing new to send.
//
// The upload itself goes through the uploader that the network layer installs; without one a run
// ends as a failed upload. Each run ends with uploadContactFinished on the main thread.
class UploadContact : public QMXBaseObj {
    Q_OBJECT
public:
    static constexpr int kThrottleMinutes = 360;
    static constexpr int kUploadBatch = 20;
    static constexpr int kNumberLength = 11;
    static constexpr int kDefaultAccessTimeoutMs = 60000;

    // Sends `clist` for `userId` with `owner` as the request's owner, and calls `done` once with
    // whether the server confirmed it. Set by the network layer.
    using Uploader = std::function<void(QObject *owner, const QString &userId, const QString &clist,
                                        std::function<void(bool ok)> done)>;
    static void setUploader(Uploader uploader);
    static bool hasUploader();

    explicit UploadContact(QObject *parent = nullptr);
    ~UploadContact() override;

    UploadContactDelegate *delegate() const { return m_delegate; }
    void setDelegate(UploadContactDelegate *delegate) { m_delegate = delegate; } // not owned

    // The home screen's run: skipped within 360 minutes of the last throttled scan.
    void uploadUserContactWithTimeTnterval();
    // The friend-discovery screen's run, without the throttle.
    void uploadUserContact();

    // Whether access to the address book has been refused.
    bool isLockContact() const;
    // Deletes the signed-in user's stored numbers.
    void clean();

    // A run is under way (from its start to uploadContactFinished).
    bool isRunning() const { return m_running; }
    // The current (or last) run is throttled.
    bool bTimeTnterval() const { return m_bTimeTnterval; }
    // The items ("{"contactName":...}") of the current upload.
    QStringList arrContact() const { return m_arrContact; }

    int accessTimeout() const { return m_accessTimeoutMs; }
    void setAccessTimeout(int ms) { m_accessTimeoutMs = ms; }

    // The number as the scan keeps it: its digits alone (full-width ones as their ASCII forms),
    // without the country code ("+86", "0086", or "86" before eleven digits). A number written with
    // another country's code gives the empty text.
    static QString cleanPhoneNumber(const QString &number);
    // The number a text message can reach, as the scan keeps it: the cleaned number when it has
    // eleven digits, else the empty text ("callme", an empty entry, forty digits, another
    // country's number). The scan uploads only these, and the invitation picker lists only the
    // people who have one.
    static QString dialableNumber(const QString &number);
    // One item of the list, with its keys in the server's order: contactName, userNumber, photoId.
    static QString contactItem(const QString &name, const QString &number);
    // The upload's text: {"cList":[items joined by ","]}.
    static QString contactList(const QStringList &items);

    struct ScanResult;

private:
    void startRun(bool throttled);
    void accessAnswered(int run, bool granted);
    void loadContact();
    void scanFinished(int run, const std::shared_ptr<ScanResult> &result);
    void requestUploadContact(const QString &clist);
    void requestDataFinished(int run, bool ok);
    void markUploaded() const;
    void storeContactTime() const;
    // Ends the run now / on a later turn of the event loop, telling the delegate.
    void finishRun();
    void finishRunLater();

    UploadContactDelegate *m_delegate = nullptr;
    QStringList m_arrContact;
    QStringList m_numbers; // the numbers of the current upload, marked once the server took them
    QString m_userId;
    bool m_bTimeTnterval = false;
    bool m_running = false;
    bool m_awaitingAccess = false;
    int m_run = 0;
    int m_accessTimeoutMs = kDefaultAccessTimeoutMs;
};
