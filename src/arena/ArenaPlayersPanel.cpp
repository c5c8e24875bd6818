/*
 * Builds four friend slots side by side and fills them from the arena's results. refresh() takes
 * the rows of "dlist" in order, gets the day's entry out of each with recordMember(), and shows
 * score, position and, for a face or a full buy or sell, a talk bubble. A refresh takes no bubble
 * down; hideBubbles() does that, so a caller that wants only the new bubbles calls it first.
 */
#include "arena/ArenaPlayersPanel.h"

#include "arena/ArenaPalette.h"
#include "arena/ArenaSound.h"
#include "arena/ArenaViews.h"
#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"

#include <QLabel>
#include <QPushButton>

ArenaPlayersPanel::ArenaPlayersPanel(int width, QWidget *parent) : QWidget(parent)
{
    using namespace arena::colors;
    // Four slots across the width (141 points each on the 568-wide window); a narrower slot
    // narrows its name and score, and the position and the talk bubble keep to its right end.
    const int pitch = (width - 4) / 4;
    for (int i = 0; i < 4; ++i) {
        // For a width of 568 the pitch is 141, so the slots start at 4, 145, 286 and 427 and the
        // last ground ends at 564, leaving the same margin of 4 on the right.
        const int x = 4 + i * pitch;
        auto *ground = new QWidget(this);
        ground->setGeometry(x, 4, pitch - 4, 42);
        ground->setStyleSheet(QStringLiteral("background:%1; border-radius:4px;").arg(ui::colors::css(slot)));
        FriendSlot &s = m_slots[size_t(i)];
        // With a pitch of 141 the name is 70 wide and ends at x + 75; the position starts at x +
        // 76 and the bubble at x + 96.
        s.name = arenaviews::label(this, QRect(x + 5, 5, pitch - 71, 18), 12, name);
        s.score = arenaviews::label(this, QRect(x + 5, 25, pitch - 71, 18), 13, ui::colors::quoteFlat,
                                    Qt::AlignLeft | Qt::AlignVCenter, true);
        s.pdk = arenaviews::label(this, QRect(x + pitch - 65, 15, 18, 18), 11, ui::colors::white, Qt::AlignCenter, true);
        s.talk = arenaviews::button(this, QRect(x + pitch - 45, 2, 40, 44), QStringLiteral("kline_talk_blue"));
        s.talk->setFont(ui::systemFont(10, true));
        s.talk->setIconSize(QSize(22, 22));
        s.talk->hide();
    }
}

QString ArenaPlayersPanel::facePicture(int face)
{
    return face >= 1 && face <= 4 ? QStringLiteral("kline_face%1").arg(face) : QString();
}

QString ArenaPlayersPanel::faceSound(int face)
{
    static const QStringList sounds{QStringLiteral("kline_xixixiao"), QStringLiteral("kline_daku"),
                                    QStringLiteral("kline_guzhang"), QStringLiteral("kline_weiqu")};
    // The range check also guards the list access: face 1 reads index 0, face 4 index 3.
    return face >= 1 && face <= 4 ? sounds.at(face - 1) : QString();
}

QVariantMap ArenaPlayersPanel::recordMember(const QVariantMap &row, const QString &dateKey)
{
    if (dateKey.isEmpty())
        return {};
    const QString text = QMXBaseParserJson::stringParser(row, QStringLiteral("resultDesc"));
    if (text.isEmpty())
        return {};
    // "resultDesc" is itself JSON text inside the row, an object keyed by date, so it needs a
    // parse of its own before the day can be looked up. Empty text, another JSON type or a missing
    // day all give an empty map.
    const QVariant record = CommonUtil::jsonValue(text);
    if (record.typeId() != QMetaType::QVariantMap)
        return {};
    const QVariant member = record.toMap().value(dateKey);
    return member.typeId() == QMetaType::QVariantMap ? member.toMap() : QVariantMap();
}

QVariantList ArenaPlayersPanel::listOf(const QVariantMap &json, const QString &key)
{
    const QVariant v = json.value(key);
    return v.typeId() == QMetaType::QVariantList ? v.toList() : QVariantList();
}

void ArenaPlayersPanel::hideBubbles()
{
    for (const FriendSlot &s : m_slots)
        s.talk->hide();
}

void ArenaPlayersPanel::refresh(const QVariantMap &results, const QString &dateKey, bool sounds)
{
    const QVariantList dlist = listOf(results, QStringLiteral("dlist"));
    // Rows beyond the fourth are ignored; with fewer than four, the remaining slots keep their old
    // contents.
    for (int i = 0; i < dlist.size() && i < 4; ++i) {
        const QVariantMap row = dlist.at(i).toMap();
        const FriendSlot &s = m_slots[size_t(i)];
        s.name->setText(QMXBaseParserJson::stringParser(row, QStringLiteral("name")));
        ui::fitTextToWidth(s.name, 12, 8);
        // No day or no record text at all resets the slot to placeholders, unlike a record that
        // merely lacks this day, which leaves the figures unchanged.
        if (dateKey.isEmpty() || QMXBaseParserJson::stringParser(row, QStringLiteral("resultDesc")).isEmpty()) {
            s.pdk->setText(QStringLiteral("--"));
            arenaviews::setLabelColor(s.pdk, arena::colors::name);
            s.score->setText(QStringLiteral("--.--%"));
            ui::fitTextToWidth(s.score, 13, 9);
            arenaviews::setLabelColor(s.score, ui::colors::quoteFlat);
            continue;
        }
        const QVariantMap member = recordMember(row, dateKey);
        if (member.isEmpty())
            continue; // the slot keeps what it showed
        const float score = QMXBaseParserJson::floatParser(member, QStringLiteral("score"));
        s.score->setText(QString::asprintf("%.2f%%", double(score)));
        ui::fitTextToWidth(s.score, 13, 9);
        arenaviews::setLabelColor(s.score, CommonUtil::getDataColor(score));
        arenaviews::showPosition(s.pdk, QMXBaseParserJson::intParser(member, QStringLiteral("type")));
        const int face = QMXBaseParserJson::intParser(member, QStringLiteral("face"));
        const int b1s2 = QMXBaseParserJson::intParser(member, QStringLiteral("b1s2"));
        QString ground;
        QString title;
        if (face != 0) {
            ground = QStringLiteral("kline_talk_blue");
            if (sounds)
                arena::playSound(faceSound(face));
        }
        // A full sell or buy is handled after the face and replaces its blue ground, but the
        // face's icon is still set below and, with sounds on, both sounds are requested.
        if (b1s2 == 2) {
            ground = QStringLiteral("kline_talk_green");
            title = QStringLiteral("全 卖");
            if (sounds)
                arena::playSound(QStringLiteral("kline_quansell"));
        } else if (b1s2 == 1) {
            ground = QStringLiteral("kline_talk_red");
            title = QStringLiteral("全 买");
            if (sounds)
                arena::playSound(QStringLiteral("kline_quanbuy"));
        }
        if (ground.isEmpty())
            continue;
        arenaviews::setButtonPicture(s.talk, ground, title);
        const QString picture = facePicture(face);
        // Setting an empty icon clears the face left from an earlier refresh when this one brings
        // only a trade.
        s.talk->setIcon(picture.isEmpty() ? QIcon() : QIcon(platform::Bundle::image(picture, QSize(22, 22))));
        s.talk->setProperty("face", face);
        s.talk->show();
    }
}
