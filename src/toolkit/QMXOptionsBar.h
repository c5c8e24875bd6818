#pragma once

#include "core/CommonUtil.h"

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QMXScrollView;

// Hears which option the user chose; the default stands for "not answered".
class QMXOptionsBarDelegate {
public:
    virtual ~QMXOptionsBarDelegate() = default;
    virtual void optionButtonClickEvent(qint64 /*index*/) {}
};

// A scrollable strip of text options along the bar's longer side: left to right in a bar wider
// than high, top to bottom (one character per line) otherwise. The chosen option's text takes the
// selected colour and the guide picture slides under it.
//
// Inside the scroll view option i of n has a label tagged i + 1, a button over it tagged n + i + 1
// and, with an option picture, a picture view tagged 3000 + i. Frames are computed in fractions of
// a point; frameOf() answers them (the widgets themselves sit on whole points).
class QMXOptionsBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int OptionPictureTagBase = 3000;
    static constexpr double StartPosition = 13;
    static constexpr double GuideMoveSeconds = 0.2;

    explicit QMXOptionsBar(const QRect &frame, QWidget *parent = nullptr);
    ~QMXOptionsBar() override;

    bool bIsOptsBarHorizontal() const { return m_bIsOptsBarHorizontal; }

    // Each of these stores its value and builds the options again, with option 0 chosen.
    QStringList optionsData() const { return m_optionsData; }
    void setOptionsData(const QStringList &options);
    qint64 nextBtnDistance() const { return m_nextBtnDistance; }
    void setNextBtnDistance(qint64 distance);
    double fontSize() const { return m_fontSize; }
    void setFontSize(double size);
    QColor selectOptTextColor() const { return m_selectOptTextColor; }
    void setSelectOptTextColor(const QColor &color);
    QColor unSelectOptTextColor() const { return m_unSelectOptTextColor; }
    void setUnSelectOptTextColor(const QColor &color);
    QPointF originOptsPos() const { return m_originOptsPos; }
    void setOriginOptsPos(const QPointF &pos);
    // A picture behind every option, framed as its text grown by the guide's gaps.
    void setOptionsBarButtonImage(const StretchableImage &image);
    StretchableImage buttonImage() const { return m_buttonImage; }
    // How far the guide and the option pictures reach beyond a text: left, up, in width, in height.
    void setOptionBarGuideFrameGap(double posXGap, double posYGap, double widthGap, double heightGap);

    // These only change the look.
    void setOptionsBarBackgroundColor(const QColor &color);
    void setOptionsBarBackgroundImage(const StretchableImage &image);
    // Without a picture the next build puts in the default of the orientation.
    void setOptionsBarGuideImage(const StretchableImage &image);

    // Chooses an option from code and scrolls it into view; the delegate is not told. An index
    // without an option is ignored.
    void optionFromIndexInOptionsBar(qint64 index);
    // Chooses option 0 and scrolls the bar back to its start.
    void resetOptionsBar();

    bool bIsClick() const { return m_bIsClick; }
    // Off: taps on the options are ignored.
    void setBIsClick(bool on) { m_bIsClick = on; }

    // The size of the text in the system font of that size, broken at any character within the
    // width (and 20000 points of height).
    static QSizeF getPerfectSizeByText(const QString &text, double fontSize, double width);

    // The action of every option button.
    void optionButtonPressed(QAbstractButton *button);

    QWidget *btnGuideImageView() const { return m_btnGuideImageView; }
    QWidget *backgroundView() const { return m_backgroundView; }
    QMXScrollView *backgroundScrollView() const { return m_backgroundScrollView; }
    // The label of the chosen option.
    QLabel *previousLabel() const { return m_previousLabel; }
    QMXOptionsBarDelegate *optionsBarDelegate() const { return m_optionsBarDelegate; }
    // Not owned.
    void setOptionsBarDelegate(QMXOptionsBarDelegate *delegate) { m_optionsBarDelegate = delegate; }
    double OriginOptsPosXCenter() const { return m_originOptsPosXCenter; }
    double OriginOptsPosYCenter() const { return m_originOptsPosYCenter; }
    double nextOptionX() const { return m_nextOptionX; }
    double nextOptionY() const { return m_nextOptionY; }

    // The view of the scroll view with that tag (label, button or option picture), or null.
    QWidget *optionViewWithTag(int tag) const;
    // The frame a view of the bar was last given, in points of the scroll content.
    static QRectF frameOf(const QWidget *view);

private:
    void initScrollViewAndImageView();
    void initLabelComponent();
    void removeAllViewsFromScrollView();
    void addOptionsToScrollView();
    void rebuild();
    double textWidth(const QString &text) const;
    QRectF guideFrameFor(const QRectF &labelFrame) const;
    void moveGuideTo(QLabel *label, bool tellDelegate);
    void scrollOptionIntoView(QLabel *label);
    QFont optionFont() const;

    bool m_bIsOptsBarHorizontal = true;
    bool m_bRefreshScrollView = true;
    double m_nextOptionX = 0;
    double m_nextOptionY = 0;
    QWidget *m_backgroundView = nullptr;
    QMXScrollView *m_backgroundScrollView = nullptr;
    QWidget *m_btnGuideImageView = nullptr;
    QPointer<QLabel> m_previousLabel;
    StretchableImage m_buttonImage;
    double m_guideImagePosXGap = 0;
    double m_guideImagePosYGap = 0;
    double m_guideImageWidthGap = 0;
    double m_guideImageHeightGap = 0;
    bool m_bIsClick = true;
    double m_originOptsPosXCenter = 0;
    double m_originOptsPosYCenter = 0;
    qint64 m_nextBtnDistance = 50;
    QMXOptionsBarDelegate *m_optionsBarDelegate = nullptr;
    QStringList m_optionsData;
    double m_fontSize = 17;
    QColor m_unSelectOptTextColor;
    QColor m_selectOptTextColor;
    QPointF m_originOptsPos;
};
