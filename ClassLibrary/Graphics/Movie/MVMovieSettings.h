// The process-wide movie settings: four words the owner fills before creating a player. The
// first three are heap allocators (the player takes all of its memory from the second); the
// fourth is a value each player copies at creation. Created on first use, all zero.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace Movie {

struct MVMovieSettings {
    ZKKR::ZKAllocator* allocator0;
    ZKKR::ZKAllocator* allocator1;  // the players' own memory
    ZKKR::ZKAllocator* allocator2;
    zk_uint32 value;

    static MVMovieSettings* GetInstance();
};

}  // namespace Movie
