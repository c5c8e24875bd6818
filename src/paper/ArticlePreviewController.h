#pragma once

// The preview of an article being written: the article as readers will see it (an ArticleView
// under a bar with "返回" and "发表"), slid up from the bottom over the composer and slid back
// down when either key is used. It is no screen of its own: it lives in the composer's view,
// filled anew each time it is presented, and tells its delegate which key was used.
#include "paper/NewspaperRecords.h"
#include "platform/ViewController.h"

class ArticleView;
class QPushButton;

class ArticleReviewDelegate {
public:
    virtual ~ArticleReviewDelegate() = default;
    virtual void ArticleReviewLeftButtonClicked(QPushButton *) {}
    virtual void ArticleReviewRightButtonClicked(QPushButton *) {}
};

class ArticlePreviewController : public ui::ViewController {
    Q_OBJECT
public:
    static constexpr double SlideSeconds = 0.3;
    static inline const QRect ArticleFrame{0, 64, 320, 367};

    explicit ArticlePreviewController(QWidget *parent = nullptr);
    ~ArticlePreviewController() override;

    void setArticleInfo(const ArticleInfo &info) { m_articleInfo = info; }
    const ArticleInfo &articleInfo() const { return m_articleInfo; }
    void setArticleReviewDelegate(ArticleReviewDelegate *delegate) { m_delegate = delegate; }

    // Fills the article view from the record and slides up over `superview` from its bottom.
    void presentWithSuperview(QWidget *superview);
    // Slides down out of its superview and hides.
    void removeFromSuperviewWithAnimation();
    bool isPresented() const { return m_presented; }

    void leftButtonClicked();
    void rightButtonClicked();

    ArticleView *articleView() const { return m_articleView; }
    QPushButton *leftButton() const { return m_leftBtn; }
    QPushButton *rightButton() const { return m_rightBtn; }

private:
    void fill();

    ArticleInfo m_articleInfo;
    ArticleReviewDelegate *m_delegate = nullptr;
    ArticleView *m_articleView = nullptr;
    QPushButton *m_leftBtn = nullptr;
    QPushButton *m_rightBtn = nullptr;
    bool m_presented = false;
};
