#pragma once

// The share sheet: a panel that slides up from the bottom of the screen over a dimmed layer, with
// an optional title, a grid of picture buttons (three a row) with a caption under each, and a
// cancel button. It tells its delegate which button was tapped and slides away. A tap on the
// dimmed layer outside the panel, or the start of a swipe-back, closes it without a word to the
// delegate; a tap on the panel's background does nothing.
//
// Share buttons carry the tags 0, 1, 2 ... in order; the cancel button carries the number of share
// buttons. The sheet is built once and can be shown and closed any number of times. It belongs
// to its creator: while shown it is a child of the view it covers, which must outlive it there
// (the root screen does); once closed it has no parent again.
#include "toolkit/LXBase.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QLabel;

class LXActivityDelegate {
public:
    virtual ~LXActivityDelegate() = default;
    // The 0-based index of the share button.
    virtual void didClickOnImageIndex(qint64 imageIndex) { Q_UNUSED(imageIndex) }
    virtual void didClickOnCancelButton() {}
};

class LXActivity : public LXBase {
    Q_OBJECT
public:
    static constexpr double AnimationSeconds = 0.5;
    static constexpr int ButtonSide = 50;
    static constexpr int RowHeight = 85;

    // Any text or list may be empty: the sheet has only the parts it is given.
    LXActivity(const QString &title, LXActivityDelegate *delegate, const QString &cancelButtonTitle,
               const QStringList &shareButtonTitles, const QStringList &shareButtonImagesName);
    ~LXActivity() override;

    // Adds the sheet to `host`, or without one to the view of the application window's root screen
    // (or, when there is none, the key window), and slides the panel up.
    void showInView(QWidget *host = nullptr);
    // Closes the sheet without telling the delegate.
    void tappedCancel();
    // The swipe-back began: close.
    void dragBackChange();

    LXBase *backGroundView() const { return m_backGroundView; }
    QString actionTitle() const { return m_actionTitle; }
    qint64 postionIndexNumber() const { return m_postionIndexNumber; }
    bool isHadTitle() const { return m_isHadTitle; }
    bool isHadShareButton() const { return m_isHadShareButton; }
    bool isHadCancelButton() const { return m_isHadCancelButton; }
    double LXActivityHeight() const { return m_LXActivityHeight; }
    LXActivityDelegate *delegate() const { return m_delegate; }
    void setDelegate(LXActivityDelegate *delegate) { m_delegate = delegate; }

    // Shown, and not on its way out.
    bool isShowing() const { return m_showing; }

    QLabel *titleLabel() const { return m_titleLabel; }
    QList<QAbstractButton *> shareButtons() const { return m_shareButtons; }
    QList<QLabel *> shareLabels() const { return m_shareLabels; }
    QAbstractButton *cancelButton() const { return m_cancelButton; }

    // Where the grid's parts go, in the panel, for the button in `row` and `column` (both from 1).
    // `height` is the panel's height before the grid (the title's), used only with a title.
    static QRectF shareButtonFrame(int row, int column, bool hasTitle, double height);
    static QRectF shareLabelFrame(int row, int column, bool hasTitle, double height);
    // A 1 x 1 picture of that colour.
    static QPixmap imageWithColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void creatButtonsWithTitle(const QString &title, const QString &cancelButtonTitle,
                               const QStringList &shareButtonTitles, const QStringList &shareButtonImagesName);
    QLabel *creatTitleLabelWith(const QString &title);
    QAbstractButton *creatShareButtonWithColumn(int row, int column);
    QLabel *creatShareLabelWithColumn(int row, int column);
    QAbstractButton *creatCancelButtonWith(const QString &title);
    void didClickOnImageIndex(QAbstractButton *button);
    void tappedBackGroundView() {}
    QRect screenBounds() const;

    bool m_isHadTitle = false;
    bool m_isHadShareButton = false;
    bool m_isHadCancelButton = false;
    LXBase *m_backGroundView = nullptr;
    QString m_actionTitle;
    qint64 m_postionIndexNumber = 0;
    double m_LXActivityHeight = 0;
    LXActivityDelegate *m_delegate = nullptr;

    QLabel *m_titleLabel = nullptr;
    QList<QAbstractButton *> m_shareButtons;
    QList<QLabel *> m_shareLabels;
    QAbstractButton *m_cancelButton = nullptr;
    bool m_showing = false;
    int m_generation = 0; // which show a closing slide belongs to
};
