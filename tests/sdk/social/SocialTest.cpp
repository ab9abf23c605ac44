/*
 * Checks when DesktopSocial delivers its answers and how much of a link may reach the log.
 * Requests only queue their callbacks and Poll runs them, so each test makes its calls first and
 * then polls.
 */
#include "sdk/social/DesktopSocial.hpp"

#include <gtest/gtest.h>

namespace {

TEST(DesktopSocial, AnswersOnTheNextPollNeverInsideTheCall) {
    sdk::DesktopSocial social;
    bool initialised = false;
    std::string link = "unset";
    social.Initialise({"app", "atelier://open/gallery?ref=abc"}, [&] {
        initialised = true;
        // Asked from inside a callback that Poll is running: the new request has to wait for the
        // following Poll.
        social.FetchDeferredAppLink([&](const sdk::AppLinkResult& r) { link = r.targetUrl; });
    });
    EXPECT_FALSE(initialised);
    EXPECT_FALSE(social.IsInitialised());
    social.Poll();
    EXPECT_TRUE(initialised);
    EXPECT_EQ(link, "unset") << "asked while answering: the link comes on the next frame";
    social.Poll();
    EXPECT_EQ(link, "atelier://open/gallery?ref=abc");
}

TEST(DesktopSocial, WithoutALinkTheAnswerIsEmpty) {
    sdk::DesktopSocial social;
    // Any text but the empty one will do, so that an empty answer differs from no answer.
    std::string link = "unset";
    social.Initialise({}, {});
    social.FetchDeferredAppLink([&](const sdk::AppLinkResult& r) { link = r.targetUrl; });
    social.Poll();
    EXPECT_EQ(link, "");
}

TEST(SocialLinks, OnlySchemeHostAndPathAreLogged) {
    struct Case {
        const char* link;
        const char* logged;
    };
    // The query, the fragment and user:pw@ are dropped. A link without a scheme is replaced whole
    // by a fixed text, so none of it is logged.
    const Case cases[] = {
        {"", ""},
        {"atelier://open/dress?campaign=spring&uid=42", "atelier://open/dress"},
        {"https://example.com/invite#token=abc", "https://example.com/invite"},
        {"https://user:pw@example.com/x?y=1", "https://example.com/x"},
        {"https://example.com", "https://example.com"},
        {"no scheme at all?key=1", "(a link without a scheme)"},
    };
    for (const auto& c : cases) EXPECT_EQ(sdk::Social::LoggableLink(c.link), c.logged) << c.link;
}

}  // namespace
