#pragma once

// A bundle picture stretched over the view the way a phone stretches a picture with caps: the
// left `leftCap` and top `topCap` points stay as drawn, as do the parts right of and below the one
// point after them, and that one point stretches.
#include <QString>
#include <QWidget>

class CappedPictureView : public QWidget {
    Q_OBJECT
public:
    CappedPictureView(const QString &picture, int leftCap, int topCap, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_picture;
    int m_leftCap;
    int m_topCap;
};
