#pragma once
#include <cstdint>
#include <string>

/// What a jump link is completed with: the jump-link server it may carry the account to, the account and
/// the client's version.
struct JumpUrlContext
{
    /// Scheme, host and port without a trailing '/'.
    std::string jumpServer;
    std::int64_t userId = 0;
    std::string password;
    std::string version;
};

/// The URL the main-menu browser loads for message 20: the address resolved against the jump-link server
/// (ResolveJumpUrl), then, unless `addAccount` is false, the account ("id=...&password=...&", in place of the
/// first "__id_pwd__" or added to the query) and "ver=...&" added to its query ('?' starts a query the URL
/// does not have yet). The account goes only to pages of the jump-link server, percent-encoded; a page
/// elsewhere gets the version alone and its "__id_pwd__" token is dropped.
std::string BuildJumpUrl(const std::string& url, bool addAccount, const JumpUrlContext& context);

/// An address without a scheme as a page of the server: a path ("/95000/") or a page name ("a/b.html") on
/// it, "//host/page" with the server's scheme. Addresses with a scheme are returned as they are.
std::string ResolveJumpUrl(const std::string& url, const std::string& server);

/// Whether the URL names a page of that server: the same scheme, host and port, followed by a path, a query
/// or nothing.
bool IsOnServer(const std::string& url, const std::string& server);

/// Percent-encodes every byte except the unreserved characters of a URL.
std::string PercentEncode(const std::string& text);
