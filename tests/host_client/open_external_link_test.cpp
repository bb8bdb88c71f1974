/*
 * Checks that openExternalLink filters and normalises an address before the host sees it. A
 * refused address is answered at once with a fixed text and no command, while an accepted one is
 * sent as open_external_url and stays unanswered until the test calls the stored answer. Outcome
 * holds what the receiver got, if anything.
 */
#include "ui/host_client/open_external_link.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace nivora {
namespace {

constexpr const char* kNotWebText = "外部リンクにはHTTPまたはHTTPSを指定してください。";

// Records every command and keeps its answer callback, so a test can answer at once or later.
struct FakeHost {
    struct Call {
        std::string command;
        boost::json::value arguments;
        HostAnswerHandler answer;
    };
    std::vector<Call> calls;
    // The closure points at this object, so a FakeHost is used where it was created.
    HostApi api{[this](std::string command, boost::json::value arguments, HostAnswerHandler answer) {
        calls.push_back({std::move(command), std::move(arguments), std::move(answer)});
    }};
};

struct Outcome {
    std::optional<Result<void>> result;
    std::function<void(Result<void>)> receiver()
    {
        return [this](Result<void> r) { result = std::move(r); };
    }
};

TEST(OpenExternalLinkTest, RefusesEverythingButHttpAndHttpsWithoutReachingTheHost)
{
    // The rows cover other schemes in either case, addresses without a scheme, the empty text, a
    // missing host and a space inside the host.
    const char* refused[] = {
        "mailto:someone@example.com",
        "MAILTO:someone@example.com",
        "ftp://example.com/",
        "file:///C:/notes.txt",
        "javascript:alert(1)",
        "data:text/html,hi",
        "tel:+81-3-0000-0000",
        "example.com",
        "//example.com/",
        "",
        "https://",
        "http://exa mple.com/",
    };
    for (const char* address : refused) {
        // Fresh objects for each address, so an earlier outcome cannot satisfy the checks.
        FakeHost host;
        Outcome outcome;
        openExternalLink(address, host.api, outcome.receiver());
        EXPECT_TRUE(host.calls.empty()) << address;
        ASSERT_TRUE(outcome.result) << address;
        ASSERT_FALSE(outcome.result->ok()) << address;
        EXPECT_EQ(outcome.result->error(), kNotWebText) << address;
    }
}

TEST(OpenExternalLinkTest, SendsTheNormalisedAddressAndSucceedsWhenTheHostDoes)
{
    FakeHost host;
    Outcome outcome;
    // Outer spaces go, scheme and host become lower case, the default port 443 is dropped,
    // "/a/../b" shrinks to "/b" and the inner space becomes %20. The fragment stays.
    openExternalLink(" HTTPS://Example.COM:443/a/../b?q r#f ", host.api, outcome.receiver());

    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].command, "open_external_url");
    EXPECT_EQ(boost::json::serialize(host.calls[0].arguments), R"({"url":"https://example.com/b?q%20r#f"})");
    EXPECT_FALSE(outcome.result) << "the link is open only once the host answers";

    // A null answer is the host's success.
    host.calls[0].answer(boost::json::value(nullptr));
    ASSERT_TRUE(outcome.result);
    EXPECT_TRUE(outcome.result->ok());
}

TEST(OpenExternalLinkTest, PassesOnTheHostsFailureText)
{
    FakeHost host;
    Outcome outcome;
    openExternalLink("http://example.com/", host.api, outcome.receiver());
    ASSERT_EQ(host.calls.size(), 1u);

    host.calls[0].answer(fail("URLを開けませんでした: no handler"));
    ASSERT_TRUE(outcome.result);
    ASSERT_FALSE(outcome.result->ok());
    EXPECT_EQ(outcome.result->error(), "URLを開けませんでした: no handler");
}

} // namespace
} // namespace nivora
