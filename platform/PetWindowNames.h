#pragma once
#include "platform/WinTypes.h"

#include <cstddef>

namespace hl
{
/// What the client, Patchwarden, Renewhand, the URL handler and the tests share about the pet window: the
/// names other processes find it by, the messages they may send it, and the notice that tells a waiting
/// Patchwarden that the pet is on screen.
namespace PetWindow
{
/// The window class and title of the pet window (FindWindow looks the class up).
inline constexpr const char* kClassName = "TumblekinOgreD3D9Wnd";
inline constexpr const char* kTitle = "翻滚仔";

/// WM_USER+100: run the close sequence (Renewhand after it started an installer, the scripts' own close).
constexpr UINT kCloseRequest = WM_USER + 100;
/// WM_USER+101: the login failed; the window tells the scripts.
constexpr UINT kLoginFailed = WM_USER + 101;
/// The WM_COMMAND id that brings the pet back (a second start, the tray).
constexpr unsigned kBringBackCommand = 20001;
/// The graphics error (wParam 1 and 2 from outside the client, 3 from the physics scene).
constexpr UINT kGraphicsError = 3024;
/// The app bar's notice (full-screen programs coming and going).
constexpr UINT kAppBarNotice = 5025;
/// WM_APP+10: the notification-area icon's callback.
constexpr UINT kTrayNotice = WM_APP + 10;
} // namespace PetWindow

/// The mailslot Patchwarden's waiting stage reads and the client writes kOpenedNotice into.
inline constexpr const char* kTumblekinMailslot = "Tumblekin_MailSlot";
/// "opened" with its terminating zero: the client's first frame (or a second start) tells Patchwarden that the
/// pet is on screen. Written and compared as all kOpenedNoticeSize bytes.
inline constexpr char kOpenedNotice[] = "opened";
constexpr std::size_t kOpenedNoticeSize = sizeof(kOpenedNotice);
} // namespace hl
