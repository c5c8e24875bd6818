#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <array>

class QLabel;
class QPushButton;

// The four slots of the friends who finished a game before (panel 389 of the game room): each
// slot's name, and for the bar just revealed the friend's score, position, and a talk bubble with
// the face he sent and the trade he made on that bar, looked up in his result record by the bar's
// date. Friends' faces and trades sound only in a replay.
class ArenaPlayersPanel : public QWidget {
    Q_OBJECT
public:
    struct FriendSlot {
        QLabel *name = nullptr;
        QLabel *score = nullptr;
        QLabel *pdk = nullptr;
        QPushButton *talk = nullptr;
    };

    // `width`: the panel's width, the turned window's.
    explicit ArenaPlayersPanel(int width, QWidget *parent = nullptr);

    const std::array<FriendSlot, 4> &friendSlots() const { return m_slots; }
    void hideBubbles();
    // The first four of "dlist" for the date (empty: names, "--" and "--.--%" only).
    void refresh(const QVariantMap &results, const QString &dateKey, bool sounds);

    // A result row's member for a date: a non-empty object, else an empty map.
    static QVariantMap recordMember(const QVariantMap &row, const QString &dateKey);
    // The list under the key, empty when it holds something else.
    static QVariantList listOf(const QVariantMap &json, const QString &key);
    // The faces' pictures and sounds (1 to 4; empty otherwise).
    static QString facePicture(int face);
    static QString faceSound(int face);

private:
    std::array<FriendSlot, 4> m_slots;
};
