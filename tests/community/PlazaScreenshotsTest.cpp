// What the community's cards and lists look like at the phone's size, with the stand-in's drawn
// avatars and pictures: a top post, a text post, a three-picture post and a shared item; the
// favourites list in edit mode.
#include "PlazaListTestSupport.h"

#include <gtest/gtest.h>

using namespace plazatest;

namespace {

class PlazaScreenshotsTest : public PlazaListFixture {
protected:
    bool withPictures() const override { return true; }

    // A phone-sized frame holding the list.
    std::unique_ptr<QWidget> phone()
    {
        auto frame = std::make_unique<QWidget>();
        frame->setFixedSize(320, 568);
        frame->setAttribute(Qt::WA_DontShowOnScreen);
        return frame;
    }
};

} // namespace

TEST_F(PlazaScreenshotsTest, TopTextPicturesAndSharedCards)
{
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(standin().httpPort());
    const CommunityStore::Post *text = nullptr, *pictures = nullptr, *shared = nullptr, *top = nullptr;
    for (const CommunityStore::Post &p : board->posts()) {
        if (!p.topTitle.isEmpty())
            top = top ? top : &p;
        else if (p.type == "text" && !text && p.say.size() > 20)
            text = &p;
        else if (p.type == "img" && !pictures && p.pictures.size() >= 3)
            pictures = &p;
        else if (p.type == "share" && !shared && !p.say.isEmpty())
            shared = &p;
    }
    ASSERT_TRUE(text && pictures && shared && top);
    standin().setReply("getTopicSquare",
                       QVariantMap{{"success", true},
                                   {"squareList", QVariantList{board->postObject(*text, userId, base),
                                                               board->postObject(*pictures, userId, base),
                                                               board->postObject(*shared, userId, base)}}});
    auto frame = phone();
    TopicList list(QRect(0, 0, 320, 568), frame.get());
    list.setUserId(userId);
    list.setTopicName("#每日复盘#");
    ZizidoZiduraPlazaRecordParser parser;
    list.addTop(parser.parserPlazaTop(QVariantMap{{"squareId", top->squareId}, {"title", top->topTitle},
                                                  {"updateTime", top->updateTime}}));
    frame->show();
    list.viewDidAppear();
    ASSERT_TRUE(loaded(&list, "getTopicSquare", 1));
    ASSERT_EQ(list.recordArray().size(), 3);
    EXPECT_EQ(list.recordArray().at(1).imageMaxUrlArray.size(), pictures->pictures.size());
    // The avatars and pictures come from the stand-in's file store.
    // The three pictures (a poster's avatar is the address the poster's own record gives, and this
    // board's posters have none, so theirs is drawn without a request).
    ASSERT_TRUE(qmxtest::waitFor([&] { return requests("getTalkFile") >= 3; }, 15000)) << requests("getTalkFile");
    qmxtest::wait(800);
    const QImage shot = frame->grab().toImage();
    EXPECT_EQ(shot.size() / shot.devicePixelRatio(), QSize(320, 568));
    qmxtest::screenshot(frame.get(), QStringLiteral("community_cards"));
}

TEST_F(PlazaScreenshotsTest, FavouritesInEditMode)
{
    auto frame = phone();
    FavoritesZizidoZiduraView list(QRect(0, 0, 320, 568), frame.get());
    list.setUserId(userId);
    frame->show();
    list.viewDidAppear();
    ASSERT_TRUE(loaded(&list, "getFavorSquare", 1));
    ASSERT_EQ(list.recordArray().size(), 20);
    list.setIsEdit(true);
    // The user swiped the second row: its delete key shows.
    list.tvPlaza()->tableView()->showDeleteConfirmationForRow(ui::IndexPath(1, 1), false);
    qmxtest::wait(800);
    qmxtest::waitForAnimations(frame.get(), 3000);
    qmxtest::screenshot(frame.get(), QStringLiteral("community_favourites_edit"));
    EXPECT_TRUE(list.tvPlaza()->tableView()->isEditing());
}
