#pragma once

// What the stock PK's screens share: the dark title bar with its caption and back key over a page
// of the feature's grey, and the picture keys of the entry page and the forms.
#include "stock/StockArticleTitleBar.h"

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace pkchrome {

StockArticleTitleBar setUp(QWidget *screen, const QString &caption);
// A label showing a bundle picture at its size; the name stays on it (property "pictureName").
QLabel *pictureView(QWidget *parent, const QString &name, const QRect &frame);
void setPicture(QLabel *view, const QString &name);

} // namespace pkchrome
