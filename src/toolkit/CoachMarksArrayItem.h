#pragma once

#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QString>

// One mark of a coach-mark overlay that explains several controls in turn: the hole around the
// control, the gesture picture and the caption, placed in the overlay's coordinates.
class CoachMarksArrayItem {
public:
    enum CutoutShape { RoundedRect = 0, Oval = 1 };

    // A mark with a rounded-rectangle hole, no picture, an empty caption and zero frames.
    static CoachMarksArrayItem coachMarksArrayItem();

    int cutoutShape() const { return m_cutoutShape; }
    void setCutoutShape(int shape) { m_cutoutShape = shape; }
    // A null pixmap leaves the overlay's picture empty.
    QPixmap guideImage() const { return m_guideImage; }
    void setGuideImage(const QPixmap &image) { m_guideImage = image; }
    QString captionText() const { return m_captionText; }
    void setCaptionText(const QString &text) { m_captionText = text; }
    // Top-left corner of the gesture picture.
    QPointF guideImagePos() const { return m_guideImagePos; }
    void setGuideImagePos(const QPointF &pos) { m_guideImagePos = pos; }
    QRectF cutoutFrame() const { return m_cutoutFrame; }
    void setCutoutFrame(const QRectF &frame) { m_cutoutFrame = frame; }
    QRectF captionTextFrame() const { return m_captionTextFrame; }
    void setCaptionTextFrame(const QRectF &frame) { m_captionTextFrame = frame; }

private:
    int m_cutoutShape = RoundedRect;
    QPixmap m_guideImage;
    QString m_captionText = QStringLiteral("");
    QPointF m_guideImagePos;
    QRectF m_cutoutFrame;
    QRectF m_captionTextFrame;
};
