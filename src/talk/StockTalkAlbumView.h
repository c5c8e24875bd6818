#pragma once

// One column of the talk-show home drawn as a round button: the column's logo in a circle inside a
// ring picture on which the column's name runs round the circle. A column that changed since the
// user last looked has a blue ring that turns once every 38 seconds; any other a still black ring.
// The two pseudo-entries ("-1": subscribe to a new column, "-2": create one) show the add picture
// with a caption instead. In the edit screen a ring carries a delete badge at its top left corner.
//
// The ring picture is drawn once, when the column is set, into an offscreen bitmap; turning only
// repaints that bitmap rotated.
#include "talk/StockTalkRecords.h"

#include <QAbstractButton>
#include <QImage>
#include <QPointer>
#include <QPushButton>

class QLabel;
class QPushButton;
class QVariantAnimation;
class QMXImageAndDownFile;

class StockTalkAlbumView;

class StockTalkAlbumViewDelegate {
public:
    virtual ~StockTalkAlbumViewDelegate() = default;
    virtual void StockTalkAlbumViewItemSelected(const StockTalkAlbumItem &) {}
    virtual void StockTalkAlbumViewItemDeleteed(const StockTalkAlbumItem &) {}
};

// The ring picture over the logo, painted turned by its angle (radians).
class StockTalkRingImageView : public QWidget {
public:
    explicit StockTalkRingImageView(QWidget *parent = nullptr);
    void setImage(const QImage &image);
    QImage image() const { return m_image; }
    void setAngle(double radians);
    double angle() const { return m_angle; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QImage m_image;
    double m_angle = 0;
};

class StockTalkAlbumView : public QAbstractButton {
    Q_OBJECT
public:
    static inline const QString OrderEntryId = QStringLiteral("-1");
    static inline const QString CreateEntryId = QStringLiteral("-2");
    static inline const QString OrderEntryText = QStringLiteral("订阅新栏目");
    static inline const QString CreateEntryText = QStringLiteral("创建新栏目");
    static inline const QString AddPicture = QStringLiteral("stock_talk_add_program");
    static inline const QString NewRingPicture = QStringLiteral("stock_talk_album_bg_blue.png");
    static inline const QString OldRingPicture = QStringLiteral("stock_talk_album_bg_black.png");
    static inline const QString DeletePicture = QStringLiteral("AM_delete.png");
    static constexpr double RingTurn = 5 * 3.14159265358979323846 / 8; // the name's start: 112.5 degrees
    static constexpr double TurnSeconds = 38.0;

    explicit StockTalkAlbumView(const QRect &frame, QWidget *parent = nullptr);
    ~StockTalkAlbumView() override;

    void setAlbumItem(const StockTalkAlbumItem &item);
    const StockTalkAlbumItem &albumItem() const { return m_albumItem; }
    void setDelegate(StockTalkAlbumViewDelegate *delegate) { m_delegate = delegate; }

    void addDeleteBtn();
    // Turns the ring when its column is new.
    void setRotate();
    // Starts (true) or stops the endless turning; nothing when it already is so.
    void setIsRotate(bool rotate);
    bool preRotate() const { return m_preRotate; }
    // Whether the turning animation runs now.
    bool isRotating() const;

    void btnPressed();
    void deleteBtnPressed();

    // The ring picture for a frame: the text padded and written round a circle of half the frame's
    // width on the blue (new) or black background, on a bitmap 55 points larger each way.
    static QImage createMenuRingWithFrame(const QRectF &frame, const QString &text, bool isNew);
    // The text as it is written round the ring: a short text is padded with spaces on both sides.
    static QString paddedRingText(const QString &text);
    // The angle between two characters, in whole degrees.
    static int ringStep(const QString &paddedText);

    QMXImageAndDownFile *logoIV() const { return m_logoIV; }
    StockTalkRingImageView *textIV() const { return m_textIV; }
    QLabel *textLabel() const { return m_textLabel; }
    QPushButton *deleteButton() const { return m_deleteButton; }

protected:
    void paintEvent(QPaintEvent *) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QMXImageAndDownFile *m_logoIV = nullptr;
    StockTalkRingImageView *m_textIV = nullptr;
    QLabel *m_textLabel = nullptr;
    QPointer<QPushButton> m_deleteButton;
    QVariantAnimation *m_turning = nullptr;
    bool m_preRotate = false;
    bool m_itemSet = false;
    StockTalkAlbumItem m_albumItem;
    StockTalkAlbumViewDelegate *m_delegate = nullptr;
};
