#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>

class StandinServer;
struct StandinPart;
struct StandinRequest;

// The stand-in's file store on the chat-file base: "?getChatFile=", "?getTalkFile=", "?getVoteFile=",
// "?getComponentFile=" and "?getVoice=" answer the stored file of that name (audio/mpeg for ".mp3", audio/amr for
// ".amr", image/jpeg otherwise), 404 {"success":false} for a name it does not have and 400
// {"success":false} for a name with "/", "\" or ".." (nothing outside the store can be named).
// Files uploaded with a chat message ("chat/chatsend", isFile 1: the part "<name>.bm") and with a
// voice comment (the part named by the file) are kept under their names and served back.
// A comment on the friends' feed ("friendsReview", "addReview") answers the new comment under
// "msgInfoFrReview", a voice comment's file URL and length in its "fUrl".
//
// At start it holds the invitation picture (Showreel) and voices it makes itself (each on first ask): MP3 of 3 and 25 seconds (LAME, 11025 Hz stereo, VBR up
// to 16 kbit/s) and an AMR-NB voice of 5 seconds (opencore-amrnb, MR122). Each download route
// answers after its delay (default kDefaultDelayMs), so that a client shows its downloading state.
//
// With a folder named, every file put (what users upload: pictures, voices) is also written there
// under its name and served from there after a restart; a file made at start (putMade) is made
// again at every start under the same name, so its address stays. An upload kept in the folder
// wins over a made file of the same name. Without a folder, files are kept in memory only.
class VoiceFileStore {
public:
    static constexpr int kDefaultDelayMs = 300;
    static inline const QString Mp3Short = QStringLiteral("standin_voice_3s.mp3");
    static inline const QString Mp3Long = QStringLiteral("standin_voice_25s.mp3");
    static inline const QString AmrShort = QStringLiteral("standin_voice_5s.amr");
    // The service's own picture that goes with a Weibo invitation (a drawn candle chart).
    static inline const QString Showreel = QStringLiteral("weibo_image_showreel.jpg");
    // The download operations ("getChatFile", ...).
    static const QStringList &routes();

    explicit VoiceFileStore(const QString &folder = QString());

    void put(const QString &name, const QByteArray &data);
    // A file made when it is first asked for (a seeded picture or voice): the store holds its
    // name from now on, and `make` runs once, on the first file() of that name.
    void putMade(const QString &name, std::function<QByteArray()> make);
    QByteArray file(const QString &name) const;
    bool contains(const QString &name) const;
    // The delay of a download route ("getChatFile"...), or of all of them with an empty route.
    void setDelay(const QString &route, int ms);
    int delay(const QString &route) const;

    // Keeps an uploaded file part under its name (its file name, else its field name, without a
    // trailing ".bm"); the name it was kept under, or the empty text for an unsafe name or no data.
    QString keepPart(const StandinPart &part);
    // Keeps every named file part of an upload (a voice comment's "<name>.bm"); the name the last
    // was kept under, or the empty text when none was.
    QString keepUpload(const StandinRequest &request);

    // A name the store accepts: not empty, at most 255 characters, without "/", "\" or "..".
    static bool isSafeName(const QString &name);
    // Speech-like test sound: `seconds` of a 16-bit tone at `rate` with `channels`.
    static QByteArray tone(double seconds, int rate, int channels);
    static QByteArray makeMp3(double seconds);
    static QByteArray makeAmr(double seconds);
    static QByteArray drawShowreel();

private:
    // The kept file of that name in the folder, or the null text without one.
    QString keptPath(const QString &name) const;

    QString m_folder;
    mutable QMutex m_mutex;
    mutable QHash<QString, QByteArray> m_files; // made ones join on first ask
    mutable QHash<QString, std::function<QByteArray()>> m_makers; // files not made yet
    QHash<QString, int> m_delays;
};

// Serves `store` on `server` (the routes above and the uploads).
void installVoiceFileStore(StandinServer &server, std::shared_ptr<VoiceFileStore> store = std::make_shared<VoiceFileStore>());
