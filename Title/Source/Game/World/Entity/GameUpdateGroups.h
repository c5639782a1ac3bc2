// The entity update groups that the game manager's frame runs, written once: each entry gives the
// group's number in GameEntityUpdateGroups and its name, which says where in the frame it runs
// (the comments name the components known to use it). The enum is generated from
// GAME_UPDATE_GROUPS. The table keeps 32 groups; those past the last entry exist but no frame
// runs them.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// clang-format off
#define GAME_UPDATE_GROUPS(X)                                                                       \
    X(0, FrameStart)     /* after the map's first update, before the enemy generators */           \
    X(1, Backread)       /* map back-read components; also run while settling and entering */     \
    X(2, Prefab)         /* prefab owners, map sounds; 2 to 6 run after the map's second update */ \
    X(3, ObjectsFirst)   /* map object actions and reactions run in 3 to 5 */                      \
    X(4, ObjectsSecond)                                                                             \
    X(5, ObjectsThird)   /* also map object extras and state acts */                                \
    X(6, Animation)      /* map object animation, cut-scenes; before the characters */             \
    X(7, BeforePhysics)  /* map physics bodies, after the hit volumes advance */                   \
    X(8, AfterPhysics)   /* what follows the physics step: proxies, map cloth */                   \
    X(9, Parallel)       /* on the task workers: navigation locations, cloth proxies */            \
    X(10, AfterEvents)   /* gimmicks, after the event update; also run while settling, entering */ \
    X(11, FrameEnd)      /* after the characters' end of frame */
// clang-format on

// The number of each group.
enum class GameUpdateGroup : zk_int32 {
#define GAME_UPDATE_GROUP_ENUM(number, name) name = number,
    GAME_UPDATE_GROUPS(GAME_UPDATE_GROUP_ENUM)
#undef GAME_UPDATE_GROUP_ENUM
};
