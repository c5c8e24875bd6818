#pragma once

// A person in the stock-pick vote's grids: the avatar (tappable to open the user, square corners,
// the VIP badge by level) over the name, centred. Each grid gives the tile's size and where its
// avatar and name go, in the tile's own coordinates; a name may stand outside the tile (below it or
// wider), so the widget covers the tile and its parts, and tileFrame() is the tile itself.
//
// A grid holds many of these and shows a few rows at a time, so a tile does not look up or ask for
// its picture when it is made: it shows the drawn face until the grid, seeing the tile come into
// view, calls loadAvatar() (loadInView does it for a grid). A tile given another person is reused
// as it is: laying a grid out again makes no widgets and asks for no picture twice.
#include "vote/RoraduroComponent.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QWidget>

class QLabel;
class QMXHeadView;
class QMXScrollView;

class VoterTile : public QWidget {
    Q_OBJECT
public:
    struct Style {
        QSize size;
        QRect avatar;
        QRect name;
        int fontSize = 14;
        int minimumFontSize = 14; // below fontSize: a long name shrinks down to this size to fit
        bool bold = false;
        QColor color;
    };

    VoterTile(const Style &style, const RoraduroComponent &voter, const QPoint &at, QWidget *parent = nullptr);

    // The tile in its grid, and moving it there.
    QRect tileFrame() const { return QRect(m_at, m_style.size); }
    void moveTile(const QPoint &at);

    // Shows `voter`: name, badge and tap target at once; the picture waits for loadAvatar() unless
    // the tile already asked for this voter's picture.
    void setVoter(const RoraduroComponent &voter);
    // Looks up (and if need be downloads) the voter's picture, once per voter shown.
    void loadAvatar();
    bool avatarAsked() const { return m_avatarAsked; }

    QMXHeadView *headImage() const { return m_headImage; }
    QLabel *friendName() const { return m_friendName; }

    // The tiles of `grid` in view, and half a view above and below (a drag finds them ready), load
    // their avatars.
    template <class Tile> static void loadInView(const QList<Tile *> &tiles, const QMXScrollView *grid)
    {
        const Span span = viewSpan(grid);
        for (Tile *tile : tiles)
            loadIfIn(tile, span);
    }

private:
    struct Span {
        qreal top = 0;
        qreal bottom = -1;
    };
    static Span viewSpan(const QMXScrollView *grid);
    static void loadIfIn(VoterTile *tile, const Span &span);

    Style m_style;
    QRect m_bounds; // the tile and its parts, in the tile's coordinates
    QPoint m_at;
    QMXHeadView *m_headImage;
    QLabel *m_friendName;
    QString m_headUrl;
    QString m_userId;
    qint64 m_userLevel = 0;
    bool m_avatarAsked = false;
};
