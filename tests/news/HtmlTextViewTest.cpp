// The article body view: picture placeholders, the cache, scaling, downloads (faked), the photo
// browser, and bodies that try what an article should not.
#include "FakeHtmlTextView.h"

#include "news/BaseTextView.h"
#include "news/TextEditMenu.h"

#include "core/QMXCacheManager.h"
#include "toolkit/MWPhoto.h"
#include "toolkit/QMXPhotoBrowser.h"
#include "support/WidgetHelpers.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTextDocument>

#include <gtest/gtest.h>

using newstest::FakeHtmlTextView;

namespace {

// The address mostly serves as a key: the fake view notes what would be sent in `sent`, and the
// test answers through finish or fail.
QString url(const QString &name) { return QStringLiteral("http://127.0.0.1:1/qmx/hotspot/pic.do?name=") + name; }

// Every case starts without cached pictures.
class HtmlTextViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both the files and the memory cache have to go. A picture left in either could be taken
        // as cached, and then the expected downloads would not be sent.
        QDir(QMXCacheManager::htmlFolder()).removeRecursively();
        QMXCacheManager::clearMemoryCache();
    }
};

} // namespace

TEST_F(HtmlTextViewTest, WithoutPicturesTheHtmlIsShownUnchanged)
{
    FakeHtmlTextView view;
    const QString html = QStringLiteral("<p>沪深两市<b>放量</b>上涨</p><p>第二段</p>");
    view.loadHTMLString(html);
    // No picture tags means nothing to wait for, so the page is shown and its size reported once,
    // right away.
    EXPECT_EQ(view.sum(), 0);
    EXPECT_TRUE(view.sent.isEmpty());
    EXPECT_EQ(view.webView()->htmlString(), html);
    ASSERT_EQ(view.reported.size(), 1);
    EXPECT_EQ(view.reported.first().width(), 320);
    EXPECT_GT(view.reported.first().height(), 20);
}

TEST_F(HtmlTextViewTest, CachedPicturesAreScaledIntoTheFirstPage)
{
    // The sizes agree with shrinking both sides by 0.95 until the width is at most 310. For 620 x
    // 300 that takes 14 steps: 13 leave 318.3, the next gives 302.4 x 146.3. A tag without sizes
    // gets them with one decimal before its src. A tag with its own sizes has them replaced in
    // place by whole numbers, cut and not rounded: 640 x 480 gives 296.5 x 222.4 and is written as
    // 296 and 222.
    const struct {
        const char *name;
        int w, h;
        QString tag;      // %1: the URL
        QString expected; // %1: the cached file
    } cases[] = {
        {"wide", 620, 300, "<img src=\"%1\">", "<img width=\"302.4\" height=\"146.3\" src=\"file://%1\">"},
        // 311 x 0.95 = 295.45, which a double holds as 295.4499...: "%.1f" writes 295.4.
        {"narrow", 311, 100, "<img src=\"%1\">", "<img width=\"295.4\" height=\"95.0\" src=\"file://%1\">"},
        {"small", 300, 100, "<img src=\"%1\"/>", "<img width=\"300.0\" height=\"100.0\" src=\"file://%1\"/>"},
        {"photo", 640, 480, "<img src='%1' width='640' height='480'>", "<img src='file://%1' width=\"296\" height=\"222\">"},
        {"photo2", 640, 480, "<img width=\"640\" height=\"480\" src=\"%1\">", "<img width=\"296\" height=\"222\" src=\"file://%1\">"},
    };
    for (const auto &c : cases) {
        const QString u = url(QString::fromLatin1(c.name));
        const QString path = FakeHtmlTextView::cache(u, c.w, c.h);
        FakeHtmlTextView view;
        view.loadHTMLString(QStringLiteral("<p>a</p>") + c.tag.arg(u) + QStringLiteral("<p>b</p>"));
        EXPECT_TRUE(view.sent.isEmpty()) << c.name;
        // The transformed text holds a numbered placeholder for each tag. loadingString is the
        // same text with the placeholders filled in, so the two must stay in step.
        EXPECT_EQ(view.transformHtmlStr(), QStringLiteral("<p>a</p><!--IMG#0--><p>b</p>")) << c.name;
        EXPECT_EQ(view.loadingString(), QStringLiteral("<p>a</p>") + c.expected.arg(path) + QStringLiteral("<p>b</p>"))
            << c.name;
        EXPECT_EQ(view.webView()->htmlString(), view.loadingString()) << c.name;
        EXPECT_EQ(view.reported.size(), 1) << c.name;
    }
    // A width of exactly 310 is still within the limit and is not shrunk; an empty size comes back
    // as it is.
    EXPECT_EQ(HtmlTextView::scaled(QSizeF(310, 50)), QSizeF(310, 50));
    EXPECT_EQ(HtmlTextView::scaled(QSizeF(0, 0)), QSizeF(0, 0));
}

TEST_F(HtmlTextViewTest, DownloadsShowTheDefaultPictureThenTheirOwn)
{
    const QString cached = url(QStringLiteral("cached"));
    const QString cachedPath = FakeHtmlTextView::cache(cached, 100, 50);
    const QString twice = url(QStringLiteral("twice")), missing = url(QStringLiteral("missing"));
    const QString other = url(QStringLiteral("other"));
    FakeHtmlTextView view;
    // The tags cover each state at once: an address used twice, a cached one, one with its own
    // sizes that will fail, and one that stays unanswered to the end.
    view.loadHTMLString(QStringLiteral("<img src=\"%1\"><img src=\"%2\"><img src=\"%3\" width=\"620\" height=\"300\">"
                                       "<img src=\"%1\" alt=\"again\"><img src=\"%4\">")
                            .arg(twice, cached, missing, other));
    // Five tags; the same address twice is fetched once.
    ASSERT_EQ(view.sum(), 5);
    // This counts distinct addresses, the cached one included, so it is one more than the number
    // of downloads sent.
    EXPECT_EQ(view.count(), 4);
    EXPECT_EQ(view.sent, QStringList({twice, missing, other}));
    const QString def = view.defaultImagePath();
    const QString defaultTag = QStringLiteral("<img width=\"305\" height=\"160\" src=\"file://%1\"/>").arg(def);
    // The third tag's 620 x 300 goes through the same scaling as a picture's size: 302.4 and
    // 146.3, written as 302 and 146.
    const QString sizedDefault = QStringLiteral("<img src=\"file://%1\" width=\"302\" height=\"146\">").arg(def);
    const QString loading = view.loadingString();
    // The two tags of the repeated address and the last one. The default tag replaces the whole
    // original tag, so the alt text does not make the repeated one differ.
    EXPECT_EQ(loading.count(defaultTag), 3);
    // A tag with both sizes keeps them, scaled, around the default picture.
    EXPECT_TRUE(loading.contains(sizedDefault));
    EXPECT_TRUE(loading.contains(QStringLiteral("file://") + cachedPath));
    EXPECT_EQ(view.reported.size(), 1); // one page once every address was examined

    // The failed one keeps the default picture, also after another download completed; so do the
    // cached picture and the one still downloading.
    view.fail(missing);
    // Three were sent; the failed one is no longer running, which leaves the repeated address and
    // the last one.
    EXPECT_EQ(view.runningDownloads().size(), 2);
    view.finish(twice, FakeHtmlTextView::png(400, 200));
    EXPECT_EQ(view.runningDownloads().size(), 1);
    const QString twicePath = QMXCacheManager::cacheHtmlPathForURL(twice);
    const QString done = view.finishString();
    EXPECT_EQ(done.count(QStringLiteral("file://") + twicePath), 2); // every placeholder of the address
    // 400 x 200 needs five steps of 0.95: 400 x 0.7738 = 309.5 and 200 x 0.7738 = 154.8.
    EXPECT_TRUE(done.contains(QStringLiteral("<img width=\"309.5\" height=\"154.8\" src=\"file://%1\">").arg(twicePath)));
    EXPECT_TRUE(done.contains(QStringLiteral("file://") + cachedPath));
    EXPECT_TRUE(done.contains(sizedDefault));
    // Only the unanswered last tag still has the plain default; both tags of the repeated address
    // have changed over.
    EXPECT_EQ(done.count(defaultTag), 1);
    EXPECT_EQ(view.webView()->htmlString(), done);
    // The first page and the one after the finished download. The failure between them made no
    // page of its own.
    EXPECT_EQ(view.reported.size(), 2);
    EXPECT_TRUE(QFile::exists(twicePath));
}

TEST_F(HtmlTextViewTest, BadDownloadsCountAsFailed)
{
    // Each row must be refused for what it holds, though the download itself succeeded. The
    // truncated one begins like a real PNG but ends after 40 bytes. The pictures over 4096 on one
    // side are tiny on the other, so each side needs its own check. The last row is one byte over
    // the limit.
    const struct {
        const char *name;
        QByteArray data;
    } cases[] = {
        {"not a picture", QByteArray("<html>404</html>")},
        {"empty", QByteArray()},
        {"truncated", FakeHtmlTextView::png(50, 50).left(40)},
        {"wider than 4096", FakeHtmlTextView::png(5000, 4)},
        {"taller than 4096", FakeHtmlTextView::png(4, 4100)},
        {"over 16 MB", QByteArray(16 * 1024 * 1024 + 1, 'x')},
    };
    for (const auto &c : cases) {
        // Each case has its own address, because the cache is emptied only before the whole test
        // and not between the rows.
        const QString u = url(QStringLiteral("bad_") + QString::fromLatin1(c.name).replace(' ', '_'));
        FakeHtmlTextView view;
        view.loadHTMLString(QStringLiteral("<img src=\"%1\">").arg(u));
        ASSERT_EQ(view.sent.size(), 1) << c.name;
        // The data arrives as a completed download, so refusing it has to end the download, write
        // no file and leave the page already shown.
        view.finish(u, c.data);
        EXPECT_TRUE(view.runningDownloads().isEmpty()) << c.name;
        EXPECT_FALSE(QFile::exists(QMXCacheManager::cacheHtmlPathForURL(u))) << c.name;
        EXPECT_EQ(view.reported.size(), 1) << c.name; // no new page
        EXPECT_TRUE(view.webView()->htmlString().contains(view.defaultImagePath())) << c.name;
    }
}

TEST_F(HtmlTextViewTest, OutsideInputIsNotObeyed)
{
    FakeHtmlTextView view;
    // Only http and https pictures are fetched; every other source shows the default picture.
    view.loadHTMLString(QStringLiteral("<p>正文</p><script>document.write('SCRIPTRAN')</script>"
                                       "<img src=\"file:///etc/passwd\"><img src=\"data:image/png;base64,AAAA\">"
                                       "<img src=\"javascript:alert(1)\"><img src=\"ftp://x/y.png\"><img width=\"9e9\" height=\"9e9\" src=\"%1\">")
                            .arg(url(QStringLiteral("huge"))));
    // The tag with the absurd sizes has an ordinary http address, so it is still fetched; it is
    // only its sizes that must not reach the page.
    EXPECT_EQ(view.sent, QStringList({url(QStringLiteral("huge"))}));
    const QString page = view.webView()->htmlString();
    EXPECT_FALSE(page.contains(QLatin1String("/etc/passwd")));
    EXPECT_FALSE(page.contains(QLatin1String("9e9")));
    EXPECT_FALSE(view.webView()->toPlainText().contains(QLatin1String("SCRIPTRAN")));
    // The sizes a tag gives are never laid out past sane bounds.
    EXPECT_LT(view.webView()->contentHeight(), 5000);

    // The view itself reads only its own pictures.
    BaseWebView *web = view.webView();
    EXPECT_FALSE(web->isAllowedPicture(QStringLiteral("/etc/passwd")));
    EXPECT_TRUE(web->isAllowedPicture(view.defaultImagePath()));
    const QString cached = FakeHtmlTextView::cache(url(QStringLiteral("ok")), 10, 10);
    EXPECT_TRUE(web->isAllowedPicture(cached));
    // This path begins with the picture folder and climbs out of it, so comparing the beginning of
    // the text is not enough: the path has to be resolved first.
    EXPECT_FALSE(web->isAllowedPicture(QMXCacheManager::htmlFolder() + QStringLiteral("/../../../etc/passwd")));
    // Asking the document directly goes past the rewriting of the tags, so this tests the view's
    // own check. A refused file is answered with the default picture.
    const QVariant passwd = web->document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("file:///etc/passwd")));
    const QImage fallback = BaseWebView::readPicture(view.defaultImagePath());
    // Without this, two empty sizes would compare equal below and the test would pass without any
    // picture.
    ASSERT_FALSE(fallback.isNull());
    EXPECT_EQ(passwd.value<QPixmap>().size(), fallback.size());

    // Links open only with http and https: nothing else is presented or loaded.
    EXPECT_FALSE(view.webViewShouldStartLoad(web, QUrl(QStringLiteral("javascript:alert(1)")),
                                             BaseWebViewDelegate::NavigationType::LinkClicked));
}

TEST_F(HtmlTextViewTest, ManyPicturesAndRefusedDownloads)
{
    FakeHtmlTextView view;
    QString html;
    // i % 50 gives 50 addresses with ten tags each, so 500 tags must lead to 50 downloads and
    // still to a single page.
    for (int i = 0; i < 500; ++i)
        html += QStringLiteral("<img src=\"%1\">").arg(url(QStringLiteral("many%1").arg(i % 50)));
    view.loadHTMLString(html);
    EXPECT_EQ(view.sum(), 500);
    EXPECT_EQ(view.sent.size(), 50);
    EXPECT_EQ(view.reported.size(), 1);

    // A download that could not be sent leaves the default picture and the page still shows.
    FakeHtmlTextView refused;
    refused.refuse = true;
    refused.loadHTMLString(QStringLiteral("<img src=\"%1\">").arg(url(QStringLiteral("refused"))));
    // A refusal counts as an answer: if the view went on waiting for it, no page would be
    // reported.
    EXPECT_EQ(refused.reported.size(), 1);
    EXPECT_TRUE(refused.webView()->htmlString().contains(refused.defaultImagePath()));
}

TEST_F(HtmlTextViewTest, FreeingTheViewCancelsItsDownloads)
{
    QStringList cancelled;
    {
        FakeHtmlTextView view;
        view.loadHTMLString(QStringLiteral("<img src=\"%1\"><img src=\"%2\">").arg(url("c1"), url("c2")));
        ASSERT_EQ(view.runningDownloads().size(), 2);
        view.clearQmxDicRequest();
        // The list belongs to the view, which ends with this block, so it is copied out for the
        // check below.
        cancelled = view.cancelled;
        EXPECT_TRUE(view.runningDownloads().isEmpty());
    }
    EXPECT_EQ(cancelled.size(), 2);
}

TEST_F(HtmlTextViewTest, APictureTapOpensTheBrowser)
{
    QWidget window;
    window.resize(320, 568);
    auto *view = new FakeHtmlTextView(&window);
    // The names contain a space on purpose, so that paths with and without %20 can be tried.
    const QString first = url(QStringLiteral("tap a")), second = url(QStringLiteral("tap b"));
    const QString firstPath = FakeHtmlTextView::cache(first, 200, 100);
    const QString secondPath = FakeHtmlTextView::cache(second, 200, 100);
    // The first two pictures are cached and the third is not; the browser must offer all three in
    // page order.
    view->loadHTMLString(QStringLiteral("<img src=\"%1\"><p>x</p><img src=\"%2\"><img src=\"%3\">")
                             .arg(first, second, url(QStringLiteral("tap c"))));
    window.show();

    // The start index is the tapped picture's place on the page: 1 for the second, and 0 for the
    // first also when its space is written as %20. A navigation without a usable path gives -1,
    // and the browser still opens, at page 0.
    const struct {
        QString navigation;
        int start;
    } cases[] = {
        {QStringLiteral("imageclick:file://") + secondPath, 1},
        {QStringLiteral("imageclick:file://") + QString(firstPath).replace(' ', QStringLiteral("%20")), 0},
        {QStringLiteral("imageclick"), -1},
        {QStringLiteral("imageclick:file"), -1},
    };
    for (const auto &c : cases) {
        // The answer is false even when the tap is understood: the navigation only carries the
        // path and must never load as a page.
        EXPECT_FALSE(view->webViewShouldStartLoad(view->webView(), QUrl::fromEncoded(c.navigation.toUtf8()),
                                                  BaseWebViewDelegate::NavigationType::Other));
        EXPECT_EQ(view->browserStartIndex(), c.start) << c.navigation.toStdString();
        ASSERT_TRUE(view->browser()) << c.navigation.toStdString();
        EXPECT_EQ(view->browser()->currentPageIndex(), std::max(c.start, 0));
        ASSERT_EQ(view->numberOfPhotosInPhotoBrowser(), 3);
        EXPECT_FALSE(view->photoAtIndex(0)->underlyingImage().isNull()); // cached
        EXPECT_EQ(view->photoAtIndex(2)->photoURL(), url(QStringLiteral("tap c"))); // loads from its address
        // An index past the last picture gives null instead of reading beyond the list.
        EXPECT_EQ(view->photoAtIndex(3), nullptr);
        // The browser is closed so that the next row is judged by the one it opens itself.
        view->browser()->dismiss();
    }

    // A click on the picture itself makes the same navigation.
    ASSERT_TRUE(view->webView()->clickAt(QPoint(20, 20)));
    EXPECT_EQ(view->browserStartIndex(), 0);
    // clickAt runs first, so the index is read after the click. This fails only if the click is
    // handled and the start index is then other than 0.
    EXPECT_FALSE(view->webView()->clickAt(QPoint(300, 120)) && view->browserStartIndex() != 0);
}

TEST_F(HtmlTextViewTest, EditMenusOfferPasteCopyAndSelectAllOnly)
{
    for (const char *action : {"paste", "copy", "selectAll"})
        EXPECT_TRUE(texteditmenu::allows(QString::fromLatin1(action)));
    for (const char *action : {"cut", "delete", "define", "share", "_lookup"})
        EXPECT_FALSE(texteditmenu::allows(QString::fromLatin1(action)));

    FakeHtmlTextView view;
    view.loadHTMLString(QStringLiteral("<p>正文一段</p>"));
    // Copy is offered only once something is selected; paste does not appear because an article is
    // not editable.
    EXPECT_EQ(view.webView()->editMenuActions(), QStringList({"selectAll"}));
    view.webView()->selectAll();
    EXPECT_EQ(view.webView()->editMenuActions(), QStringList({"copy", "selectAll"}));

    BaseTextView text;
    HtmlTextView::setContentToHTMLStr(&text, QStringLiteral("<p><b>粗体</b>文字</p>"));
    // The markup has to become formatting: no tag may remain in the plain text.
    EXPECT_EQ(text.toPlainText(), QStringLiteral("粗体文字"));
    // Made editable, the text view can offer more actions than the article does, so each of them
    // is held against the permitted ones.
    text.setReadOnly(false);
    text.selectAll();
    for (const QString &a : text.editMenuActions())
        EXPECT_TRUE(texteditmenu::allows(a));
}

TEST_F(HtmlTextViewTest, Screenshots)
{
    QWidget phone;
    phone.resize(320, 568);
    phone.setStyleSheet(QStringLiteral("background:white;"));
    auto *view = new FakeHtmlTextView(&phone);
    view->setGeometry(0, 0, 320, 568);
    const QString cached = url(QStringLiteral("shot_cached"));
    FakeHtmlTextView::cache(cached, 620, 300);
    const QString a = url(QStringLiteral("shot_a")), b = url(QStringLiteral("shot_b"));
    view->loadHTMLString(QStringLiteral("<p>沪深两市今日放量上涨，成交额突破万亿。</p><img src=\"%1\"><p>板块轮动加快。</p>"
                                        "<img src=\"%2\"><p>北向资金净流入。</p><img src='%3' width='640' height='480'>")
                             .arg(cached, a, b));
    phone.show();
    // The condition is never true, so this is a plain pause of 50 ms before the picture is taken.
    qmxtest::waitFor([] { return false; }, 50);
    qmxtest::screenshot(&phone, QStringLiteral("news_body_loading"));
    view->finish(a, FakeHtmlTextView::png(311, 100, QColor(251, 140, 0)));
    view->finish(b, FakeHtmlTextView::png(640, 480, QColor(67, 160, 71)));
    qmxtest::waitFor([] { return false; }, 50);
    qmxtest::screenshot(&phone, QStringLiteral("news_body_done"));
    // One page while loading, with the cached picture in place, and one more for each finished
    // download.
    EXPECT_EQ(view->reported.size(), 3);
    // The whole parts of the three scaled heights: 300 to 146.3, 100 to 95.0 and 480 to 222.4. The
    // paragraphs must add to that.
    EXPECT_GT(view->reported.last().height(), 146 + 95 + 222);
}
