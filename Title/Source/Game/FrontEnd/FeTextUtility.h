// The text operations menus and HUD scenes share: fixed-width digit texts written into caller
// buffers without allocation (the HUD rewrites them every frame), the play-time text, colour-tag
// texts, and fitting a text into a button's width with an ellipsis.
//
// Contract: main thread only; nothing allocates. Every writer stays inside the buffer size it is
// given. Costs: the digit writers O(width), FitTextToWidth one measure per character it cuts.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeComponentBase;
class FeManager;
struct FeTextId;

// The value right-aligned in width characters (width - 1 and then a NUL with terminate); above the
// highest digit blanks (blankFill) or '0'; digits beyond the width are dropped, the lowest position
// always holds a digit. A negative value writes '-' and then its magnitude in the characters left.
// Answers the number of leading blanks (0 for a negative value or zero fill). out holds width
// characters; width 0 or less writes nothing.
zk_int32 WriteDigits(zk_wchar* out, zk_int32 width, zk_int32 value, bool blankFill, bool terminate);
// The value truncated to the given decimals: the integer part right-aligned in integerWidth
// characters (negative values begin with '-'), '.', then the decimal digits (zero-filled), then a
// NUL with terminate. out holds integerWidth + 1 + decimals (+ 1) characters; without decimals
// there is no '.'. Values beyond the range of 64-bit integers and NaN write 0.
void WriteFixedPoint(zk_wchar* out, zk_int32 integerWidth, zk_int32 decimals, zk_float32 value, bool blankFill,
                     bool terminate);

// "hh:mm:ss" of a play time in seconds, taken up to the next whole second (0 when not positive).
// Hours beyond 99 take more digits. Answers the length written (out always terminated when
// capacity > 0).
zk_size_t FormatPlayTime(zk_wchar* out, zk_size_t capacity, zk_float32 seconds);
// The same of the game data's play time (the current save entry's); the empty text without game
// data.
zk_size_t FormatGameDataTime(zk_wchar* out, zk_size_t capacity);

// "#c[rrggbb]" (lower-case hexadecimal of the colour's low 24 bits) + text + "#c"; the empty text
// for a null text. Cut at capacity - 1 characters; answers the length written.
zk_size_t ColorTagText(zk_wchar* out, zk_size_t capacity, zk_uint32 colour, const zk_wchar* text);

// The red, green, blue and alpha bytes of the front end's colour-set row; all 255 without the row
// (or a manager).
void GetColorSetRgba(const FeManager* manager, zk_int32 row, zk_uint8 rgba[4]);
// ColorTagText with the colour-set row's red, green and blue (white without the row).
zk_size_t ColorSetTagText(const FeManager* manager, zk_wchar* out, zk_size_t capacity, zk_int32 row,
                          const zk_wchar* text);

// The text naming an item record's item: (0, 0) for id 0, (5, id) when its flag is set, else the
// placeholder (11, 89999).
FeTextId ItemNameTextId(zk_int32 id, zk_uint8 flag);

// Copies text into out (at most size characters); when the button measures it wider than width,
// cuts it so that it fits with the ellipsis '…' as its last character. Answers the length of the
// given text including its terminator (at most size), or 0 when a text that needs cutting is empty
// or fills the whole buffer (the copy is then left uncut). Without a button the text is copied.
zk_int32 FitTextToWidth(const FeComponentBase* button, zk_wchar* out, const zk_wchar* text, zk_int32 size,
                        zk_float32 width);

// The text with line breaks at blanks so that each line fits the button's box: word by word, a
// word that would make the block (measured by the button) wider or taller than the box starts a
// new line. The text unchanged when the box is narrower than 1 or the text is empty. A word is
// kept to its first 511 characters; the result is cut at capacity - 1 characters. Answers the
// length written.
zk_size_t WrapTextToButton(const FeComponentBase* button, zk_wchar* out, zk_size_t capacity, const zk_wchar* text);
