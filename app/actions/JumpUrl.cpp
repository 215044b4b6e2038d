/*
 * Builds the address opened by a jump. When the account is asked for, it goes into a placeholder
 * token or onto the end, but only for addresses on the jump server. The percent-encoded version is
 * always appended after it.
 */
#include "app/actions/JumpUrl.h"

#include <cctype>

namespace
{
constexpr const char* kToken = "__id_pwd__";

bool SameText(const std::string& a, std::size_t from, const std::string& b)
{
    if (a.size() - from < b.size())
        return false;
    for (std::size_t i = 0; i < b.size(); ++i)
    {
        if (std::tolower(static_cast<unsigned char>(a[from + i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}
} // namespace

std::string PercentEncode(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        // Only the unreserved characters pass through; every other byte becomes '%' and two
        // upper-case hex digits, e.g. a space becomes "%20".
        if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~')
        {
            out += c;
            continue;
        }
        out += '%';
        out += kHex[byte >> 4];
        out += kHex[byte & 0x0F];
    }
    return out;
}

bool IsOnServer(const std::string& url, const std::string& server)
{
    // A case-insensitive prefix match; an empty server matches no address.
    if (server.empty() || !SameText(url, 0, server))
        return false;
    // "http://host" must not match "http://host.elsewhere" or "http://host:81".
    if (url.size() == server.size())
        return true;
    const char next = url[server.size()];
    return next == '/' || next == '?' || next == '#';
}

std::string BuildJumpUrl(const std::string& url, bool addAccount, const JumpUrlContext& context)
{
    if (!addAccount)
        return url;
    std::string result = url;
    std::string account;
    if (IsOnServer(url, context.jumpServer))
        account = "&id=" + std::to_string(context.userId) + "&password=" + PercentEncode(context.password) + "&";
    const std::size_t token = result.find(kToken);
    if (token != std::string::npos)
        result.replace(token, std::char_traits<char>::length(kToken), account);
    else
        result += account;
    result += "ver=" + PercentEncode(context.version) + "&";
    return result;
}
