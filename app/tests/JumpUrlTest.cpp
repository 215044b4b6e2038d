#include "app/input/JumpUrl.h"

#include <gtest/gtest.h>

namespace
{
constexpr const char* kServer = "http://127.0.0.1:8090";

struct PageCase
{
    const char* name;
    std::string url; ///< as the menu, URL action 2 or the guide posts it
    bool loggedIn;
    std::string requestTarget; ///< what the jump-link server is asked for
};

class JumpUrlTest : public testing::TestWithParam<PageCase>
{
};

// The menu's pages, a page address with a query of its own and the guide's path-only page: the path and the
// query the jump-link server receives.
TEST_P(JumpUrlTest, RequestsThePageWithItsQuery)
{
    JumpUrlContext context;
    context.jumpServer = kServer;
    if (GetParam().loggedIn)
    {
        context.userId = 42;
        context.password = "0123456789abcdef0123456789abcdef";
    }
    context.version = "1.0.3.0";
    EXPECT_EQ(BuildJumpUrl(GetParam().url, true, context), kServer + GetParam().requestTarget);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, JumpUrlTest,
    testing::Values(
        PageCase{"MainMenu", std::string(kServer) + "/1000/", true,
                 "/1000/?id=42&password=0123456789abcdef0123456789abcdef&ver=1.0.3.0&"},
        PageCase{"ShopLoggedOut", std::string(kServer) + "/10000/", false, "/10000/?id=0&password=&ver=1.0.3.0&"},
        PageCase{"OwnQuery", std::string(kServer) + "/1000/?from=menu", true,
                 "/1000/?from=menu&id=42&password=0123456789abcdef0123456789abcdef&ver=1.0.3.0&"},
        PageCase{"OwnQueryLoggedOut", std::string(kServer) + "/1000/?from=menu", false,
                 "/1000/?from=menu&id=0&password=&ver=1.0.3.0&"},
        PageCase{"EmptyQuery", std::string(kServer) + "/1000/?", true,
                 "/1000/?id=42&password=0123456789abcdef0123456789abcdef&ver=1.0.3.0&"},
        PageCase{"QueryEndedByAmpersand", std::string(kServer) + "/1000/?a=1&", true,
                 "/1000/?a=1&id=42&password=0123456789abcdef0123456789abcdef&ver=1.0.3.0&"},
        PageCase{"Fragment", std::string(kServer) + "/1000/#shop", false, "/1000/?id=0&password=&ver=1.0.3.0&#shop"},
        PageCase{"TokenInQuery", std::string(kServer) + "/x.htm?__id_pwd__tail=1", true,
                 "/x.htm?id=42&password=0123456789abcdef0123456789abcdef&tail=1&ver=1.0.3.0&"},
        PageCase{"TokenAfterPair", std::string(kServer) + "/x.htm?a=1__id_pwd__", false,
                 "/x.htm?a=1&id=0&password=&ver=1.0.3.0&"},
        PageCase{"GuidePath", "/95000/", true, "/95000/?id=42&password=0123456789abcdef0123456789abcdef&ver=1.0.3.0&"},
        PageCase{"PageName", "guide/feed.html?x=a:b", false, "/guide/feed.html?x=a:b&id=0&password=&ver=1.0.3.0&"}),
    [](const testing::TestParamInfo<PageCase>& info) { return info.param.name; });

struct ResolveCase
{
    const char* name;
    std::string url;
    std::string resolved;
};

class JumpUrlResolveTest : public testing::TestWithParam<ResolveCase>
{
};

// Addresses without a scheme become pages of the jump-link server; "//host" takes the server's scheme and so
// never turns into a local file; addresses with a scheme stay as they are.
TEST_P(JumpUrlResolveTest, ResolvesAgainstTheJumpServer)
{
    EXPECT_EQ(ResolveJumpUrl(GetParam().url, "https://jump.test:8443"), GetParam().resolved);
}

INSTANTIATE_TEST_SUITE_P(Addresses, JumpUrlResolveTest,
                         testing::Values(ResolveCase{"Path", "/95000/", "https://jump.test:8443/95000/"},
                                         ResolveCase{"PageName", "feed.html", "https://jump.test:8443/feed.html"},
                                         ResolveCase{"NetworkPath", "//other.test/p?x=1", "https://other.test/p?x=1"},
                                         ResolveCase{"NetworkPathNoPath", "//other.test", "https://other.test"},
                                         ResolveCase{"Http", "http://other.test/p", "http://other.test/p"},
                                         ResolveCase{"File", "file:///etc/passwd", "file:///etc/passwd"},
                                         ResolveCase{"ColonInQuery", "a?b=c:d", "https://jump.test:8443/a?b=c:d"}),
                         [](const testing::TestParamInfo<ResolveCase>& info) { return info.param.name; });

// A page of another site is not given the account, but its address is resolved and versioned the same way.
TEST(JumpUrlOtherSiteTest, NetworkPathGetsTheVersionOnly)
{
    JumpUrlContext context;
    context.jumpServer = kServer;
    context.userId = 42;
    context.password = "secret";
    context.version = "1.0.3.0";
    EXPECT_EQ(BuildJumpUrl("//other.test/p?__id_pwd__x=1", true, context), "http://other.test/p?x=1&ver=1.0.3.0&");
    EXPECT_EQ(BuildJumpUrl("/140/", false, context), std::string(kServer) + "/140/");
}
} // namespace
