#pragma once

// The body of an article forwarded into a paper: the forwarder's picture (200), name (201) and
// comment (202), the paper's name (203), then on a panel (108) from d + 5 the forwarded article:
// its title at d + 18, picture (101), source paper (102), time (105), decorations (103, 106) and
// the body, left-aligned with breaks between characters, always with its stock links. d is the
// comment's bottom, at least 62; the content is d + H + 135 high.
#include "paper/ArticleBodyView.h"

class ArticleReproduceView : public ArticleBodyView {
    Q_OBJECT
public:
    static constexpr int MinCommentBottom = 62;

    ArticleReproduceView(const QRect &frame, QWidget *parent);

    void viewSetData(const ArticleInfo &article, bool isSubscribe);
    void aricleContent(const QString &content, const QList<ArticleStock> &stocks);
    void articleReaderView(QWidget *strip) override;
    void hideSubscribe() override;

    QLabel *arCommentLbl() const { return m_arCommentLbl; }
    qreal commentBottom() const { return m_d; }
    qreal titleHeight() const { return m_titleHeight; }

private:
    void placePaperName();

    QLabel *m_arCommentLbl;
    qreal m_d = MinCommentBottom;
    qreal m_titleHeight = 0;
};
