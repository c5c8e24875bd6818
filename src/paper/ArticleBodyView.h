#pragma once

// The common part of the two scrolling article bodies (ArticleView, ArticleReproduceView): the
// title (tag 100), the subscribe key (104) and the body (107, a rich-text label in grey 83 at 18
// points) on one base view that covers the content, the copy menu "复制全文" on a long press
// (copies the body as received, hidden while dragging), the stock links and the place of the
// readers strip below the body.
#include "core/QMXScrollView.h"
#include "paper/NewspaperRecords.h"

#include <QList>
#include <QString>

class QLabel;
class QPushButton;
class RCLabel;

class ArticleViewDelegate {
public:
    virtual ~ArticleViewDelegate() = default;
    virtual void paperSubscribeClicked(QWidget *sender) = 0;
};

class ArticleBodyView : public QMXScrollView, public ui::ScrollViewDelegate {
    Q_OBJECT
public:
    static inline const QString CopyTitle = QStringLiteral("复制全文");
    // Fewer names than this link on an original article.
    static constexpr int MaxLinkedStocks = 50;
    static constexpr int BodyLeft = 20;
    static constexpr int BodyWidth = 280;

    ArticleBodyView(const QRect &frame, QWidget *parent);

    void setADelegate(ArticleViewDelegate *delegate) { m_delegate = delegate; }
    // The signed-in user: his own paper's article offers no subscribe key.
    void setViewerId(const QString &userId) { m_viewerId = userId; }

    RCLabel *articleContent() const { return m_articleContent; }
    QLabel *articleTitle() const { return m_articleTitle; }
    QPushButton *subscribeBtn() const { return m_subscribeBtn; }
    QWidget *baseView() const { return m_baseView; }
    QString text() const { return m_text; }

    // The body markup: the names of `stocks` linked (the later stock of a name wins; a name not in
    // the body is left out), everything escaped.
    static QString bodyMarkup(const QString &content, const QList<ArticleStock> &stocks);

    // Places the readers strip below the body and grows the content.
    virtual void articleReaderView(QWidget *strip) = 0;
    // Hides the subscribe key (after a subscription).
    virtual void hideSubscribe();

    // The copy menu at the body; copyContent puts the body as received on the clipboard.
    void showCopyMenu(QPoint at);
    void copyContent();

    void scrollViewWillBeginDragging(ui::ScrollView *) override;
    void scrollViewDidEndDragging(ui::ScrollView *, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView *) override;

protected:
    // Fills the body label; answers its optimum height H.
    qreal setBody(const QString &content, const QList<ArticleStock> &stocks, bool links);
    void showSubscribe(const ArticleInfo &article, bool isSubscribe);
    void setContentHeight(qreal height);
    QWidget *tagged(int tag) const;

    QWidget *m_baseView;
    QLabel *m_articleTitle;
    QPushButton *m_subscribeBtn;
    RCLabel *m_articleContent;
    ArticleViewDelegate *m_delegate = nullptr;
    QString m_viewerId;
    QString m_text;
    qreal m_contentHeight = 0;
};
