// Where the level-up page's parts are in its layout (each path from the layout root) and the
// captions it writes: the seven captions, the confirm button, the ten rows, the nine row buttons
// with their arrows, the two currency lines, the title, and the derived cells (columns 0-2,
// rows 0-12; a cell with row + 13 × column above 38 does not exist). A text goes into the part's
// text child; a value part with a colour child writes into the child its container's colour
// animation picks (103, 152, 153).
//
// Contract: plain functions; O(1). A part index outside its range gives the "none" path.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentPath.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

class FeBonfireLevelUpLayout {
public:
    enum Part : zk_uint8 {
        kCaption,         // index 0-5: captions 1-6
        kConfirmButton,   // item 9
        kConfirmLabel,
        kRowName,         // index: row 0-9
        kRowCurrent,      // colour child
        kRowArrow,
        kRowNew,          // colour child
        kRowButton,       // index: item 0-8
        kIncreaseArrow,   // index: item 0-8
        kDecreaseArrow,   // index: item 0-8
        kCurrencyLine1,   // colour child
        kCurrencyLine2,   // colour child
        kTitle,
        kDerivedMarker,   // index: row, column
        kDerivedName,
        kDerivedCurrent,  // colour child
        kDerivedArrow,
        kDerivedNew,      // colour child
    };
    static constexpr zk_int32 kCaptionCount = 6;
    static constexpr zk_uint32 kTextChild = 99990002;
    static constexpr zk_int32 kBofire = 11;

    static FrontendEx::ComponentPath FindPart(Part part, zk_int32 index = 0, zk_int32 column = 0);
    // The part's text child.
    static FrontendEx::ComponentPath TextPath(const FrontendEx::ComponentPath& part);
    // The colour child a colour animation picks (103: 99992608, 152: 99992609, 153: 99992610);
    // none for another animation.
    static FrontendEx::ComponentPath ColourChildPath(const FrontendEx::ComponentPath& part, zk_int32 colour);
    // Whether the part's value goes into a colour child.
    static bool HasColourChild(Part part);
    // Caption n (0-5) "bofire" 20100-20105; the confirm label "bofire" 20200; the arrows 20300.
    static FeTextId CaptionText(zk_int32 n);
    static FeTextId ConfirmLabelText() { return {kBofire, 20200}; }
    static FeTextId ArrowText() { return {kBofire, 20300}; }
};
