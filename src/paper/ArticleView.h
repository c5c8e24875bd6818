#pragma once

// The body of an article its paper's owner wrote: picture (101), paper name (102), creation time
// (105), decorations (103, 106), title (100, 19 points in 280 from (20, 20)), subscribe key (104)
// and the body, justified. The header parts move down by the title's height T; the body starts 5
// points under them. Fewer than 50 named stocks link; the content is H + 135 high.
#include "paper/ArticleBodyView.h"

class ArticleView : public ArticleBodyView {
    Q_OBJECT
public:
    static constexpr int TitleWidth = 280;

    ArticleView(const QRect &frame, QWidget *parent);

    void viewSetData(const ArticleInfo &article, bool isSubscribe);
    void articleContentLabelText(const QString &content, const QList<ArticleStock> &stocks);
    void articleReaderView(QWidget *strip) override;

    qreal titleHeight() const { return m_titleHeight; }

private:
    qreal m_titleHeight = 0;
};
