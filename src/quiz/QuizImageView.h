#pragma once

#include "core/CommonUtil.h"

#include <QPixmap>
#include <QWidget>

// An image view of the quiz's views: a bundle picture filling the view, stretched the phone's way
// with left and top caps (zero caps stretch the whole picture). Takes no touches.
class QuizImageView : public QWidget {
public:
    explicit QuizImageView(QWidget *parent = nullptr);

    // The picture `name` (without its resolution suffix) with its caps.
    void setImage(const QString &name, qreal leftCap = 0, qreal topCap = 0);
    QString imageName() const { return m_name; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    StretchableImage m_image;
    QPixmap m_rendered; // m_image stretched to the view's size
};
