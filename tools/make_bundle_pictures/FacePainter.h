#pragma once

#include <QImage>
#include <QString>

// Draws the face pictures of data/faces.csv. A drawing is "face:<eyes>:<mouth>" (a yellow face) or
// "disc:<#rrggbb>:<text>" (a coloured disc with its text in white); FacePainter::kinds lists the
// eye and mouth shapes. Pictures are 72 x 68 pixels, drawn for a device pixel ratio of 2.
class FacePainter {
public:
    static constexpr int kWidth = 72;
    static constexpr int kHeight = 68;

    // The picture of a drawing; a null image (and *error set) for a drawing it cannot read.
    static QImage draw(const QString &drawing, QString *error);
    // The face picker's delete key: a backspace key.
    static QImage deleteKey();
    // The share face panels' magnifier: a white rounded glass 55 x 80 points with a point at the
    // bottom, the face shown in its upper part.
    static QImage magnifier();
};
