#include "app/input/JumpUrl.h"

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

/// The length of the URL's scheme, without its ':'; 0 when the URL names none (a path, a page name).
std::size_t SchemeLength(const std::string& url)
{
    if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0])))
        return 0;
    for (std::size_t i = 1; i < url.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(url[i]);
        if (c == ':')
            return i;
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return 0;
    }
    return 0;
}

/// Appends "name=value&" pairs to the URL's query (started with '?' when it has none), before any fragment.
std::string AddToQuery(const std::string& url, const std::string& pairs)
{
    const std::size_t hash = url.find('#');
    std::string head = url.substr(0, hash);
    const std::string fragment = hash == std::string::npos ? std::string() : url.substr(hash);
    if (head.find('?') == std::string::npos)
        head += '?';
    else if (head.back() != '?' && head.back() != '&')
        head += '&';
    return head + pairs + fragment;
}

/// Puts the pairs where the page's "__id_pwd__" token stands, joined to what comes before it.
std::string ReplaceToken(const std::string& url, std::size_t token, const std::string& pairs)
{
    std::string head = url.substr(0, token);
    const std::string tail = url.substr(token + std::char_traits<char>::length(kToken));
    if (!pairs.empty())
    {
        if (head.find('?') == std::string::npos)
            head += '?';
        else if (head.back() != '?' && head.back() != '&')
            head += '&';
    }
    return head + pairs + tail;
}
} // namespace

std::string PercentEncode(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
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
    if (server.empty() || !SameText(url, 0, server))
        return false;
    // "http://host" must not match "http://host.elsewhere" or "http://host:81".
    if (url.size() == server.size())
        return true;
    const char next = url[server.size()];
    return next == '/' || next == '?' || next == '#';
}

std::string ResolveJumpUrl(const std::string& url, const std::string& server)
{
    if (server.empty() || SchemeLength(url) > 0)
        return url;
    // "//host/page" keeps the server's scheme only, as a browser resolves it against a page of the server.
    if (url.rfind("//", 0) == 0)
        return server.substr(0, SchemeLength(server) + 1) + url;
    if (!url.empty() && url[0] == '/')
        return server + url;
    return server + "/" + url;
}

std::string BuildJumpUrl(const std::string& url, bool addAccount, const JumpUrlContext& context)
{
    std::string result = ResolveJumpUrl(url, context.jumpServer);
    if (!addAccount)
        return result;
    std::string account;
    if (IsOnServer(result, context.jumpServer))
        account = "id=" + std::to_string(context.userId) + "&password=" + PercentEncode(context.password) + "&";
    const std::size_t token = result.find(kToken);
    if (token != std::string::npos)
        result = ReplaceToken(result, token, account);
    else if (!account.empty())
        result = AddToQuery(result, account);
    return AddToQuery(result, "ver=" + PercentEncode(context.version) + "&");
}
