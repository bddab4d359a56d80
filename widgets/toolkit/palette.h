#pragma once
// The one palette of the application: the widgets paint with it and the skin
// generator draws the bitmaps with it, so both agree. A dark, calm surface,
// light text, one blue accent and coloured lamps for states. docs/skin.md ("The look") lists it.
#include <QColor>
#include <QRgb>

namespace nym::toolkit::palette {

// Surfaces, darkest (recessed) to lightest (raised).
inline constexpr QRgb kField = 0xFF0F1114;     // text fields, readouts, lists, slider tracks
inline constexpr QRgb kWindow = 0xFF17191D;    // the window behind everything
inline constexpr QRgb kPanel = 0xFF1F2228;     // section panels and tab pages
inline constexpr QRgb kRaised = 0xFF2B3038;    // faces of buttons and menus
inline constexpr QRgb kRaisedTop = 0xFF353B45; // the lit top of a raised face (gradient start)
inline constexpr QRgb kPressed = 0xFF1B1E23;   // a face while pressed

// Edges.
inline constexpr QRgb kOutline = 0xFF0A0B0D;   // outer outline of faces and fields
inline constexpr QRgb kLine = 0xFF3A414B;      // separators, frames, slider ticks
inline constexpr QRgb kBevel = 0xFF4A525E;     // one-pixel highlight on a raised face's top edge

// Text.
inline constexpr QRgb kText = 0xFFE6E8EB;          // values, button captions
inline constexpr QRgb kTextSecondary = 0xFF9AA3AE; // captions of boxes and sections, units
inline constexpr QRgb kTextDisabled = 0xFF5A616B;  // text of a control that takes no input

// Accent: focus, selection, slider fill and value marks.
inline constexpr QRgb kAccent = 0xFF4F9DDE;
inline constexpr QRgb kAccentDark = 0xFF2D5F8A;

// Lamps: the on state of two-state buttons, mute and solo.
inline constexpr QRgb kLampOn = 0xFF5BD16C;  // green: on
inline constexpr QRgb kLampMute = 0xFFE5483F; // red: mute
inline constexpr QRgb kLampSolo = 0xFFEBB631; // amber: solo
inline constexpr QRgb kLampOff = 0xFF2A2E34;  // an unlit lamp's glass

// The list's selected row, by highlight state: 0 or 1, 2, 3.
inline constexpr QRgb kHighlight1 = 0xFF2D5F8A; // blue
inline constexpr QRgb kHighlight2 = 0xFF3A6A3E; // green
inline constexpr QRgb kHighlight3 = 0xFF7C5B22; // amber

// The three link groups' colours, as the behaviour gives them.
inline constexpr QRgb kGroup1 = 0xFF436B91; // 67, 107, 145
inline constexpr QRgb kGroup2 = 0xFF668248; // 102, 130, 72
inline constexpr QRgb kGroup3 = 0xFF8B7031; // 139, 112, 49

// The progress bar's default fill, as the behaviour gives it: 100, 100, 255.
inline constexpr QRgb kProgressFill = 0xFF6464FF;

}  // namespace nym::toolkit::palette
