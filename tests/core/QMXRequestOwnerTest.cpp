/*
 * Checks that an owner cancels the requests recorded under its keys, both on demand and when it is
 * destroyed. Clearing cancels but keeps the entries, whereas removing all cancels and forgets
 * them.
 */
#include "core/QMXRequestOwner.h"
#include "support/mock/FakeRequest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
using qmxtest::FakeRequest;
class Owner : public QMXRequestOwner {};
} // namespace

TEST(QMXRequestOwner, FreeingTheOwnerCancelsWhatIsRecorded)
{
    // Declared outside the block so that they outlive the owner and their cancel counts can be
    // read.
    FakeRequest a, b, done;
    {
        Owner owner;
        owner.recordQmxRequest("0xa", &a);
        owner.recordQmxRequest("0xb", &b);
        owner.recordQmxRequest("0xdone", &done);
        owner.removeQmxRequestFromDictionary("0xdone");
        owner.recordQmxRequest("", &done); // an empty key records nothing
        EXPECT_EQ(owner.qmxRequestCount(), 2);
    }
    EXPECT_EQ(a.cancels, 1);
    EXPECT_EQ(b.cancels, 1);
    EXPECT_EQ(done.cancels, 0);
}

TEST(QMXRequestOwner, ClearKeepsEntriesRemoveAllForgetsThem)
{
    FakeRequest a, later;
    Owner owner;
    owner.recordQmxRequest("0xa", &a);
    owner.clearQMXHttpRequest();
    EXPECT_EQ(a.cancels, 1);
    EXPECT_TRUE(owner.hasQmxRequest("0xa"));
    owner.removeAllQMXHttpRequest();
    EXPECT_EQ(owner.qmxRequestCount(), 0);
    owner.recordQmxRequest("0xlater", &later);
    owner.removeAllQMXHttpRequest();
    EXPECT_EQ(later.cancels, 1);
    // One cancel came from the clear and one from the first removal; the second removal no longer
    // knows this request.
    EXPECT_EQ(a.cancels, 2);
}

TEST(QMXRequestOwner, RequestFreedBeforeItsOwnerIsSkipped)
{
    Owner owner;
    auto r = std::make_unique<FakeRequest>();
    owner.recordQmxRequest("0xr", r.get());
    r.reset();
    owner.clearQMXHttpRequest(); // must not touch the freed request
    // The entry stays although its request is gone, so a recorded key does not prove a living
    // request.
    EXPECT_TRUE(owner.hasQmxRequest("0xr"));
}
