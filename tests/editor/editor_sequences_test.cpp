#include "tests/support/ui/gui_environment.h"

#include "tests/support/ui/editor_sequence.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace nivora {
namespace {

// Random operation sequences on random bodies: every reported body is valid and loads back to
// itself, and the document always matches the last report.
TEST(EditorSequences, EveryReportedBodyIsValidAndRoundTrips)
{
    std::mt19937 random(20261216);
    for (int run = 0; run < 400; ++run) {
        std::vector<std::uint8_t> bytes(240);
        for (auto& byte : bytes) byte = std::uint8_t(random());
        const std::string failure = testing_support::runEditorSequence(bytes.data(), bytes.size());
        ASSERT_TRUE(failure.empty()) << "run " << run << ": " << failure;
    }
}

} // namespace
} // namespace nivora
