// The items just picked up, as the game hands them to the HUD's picked-up items notice: up to 16
// entries, how long the notice shows and its kind (1 a header and an OK confirmation, 2 a header,
// closed by time only, 3 a plain list). A notice shows 8 rows at a time; the rest follow as a
// second page.
//
// Contract: plain data, copied by value.
#pragma once
#ifndef ZK_TITLE_FRONTEND_FEADOPTIONITEMLIST_H
#define ZK_TITLE_FRONTEND_FEADOPTIONITEMLIST_H

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct FeAdoptionItemList {
    static constexpr zk_int32 kCapacity = 16;
    static constexpr zk_int32 kRowsPerPage = 8;

    struct Entry {
        zk_int32 itemId = 0;
        zk_int16 count = 0;
        zk_uint8 upgradeLevel = 0;
        // 0 the plain name, 1-9 a variant of it.
        zk_uint8 nameVariant = 0;
    };

    // Seconds; not positive: the notice stays until it is closed.
    zk_float32 displayTime = 0.0f;
    Entry entries[kCapacity];
    zk_int32 count = 0;
    zk_int32 kind = 0;

    // 4 seconds and 2 more for each row of the first page.
    static constexpr zk_float32 DisplayTimeFor(zk_int32 count) {
        return 4.0f + 2.0f * static_cast<zk_float32>(count < 0 ? 0 : count < kRowsPerPage ? count : kRowsPerPage);
    }
};

#endif  // ZK_TITLE_FRONTEND_FEADOPTIONITEMLIST_H
