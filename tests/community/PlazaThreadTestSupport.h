/*
 * Opens a post thread from the home screen and tells a test when its loads are over. open() passes
 * the post id and list row through the shared zizidozidura values, pushes the screen by name and
 * returns it; a test then calls settled() before it reads the rows. The voice fixture adds a
 * recorder and a player that need no sound hardware. Registered screens and audio factories are
 * shared by the whole program, so each SetUp() has a TearDown() that undoes it before the base
 * fixture goes.
 */
#pragma once

// The post thread against the stand-in's community board, as the first demo account.
#include "PlazaListTestSupport.h"

#include "community/Screens.h"
#include "community/ZizidoZiduraPlazaDetailViewController.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioRecorder.h"
#include "text/SendMsgAndFaceView.h"
#include "voice/QMXRecordView.h"

namespace plazatest {

// A post thread opened from the home screen on a seeded post of the stand-in's board.
class PlazaThreadFixture : public PlazaListFixture {
protected:
    bool withPictures() const override { return true; }
    void SetUp() override
    {
        PlazaListFixture::SetUp();
        // A fatal failure in the base SetUp() returns from that function alone, so it is checked
        // before building on it.
        ASSERT_FALSE(HasFatalFailure());
        registerCommunityScreens(ui::ScreenRegistry::instance());
    }
    void TearDown() override
    {
        // Removes the community screens but leaves the DetailScreen entry in the registry.
        for (const QString &name : ui::ScreenRegistry::instance().names())
            if (name.startsWith("ZizidoZidura") && name != ZizidoZiduraMainBaseView::DetailScreen)
                ui::ScreenRegistry::instance().remove(name);
        PlazaListFixture::TearDown();
    }
    ZizidoZiduraPlazaDetailViewController *open(qint64 squareId, qint64 row = 4)
    {
        // Both values must be stored before the push, since the thread has no other way here to
        // learn its post and row.
        zizidozidura::put(zizidozidura::PlazaDetailId, QString::number(squareId));
        zizidozidura::put(zizidozidura::PlazaSelectRow, row);
        host->pageToNotOnlyOnePageWithName(ZizidoZiduraMainBaseView::DetailScreen);
        // Ends the push at once, so that the top controller asked for next is the new screen. The
        // result is null if something else is on top.
        nav()->finishTransition();
        auto *thread = qobject_cast<ZizidoZiduraPlazaDetailViewController *>(nav()->topViewController());
        if (thread)
            thread->resize(320, 568);
        return thread;
    }
    // `count` is the total of getSquareFollow requests so far, not the number since the last call:
    // 1 after opening, 2 after one more page. The flags alone would not do, as they are also idle
    // before a request starts. Gives false after 15 seconds.
    bool settled(ZizidoZiduraPlazaDetailViewController *thread, int count)
    {
        return qmxtest::waitFor([&] { return requests("getSquareFollow") >= count && !thread->tvPlaza()->bRDLoading
                                             && !thread->tvPlaza()->bNDLoading && !thread->isProgressLoging(); },
                                15000);
    }
    // Keeps the row order, so comparing the result checks order and completeness together.
    QList<int> floors(ZizidoZiduraPlazaDetailViewController *thread) const
    {
        QList<int> out;
        for (const auto &r : thread->plazaArray())
            out << r->floor;
        return out;
    }
    const CommunityStore::Post *longest() const
    {
        const CommunityStore::Post *found = nullptr;
        // On a tie the first post stays. The result is null just for an empty board.
        for (const CommunityStore::Post &p : board->posts())
            if (!found || p.follows.size() > found->follows.size())
                found = &p;
        return found;
    }
};

// A thread (or comment thread) whose bar records from the test recorder and plays through the test player.
class PlazaThreadVoiceFixture : public PlazaThreadFixture {
protected:
    void SetUp() override
    {
        PlazaThreadFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // install() hands back a factory, which is kept for TearDown(). Each tick of the test
        // recorder stands for 0.2 s, so 16 ticks are 3.2 s.
        m_recorder = platform::TestAudioRecorder::install([](platform::TestAudioRecorder &r) { r.setTickSeconds(0.2); });
        m_player = platform::TestAudioPlayer::install();
    }
    void TearDown() override
    {
        platform::AudioRecorder::setFactory(std::move(m_recorder));
        platform::AudioPlayer::setFactory(std::move(m_player));
        PlazaThreadFixture::TearDown();
    }
    // Returns void because ASSERT_TRUE needs it; callers check HasFatalFailure() afterwards.
    static void record(SendMsgAndFaceView *bar, int ticks)
    {
        bar->btnRecordAction();
        QMXRecordView *panel = bar->recordView();
        // Set before recording starts, so the length comes from the loop's ticks and not from real
        // time.
        panel->setManualTicks(true);
        panel->recordDownAction();
        for (int i = 0; i < ticks; ++i)
            panel->recordLengthCount();
        panel->longPressEnded();
        // The recording is not ready as soon as the press ends; the bar's send key tells when it
        // is.
        ASSERT_TRUE(qmxtest::waitFor([&] { return bar->isSendEnabled(); }, 8000));
    }
    const CommunityStore::Post *shortPost() const
    {
        // One to five follows fit on the thread's first page, so a reply shows up as its last row.
        // Null if the board has no such post.
        for (const CommunityStore::Post &p : board->posts())
            if (p.topTitle.isEmpty() && p.follows.size() >= 1 && p.follows.size() < 6)
                return &p;
        return nullptr;
    }

    platform::AudioRecorder::Factory m_recorder;
    platform::AudioPlayer::Factory m_player;
};

} // namespace plazatest
