/*
 * Declares the Win32 integer types, rectangle and point structs, message, mouse-key and
 * virtual-key constants and the lParam packing helpers used by the window-message code. WPARAM and
 * LPARAM are 64 bits wide, the sizes the frame encoder writes them with.
 */
#pragma once
#include <cstdint>

// The handful of Win32 names the design's code speaks, written from their documented values.
using UINT = std::uint32_t;
using WPARAM = std::uint64_t;
using LPARAM = std::int64_t;
using LRESULT = std::int64_t;
using DWORD = std::uint32_t;

struct RECT
{
    long left = 0;
    long top = 0;
    long right = 0;
    long bottom = 0;
};

struct POINT
{
    long x = 0;
    long y = 0;
};

/// An opaque window handle; 0 is no window.
using HWND = std::uintptr_t;

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUERYENDSESSION = 0x0011;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ENDSESSION = 0x0016;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_COPYDATA = 0x004A;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_MOUSEHOVER = 0x02A1;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_CONTROL = 0x11;

// Packs two 16-bit halves into the low 32 bits, zero-extended: MAKELPARAM(-1, 2) gives 0x0002FFFF,
// a positive value, since each half is truncated to 16 bits first.
inline constexpr LPARAM MAKELPARAM(int low, int high)
{
    return static_cast<LPARAM>(static_cast<std::uint32_t>(
        (static_cast<std::uint16_t>(low)) | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16)));
}
// The low half is read as signed 16-bit, so the -1 packed above comes back as -1 rather than
// 65535; GET_Y_LPARAM does the same for bits 16 to 31.
inline constexpr int GET_X_LPARAM(LPARAM l)
{
    return static_cast<std::int16_t>(l & 0xFFFF);
}
inline constexpr int GET_Y_LPARAM(LPARAM l)
{
    return static_cast<std::int16_t>((l >> 16) & 0xFFFF);
}
// LOWORD and HIWORD return the halves unsigned: HIWORD(0x0002FFFF) is 2 and LOWORD of it is 65535,
// and bits above 31 are ignored.
inline constexpr unsigned LOWORD(std::uint64_t v)
{
    return static_cast<unsigned>(v & 0xFFFF);
}
inline constexpr unsigned HIWORD(std::uint64_t v)
{
    return static_cast<unsigned>((v >> 16) & 0xFFFF);
}
