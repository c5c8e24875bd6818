#pragma once

#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QLabel;

// A two-sided ratio bar: a rounded bar split into a left and a right part in proportion to two
// numbers (votes for and against), with optional percentage labels.
class ProgressView : public QWidget {
    Q_OBJECT
public:
    static constexpr double AnimationSeconds = 1.2;

    explicit ProgressView(const QRect &frame, QWidget *parent = nullptr);
    ~ProgressView() override;

    // Stores both numbers and splits the bar between them (half and half when they are equal),
    // animated over 1.2 s on request.
    void setLeftNum(double left, double right, bool animated);
    // Pictures shown in the two parts, stretched over them.
    void setLeftImage(const QPixmap &leftImage, const QPixmap &rightImage);
    // Creates the labels on first use and writes both shares as "75.00%".
    void refreshPercentLabel();

    double leftNum() const { return m_leftNum; }
    double rightNum() const { return m_rightNum; }
    // Only the number: the parts keep their widths until setLeftNum(left, right, animated).
    void setLeftNum(double value) { m_leftNum = value; }
    void setRightNum(double value) { m_rightNum = value; }

    QLabel *leftLabel() const { return m_leftLabel; }
    QLabel *rightLabel() const { return m_rightLabel; }
    QLabel *leftImageView() const { return m_leftImageView; }
    QLabel *rightImageView() const { return m_rightImageView; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void initialization();
    void watchParent();

    double m_leftNum = 0;
    double m_rightNum = 0;
    QLabel *m_leftLabel = nullptr;
    QLabel *m_rightLabel = nullptr;
    QLabel *m_leftImageView = nullptr;
    QLabel *m_rightImageView = nullptr;
    QFont m_labelFont; // the labels' own size, before fitting
    QPointer<QWidget> m_watchedParent;
};
