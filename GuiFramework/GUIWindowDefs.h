// The vocabulary every window of the debug GUI shares: message kinds, hit codes, style and state
// bits, command codes, and the create, message and command records.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "GuiFramework/GUIPointerState.h"
#include "GuiFramework/TGUI_RECT.h"

namespace GuiFramework {

// Message kinds. 1-12 are client kinds (point in client coordinates), 13-24 frame kinds (point in
// the space of the window's rectangle, with the hit code).
enum GUIMessageKind : zk_uint32 {
    GUIMSG_MOUSEMOVE = 1,
    GUIMSG_MOUSELEAVE = 2,
    GUIMSG_LBUTTONDOWN = 3,
    GUIMSG_LBUTTONUP = 4,
    GUIMSG_RBUTTONDOWN = 5,
    GUIMSG_RBUTTONUP = 6,
    GUIMSG_MBUTTONDOWN = 7,
    GUIMSG_MBUTTONUP = 8,
    GUIMSG_LBUTTONDBLCLK = 9,
    GUIMSG_RBUTTONDBLCLK = 10,
    GUIMSG_MBUTTONDBLCLK = 11,
    GUIMSG_MOUSEWHEEL = 12,
    GUIMSG_NCMOUSEMOVE = 13,
    GUIMSG_NCMOUSELEAVE = 14,
    GUIMSG_NCLBUTTONDOWN = 15,
    GUIMSG_NCLBUTTONUP = 16,
    GUIMSG_NCRBUTTONDOWN = 17,
    GUIMSG_NCRBUTTONUP = 18,
    GUIMSG_NCMBUTTONDOWN = 19,
    GUIMSG_NCMBUTTONUP = 20,
    GUIMSG_NCLBUTTONDBLCLK = 21,
    GUIMSG_NCRBUTTONDBLCLK = 22,
    GUIMSG_NCMBUTTONDBLCLK = 23,
    GUIMSG_NCMOUSEWHEEL = 24,
};

// Hit codes answered by HitTest and carried by the frame kinds.
enum GUIHitCode : zk_uint32 {
    GUIHT_CLIENT = 1,
    GUIHT_CAPTION = 2,
    GUIHT_CLOSE = 3,
    GUIHT_MINIMIZE = 4,
    GUIHT_SIZEBOX = 5,
    GUIHT_NOWHERE = 6,
    GUIHT_LEFT = 7,
    GUIHT_RIGHT = 8,
    GUIHT_TOP = 9,
    GUIHT_TOPLEFT = 10,
    GUIHT_TOPRIGHT = 11,
    GUIHT_BOTTOM = 12,
    GUIHT_BOTTOMLEFT = 13,
    GUIHT_BOTTOMRIGHT = 14,
    GUIHT_VSCROLL = 15,
    GUIHT_HSCROLL = 16,
};

// Window style bits. 0x20 and 0x40 are bits of the control classes that also forbid minimising.
enum GUIWindowStyle : zk_uint32 {
    GUIWS_TRANSPARENT = 0x00000001u,
    GUIWS_TOPLEVEL = 0x00000002u,
    GUIWS_CAPTION = 0x00000100u,
    GUIWS_THINFRAME = 0x00000200u,
    GUIWS_THICKFRAME = 0x00000400u,
    GUIWS_BORDER = 0x00000800u,
    GUIWS_VSCROLL = 0x00001000u,
    GUIWS_HSCROLL = 0x00002000u,
    GUIWS_SIZEBOX = 0x00004000u,
    GUIWS_MINIMIZEBOX = 0x00010000u,
    GUIWS_CLOSEBOX = 0x00040000u,
    GUIWS_UNMANAGED = 0x00100000u,
    GUIWS_NOACTIVATE = 0x00200000u,
    GUIWS_PASSTHROUGH = 0x00400000u,
    GUIWS_FIXEDWIDTH = 0x00800000u,
    GUIWS_TOPMOST = 0x01000000u,
    GUIWS_BACK = 0x02000000u,
    GUIWS_BOTTOMMOST = 0x04000000u,
    GUIWS_GROUPBOX = 0x40000000u,
};

// Window state bits, set by the window manager and the animations.
enum GUIWindowState : zk_uint16 {
    GUISTATE_ACTIVE = 0x0001u,
    GUISTATE_FOCUSED = 0x0004u,
    GUISTATE_MINIMIZED = 0x0010u,
    GUISTATE_MINIMIZING = 0x0020u,
    GUISTATE_RESTORING = 0x0040u,
};

// Layers of top-level windows, bottom first.
enum GUIWindowLayer : zk_uint16 {
    GUILAYER_BOTTOMMOST = 0x1000u,
    GUILAYER_BACK = 0x2000u,
    GUILAYER_NORMAL = 0x3000u,
    GUILAYER_TOPMOST = 0xF000u,
};

// Command codes of GUICommand.
enum GUICommandCode : zk_uint8 {
    GUICMD_RESTORE = 0,
    GUICMD_MINIMIZE = 1,
    GUICMD_CLOSE = 2,
    GUICMD_FOCUSNEXT = 7,
    GUICMD_FOCUSPREV = 8,
    GUICMD_FOCUSCHILD = 9,
    GUICMD_FOCUSPARENT = 10,
    GUICMD_PUSH = 11,
    GUICMD_INCREASE = 14,
    GUICMD_DECREASE = 15,
    GUICMD_NEXTFIELD = 16,
    GUICMD_NEXTWINDOW = 17,
    GUICMD_PREVWINDOW = 18,
    GUICMD_MOVE = 19,
    GUICMD_SIZE = 20,
};

// Capture flags of SetCapture: which messages the capturing window takes.
enum GUICaptureFlags : zk_int32 {
    GUICAPTURE_CLIENT = 1,
    GUICAPTURE_FRAME = 2,
};

// What Create and PreCreate receive.
struct GUIWindowCreateInfo {
    TGUI_RECT<zk_int16> rect;
    zk_uint32 style;
    // The control's own style word, stored in the window's extra word.
    zk_uint32 extra;
};

// What DispatchMessage receives.
struct GUIMessage {
    zk_uint32 kind;
    // GUIHT_CLIENT for the client kinds, the window's hit code for the frame kinds, 0 for leaves.
    zk_uint32 hitCode;
    GUIPointerState payload;
};

// What OnCommand receives; dx and dy are the distances of the move and size commands.
struct GUICommand {
    zk_uint8 code;
    zk_int32 dx;
    zk_int32 dy;
};

}  // namespace GuiFramework
