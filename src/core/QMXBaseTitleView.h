#pragma once

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

// A screen's title bar. Its look follows its tag: 3328 a white bar with a thin bottom line, 3329 a
// dark bar, any other tag the standard brown-grey bar. A background picture, when it names a bundle
// picture, is drawn instead of the colour.
class QMXBaseTitleView : public QWidget {
    Q_OBJECT
public:
    static constexpr int WhiteTag = 3328;
    static constexpr int DarkTag = 3329;

    // The tag belongs to the bar from its creation, as the screen's layout gives it.
    explicit QMXBaseTitleView(QWidget *parent = nullptr);
    explicit QMXBaseTitleView(int tag, QWidget *parent = nullptr);

    QString backgroundImageName() const { return m_backgroundImageName; }
    void setBackgroundImageName(const QString &name);

    // The colour the bar is drawn in without a background picture, by tag.
    static QColor colorForTag(int tag);
    // The bar's look now: its background picture, or an empty text when it draws its colour.
    QString drawnImageName() const;
    // The bottom line of a white bar (half a point high along the bottom), or nullptr.
    QWidget *bottomLine() const { return m_bottomLine; }
    QRectF bottomLineRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void addBottomLineForTag();

    QString m_backgroundImageName;
    QPointer<QWidget> m_bottomLine;
};
