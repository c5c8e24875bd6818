#pragma once

// The stand-in answering every operation of the catalogue, with requests sent at once instead of
// after the pacing delay: the set-up of tests that drive screens or services through whole
// operations. Header-only, like StandinFixture.
#include "server/OperationCatalog.h"
#include "support/StandinFixture.h"

namespace qmxtest {

class CatalogStandinFixture : public StandinFixture {
protected:
    void prepareStandin(StandinServer &server) override { OperationCatalog::install(server); }

    void SetUp() override
    {
        StandinFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        sendWithoutDelay();
    }
};

} // namespace qmxtest
