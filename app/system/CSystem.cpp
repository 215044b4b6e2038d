/*
 * Holds program-wide system facts: the built-in version, the install directory derived from the
 * start directory, screen and work-area geometry, posting to the main window, and an update check
 * against the jump server. The single instance is built on the first Instance() call through the
 * CreateSystem policy, and its constructor runs the HTTP update check at once. Geometry and
 * posting go through replaceable function objects. Screen size and work area default to X11
 * readers. Until SetMainWindow installs a poster and a window rectangle, posts return false and
 * the rectangle reads as zeros.
 */
#include "app/system/CSystem.h"
#include "app/system/ProgramVersion.h"

#include "platform/Services.h"

#include <loki/Singleton.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <climits>
#include <cstdlib>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace
{
constexpr const char* kDefaultJumpServer = "http://127.0.0.1:8090";
constexpr const char* kUserAgent = "TumblekinServer";
constexpr std::size_t kAnswerLimit = 1024;

// Creation policy for Loki's SingletonHolder. It passes the process's current directory, or ""
// when getcwd fails. It passes TUMBLEKIN_JUMP_SERVER, or the built-in address when that variable
// is unset or empty.
template <class T> struct CreateSystem
{
    static T* Create()
    {
        char cwd[PATH_MAX] = {};
        const char* dir = ::getcwd(cwd, sizeof cwd) ? cwd : "";
        const char* server = std::getenv("TUMBLEKIN_JUMP_SERVER");
        return new T(dir, server && *server ? server : kDefaultJumpServer);
    }
    static void Destroy(T* p) { delete p; }
};

// Both sizes stay 0 when no X display can be opened.
void ScreenFromX(int& width, int& height)
{
    width = height = 0;
    if (Display* display = XOpenDisplay(nullptr))
    {
        width = DisplayWidth(display, DefaultScreen(display));
        height = DisplayHeight(display, DefaultScreen(display));
        XCloseDisplay(display);
    }
}
/// The work area of the current desktop as the window manager publishes it (x, y, width, height per
/// desktop); empty without one.
RECT WorkAreaFromX()
{
    RECT area{};
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return area;
    const Window root = DefaultRootWindow(display);
    // Reads up to `count` CARDINAL values of a root-window property. XInternAtom with
    // only_if_exists True yields 0 for an atom the server never created, and Xlib hands back
    // 32-bit-format items as longs.
    const auto readLongs = [&](const char* name, long count, std::vector<long>& out)
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        const Atom atom = XInternAtom(display, name, True);
        if (atom == 0 || XGetWindowProperty(display, root, atom, 0, count, False, XA_CARDINAL, &type, &format, &items,
                                            &after, &data) != Success)
            return false;
        if (data && format == 32)
        {
            const long* values = reinterpret_cast<const long*>(data);
            out.assign(values, values + items);
        }
        if (data)
            XFree(data);
        return !out.empty();
    };
    std::vector<long> desktop, areas;
    // Without _NET_CURRENT_DESKTOP, desktop 0 is assumed.
    const long current = readLongs("_NET_CURRENT_DESKTOP", 1, desktop) ? desktop.front() : 0;
    // The request covers 64 desktops of four values each. Desktop 1 needs at least eight values,
    // because its quadruple is areas[4..7].
    if (readLongs("_NET_WORKAREA", 4 * 64, areas) && current >= 0 &&
        areas.size() >= static_cast<std::size_t>(current + 1) * 4)
    {
        const long* a = &areas[static_cast<std::size_t>(current) * 4];
        // A quadruple x=0, y=0, w=1920, h=1040 becomes the rectangle {0, 0, 1920, 1040}; a zero or
        // negative size leaves the area empty.
        if (a[2] > 0 && a[3] > 0)
            area = RECT{a[0], a[1], a[0] + a[2], a[1] + a[3]};
    }
    XCloseDisplay(display);
    return area;
}
} // namespace

// All three dots are found before anything is written. The fourth part runs to the end and atoi
// stops at the first non-digit, so "1.2.3.4.5" gives d = 4, and a non-numeric part gives 0.
bool SplitVersionText(const std::string& text, int* a, int* b, int* c, int* d)
{
    std::size_t dots[3];
    std::size_t from = 0;
    for (std::size_t& dot : dots)
    {
        dot = text.find('.', from);
        if (dot == std::string::npos)
            return false;
        from = dot + 1;
    }
    const auto part = [&](std::size_t begin, std::size_t end)
    { return std::atoi(text.substr(begin, end - begin).c_str()); };
    *a = part(0, dots[0]);
    *b = part(dots[0] + 1, dots[1]);
    *c = part(dots[1] + 1, dots[2]);
    *d = std::atoi(text.substr(dots[2] + 1).c_str());
    return true;
}

// The work directory is the current directory without its last component: "/opt/hl/bin" gives
// "/opt/hl", and a path without '/' gives "". CheckForUpdate runs last because it uses
// jumpServer_.
CSystem::CSystem(const std::string& currentDirectory, const std::string& jumpServer)
    : screenSize_(ScreenFromX), workArea_(WorkAreaFromX), jumpServer_(jumpServer)
{
    const std::size_t slash = currentDirectory.rfind('/');
    workDirectory_ = slash == std::string::npos ? std::string() : currentDirectory.substr(0, slash);
    CheckForUpdate();
}

CSystem& CSystem::Instance()
{
    return Loki::SingletonHolder<CSystem, CreateSystem>::Instance();
}

void CSystem::SetMainWindow(HWND window, WindowPoster poster, WindowRect rect)
{
    mainWindow_ = window;
    poster_ = std::move(poster);
    windowRect_ = std::move(rect);
}

bool CSystem::PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Without an installed poster nothing is sent and the result is false.
    return poster_ ? poster_(message, wParam, lParam) : false;
}

bool CSystem::PostExitRequest()
{
    return PostToMainWindow(WM_HL_CLOSE, 0, 0);
}

bool CSystem::PostLoginFailed()
{
    return PostToMainWindow(WM_HL_LOGIN_FAILED, 0, 0);
}

int CSystem::GetScreenWidth() const
{
    int w = 0, h = 0;
    screenSize_(w, h);
    return w;
}

int CSystem::GetScreenHeight() const
{
    int w = 0, h = 0;
    screenSize_(w, h);
    return h;
}

void CSystem::GetMainWindowRect(int* x, int* y, int* width, int* height) const
{
    // Without a window-rectangle provider every output is 0; null output pointers are skipped.
    const RECT r = windowRect_ ? windowRect_() : RECT{};
    if (x)
        *x = static_cast<int>(r.left);
    if (y)
        *y = static_cast<int>(r.top);
    if (width)
        *width = static_cast<int>(r.right - r.left);
    if (height)
        *height = static_cast<int>(r.bottom - r.top);
}

// Example: a 1920x1080 screen with work area {0, 0, 1920, 1040} gives the bottom strip {0, 1040,
// 1920, 1080}. An empty work area or an unknown screen size leaves `out` empty.
void CSystem::GetTaskbarRect(RECT* out) const
{
    if (!out)
        return;
    *out = RECT{};
    int width = 0, height = 0;
    screenSize_(width, height);
    const RECT work = workArea_ ? workArea_() : RECT{};
    if (work.right <= work.left || work.bottom <= work.top || width <= 0 || height <= 0)
        return;
    if (work.bottom < height)
        *out = RECT{0, work.bottom, width, height};
    else if (work.top > 0)
        *out = RECT{0, 0, width, work.top};
    else if (work.left > 0)
        *out = RECT{0, 0, work.left, height};
    else if (work.right < width)
        *out = RECT{work.right, 0, width, height};
}

void CSystem::CheckForUpdate()
{
    major_ = ProgramVersion::kMajor;
    minor_ = ProgramVersion::kMinor;
    build_ = ProgramVersion::kBuild;
    revision_ = ProgramVersion::kRevision;
    version_ = std::to_string(major_) + "." + std::to_string(minor_) + "." + std::to_string(build_) + "." +
               std::to_string(revision_);

    hl::Services& services = hl::Services::current();
    const long minutes = static_cast<long>(services.clock->unixTime() / 60);
    // The last path segment is the current Unix time in minutes, so the requested URL changes
    // every minute.
    const std::string url = jumpServer_ + "/93500/" + std::to_string(minutes);
    const hl::HttpResponse answer = services.http->get(url, kUserAgent, kAnswerLimit);

    std::string serverVersion;
    try
    {
        // A failed request is parsed as empty text, so read_json throws and the check counts as
        // failed; a missing "forceToUpdate" key throws as well.
        std::istringstream json(answer.ok ? answer.body : std::string());
        boost::property_tree::ptree tree;
        boost::property_tree::read_json(json, tree);
        serverVersion = tree.get<std::string>("forceToUpdate");
    }
    catch (const boost::property_tree::ptree_error&)
    {
        checkOk_ = false;
        return;
    }

    // An answer with fewer than three dots returns here and leaves checkOk_ as it was.
    int server[4] = {};
    if (!SplitVersionText(serverVersion, &server[0], &server[1], &server[2], &server[3]))
        return;
    // A readable answer is a successful check, whatever it says.
    checkOk_ = true;
    const int own[4] = {major_, minor_, build_, revision_};
    for (int i = 0; i < 4; ++i)
    {
        if (own[i] != server[i])
        {
            if (server[i] > own[i])
                needUpdate_ = true;
            return;
        }
    }
}
