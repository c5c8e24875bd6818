#pragma once

// The login index page: a tour of five feature pages that scroll by themselves every five
// seconds, over two picture layers that cross-fade with the scroll position, with a row of dots
// and one button that leads to the login screen. A drag, a tap on the dots or the button stops
// the automatic scrolling for the life of the screen.
//
// The automatic scrolling is a chain of single waits: each wait, when it ends, moves one page on
// (from the last page back to the first while looping) and schedules the next. Tests step the
// chain through autoScrollWaitEnded() instead of waiting.
#include "core/QMXBaseViewController.h"
#include "platform/ScrollView.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <optional>

class QPushButton;
class QTimer;

namespace ui {
class PageControl;
}

// How a tour label is drawn; a page's own values win over the common ones where they are set.
struct LoginIndexLabelStyle {
    std::optional<QFont> font;
    std::optional<QColor> textColor;
    std::optional<int> numberOfLines; // 0: any number
    std::optional<double> offset;     // points from the top of the page
};

// One page of the tour.
struct LoginIndexPage {
    QString title;
    QString description;
    QString imageName; // a picture of the bundle, drawn full-screen behind the page
    LoginIndexLabelStyle titleStyle;
    LoginIndexLabelStyle descriptionStyle;
};

// A tour title: centred text over a soft white shadow below it. The shadow is drawn once into a
// picture and reused, so a frame of scrolling costs a picture draw, not a blur.
class LoginIndexTitleLabel : public QLabel {
    Q_OBJECT
public:
    explicit LoginIndexTitleLabel(QWidget *parent = nullptr);
    QColor shadowColor() const { return m_shadowColor; }
    QPointF shadowOffset() const { return m_shadowOffset; }
    qreal shadowRadius() const { return m_shadowRadius; }
    void setShadow(const QColor &color, qreal opacity, qreal radius, const QPointF &offset);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage shadowPicture();

    QColor m_shadowColor;
    QPointF m_shadowOffset;
    qreal m_shadowRadius = 0;
    QImage m_shadow;
    QString m_shadowKey;
};

// One of the two full-screen picture layers behind the pages: a picture drawn at an opacity of
// its own (painted directly, so that a cross-fade costs two picture draws a frame).
class LoginIndexLayerView : public QWidget {
    Q_OBJECT
public:
    explicit LoginIndexLayerView(QWidget *parent = nullptr);
    // The picture, read when first needed: a layer that is not shown yet (the next page's, at an
    // opacity of 0) leaves the decoding to later.
    QPixmap image() const;
    QString imageName() const { return m_imageName; }
    // An empty name removes the picture.
    void setImageName(const QString &name);
    qreal alpha() const { return m_alpha; }
    void setAlpha(qreal alpha);
    // Where the picture lies in the layer. The pictures are drawn for the standard phone: on a
    // shorter screen a picture is scaled down, whole and in its proportions, in the middle across,
    // until its upper half (its drawing) ends where the texts' dark ground begins, which moves up
    // by what the screen lacks; on a taller one it fills the layer.
    QRect pictureFrame() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_imageName;
    mutable QPixmap m_image;
    mutable bool m_imageRead = true;
    qreal m_alpha = 1.0;
};

class LoginIndexController : public QMXBaseViewController, private ui::ScrollViewDelegate {
    Q_OBJECT
public:
    // Bits of currentState.
    enum State { StateScrolling = 1, StateStopped = 2, StateWrapping = 4 };

    static QList<LoginIndexPage> defaultPages();
    static LoginIndexLabelStyle defaultTitleStyle();
    static LoginIndexLabelStyle defaultDescriptionStyle();
    static constexpr double AutoScrollSeconds = 5.0;
    static constexpr int LabelMinimumHeight = 21;
    static constexpr int LabelMeasureWidth = 302;

    explicit LoginIndexController(QWidget *parent = nullptr);
    ~LoginIndexController() override;

    // The pages shown; set before the view loads to show others.
    QList<LoginIndexPage> pages() const { return m_pages; }
    void setPages(const QList<LoginIndexPage> &pages) { m_pages = pages; }

    void viewDidLoad() override;

    // ---- automatic scrolling ----
    int currentState() const { return m_currentState; }
    int currentPageIndex() const { return m_currentPageIndex; }
    bool autoScrollEnabled() const { return m_autoScrollEnabled; }
    bool autoScrollLooping() const { return m_autoScrollLooping; }
    void setAutoScrollLooping(bool looping) { m_autoScrollLooping = looping; }
    double autoScrollDurationOnPage() const { return m_autoScrollDurationOnPage; }
    // Whether a wait is running now (it ends in autoScrollWaitEnded()).
    bool isAutoScrollWaitScheduled() const;
    int autoScrollWaitMs() const;
    // What the end of a wait does: the next page, or nothing once stopped.
    void autoScrollWaitEnded();
    // Stops the automatic scrolling for good (state 2).
    void stopAutoScroll();

    // ---- actions ----
    void loginButtonClicked();
    void didClickOnPageControl(int page);

    // ---- views ----
    ui::ScrollView *scrollView() const { return m_scrollView; }
    ui::PageControl *pageControl() const { return m_pageControl; }
    LoginIndexLayerView *frontLayerView() const { return m_frontLayerView; }
    LoginIndexLayerView *backLayerView() const { return m_backLayerView; }
    QPushButton *loginButton() const { return m_loginButton; }
    // The labels of a page (null where its text is empty).
    QLabel *titleLabel(int page) const;
    QLabel *descriptionLabel(int page) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView *scrollView) override;

    QLabel *makeLabel(int page, const QString &text, const LoginIndexLabelStyle &pageStyle,
                      const LoginIndexLabelStyle &common, bool title);
    void setLayersToFirstState();
    void makePageCurrent(int page);
    void scheduleAutoScrollWait();
    void scrollToPage(int page);
    int pageWidth() const;
    void keepTextsFromTheBottom(int viewHeight);

    QList<LoginIndexPage> m_pages;
    int m_currentPageIndex = 0;
    int m_currentState = StateScrolling;
    bool m_autoScrollEnabled = true;
    bool m_autoScrollLooping = true;
    double m_autoScrollDurationOnPage = AutoScrollSeconds;
    LoginIndexLabelStyle m_commonPageSubTitleStyle;
    LoginIndexLabelStyle m_commonPageDescriptionStyle;

    QWidget *m_imageBG = nullptr;
    LoginIndexLayerView *m_backLayerView = nullptr;
    LoginIndexLayerView *m_frontLayerView = nullptr;
    ui::ScrollView *m_scrollView = nullptr;
    ui::PageControl *m_pageControl = nullptr;
    QPushButton *m_loginButton = nullptr;
    QTimer *m_autoScrollTimer = nullptr;
    // Per page: the title and description labels, with the top they were laid out at.
    QList<QPointer<QLabel>> m_titleLabels;
    QList<QPointer<QLabel>> m_descriptionLabels;
    // The height the labels' offsets are measured on; they keep their distance from its bottom.
    int m_laidOutHeight = 0;
    QPointer<QWidget> m_bottomShade;
};
