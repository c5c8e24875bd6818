#pragma once

// Where the profile tab of a user's home page puts its pieces: the verified-user box (when the
// user is verified), the self-description row, the block of five rows (birthday, address,
// profession, stock age, style) and, for a friend, the "删除好友" button; and how tall the scroll
// content becomes. Texts are measured by the given function, so the layout can be checked with
// a stub measurer.
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

struct FriendHomeDataLayout {
    // The height of a text in the system font of `fontSize` wrapped at `width` (at any character
    // when `anyCharacter`, else by word).
    using Measure = std::function<qreal(const QString &text, qreal fontSize, qreal width, bool anyCharacter)>;

    struct Input {
        qreal width = 320;
        qreal visibleHeight = 0;
        bool verified = false;
        QString vipDes;
        QString description;
        QStringList rows; // the five row texts, in order
        bool isFriend = false;
    };

    static constexpr qreal BaseLabelHeight = 21;
    static constexpr qreal BaseRowHeight = 41;
    static constexpr qreal FontSize = 16;
    static constexpr qreal DescriptionWidth = 297;
    static constexpr qreal RowWidth = 180;
    static constexpr qreal AuthenticationWidth = 185;
    static constexpr qreal DeleteButtonHeight = 45;

    QRectF authenticationBox;   // empty without the box
    QRectF authenticationLabel; // in the box
    QRectF descriptionRow;
    QRectF descriptionLabel;    // in the row
    QRectF block;               // holds the five rows
    QList<QRectF> rows;         // in the block
    QList<QRectF> rowLabels;    // in each row
    QRectF deleteButton;        // empty unless a friend
    qreal contentHeight = 0;

    static FriendHomeDataLayout compute(const Input &input, const Measure &measure);
    // The program's measure: CommonUtil's sizes in the system font.
    static qreal measure(const QString &text, qreal fontSize, qreal width, bool anyCharacter);
};
