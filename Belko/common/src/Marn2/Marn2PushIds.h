// The push ids of the feature clients that come in kinds. Each kind's client registers only its
// own ids, so that no client ever receives another kind's pushes.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace Marn2RequestMessage {

// Break-in kinds 0 to 3: kind k uses 953 + 4k onwards.
struct BreakInPushIds {
    zk_uint32 target;  // PushRequestBreakInTarget
    zk_uint32 reject;  // PushRequestRejectBreakInTarget
    zk_uint32 allow;   // PushRequestAllowBreakInTarget
    zk_uint32 remove;  // PushRequestRemoveBreakInTarget
};
constexpr int kBreakInTypeCount = 4;
constexpr BreakInPushIds kBreakInPushIds[kBreakInTypeCount] = {
    {953, 954, 955, 956}, {957, 958, 959, 960}, {961, 962, 963, 964}, {965, 966, 967, 968}};

// Visitor kinds 0 to 2: kind k uses 969 + 3k onwards.
struct VisitorPushIds {
    zk_uint32 visit;   // PushRequestVisit
    zk_uint32 reject;  // PushRequestRejectVisit
    zk_uint32 remove;  // PushRequestRemoveVisitor
};
constexpr int kVisitorTypeCount = 3;
constexpr VisitorPushIds kVisitorPushIds[kVisitorTypeCount] = {{969, 970, 971}, {972, 973, 974}, {975, 976, 977}};

// Quick-match kinds 0 (blue duel) and 1 (red duel): kind 0 has the odd ids.
struct QuickMatchPushIds {
    zk_uint32 join;    // PushRequestJoinQuickMatch
    zk_uint32 reject;  // PushRequestRejectQuickMatch
    zk_uint32 allow;   // PushRequestAllowQuickMatch
    zk_uint32 remove;  // PushRequestRemoveQuickMatch
};
constexpr int kQuickMatchTypeCount = 2;
constexpr QuickMatchPushIds kQuickMatchPushIds[kQuickMatchTypeCount] = {{993, 995, 997, 999}, {992, 994, 996, 998}};

// The pushes of the mirror-knight sign client, the same for every sign.
constexpr zk_uint32 kPushSummonMirrorKnightSign = 933;
constexpr zk_uint32 kPushRejectMirrorKnightSign = 934;
constexpr zk_uint32 kPushRemoveMirrorKnightSign = 935;

// The server's pushes the request manager handles itself.
constexpr zk_uint32 kPushManagementText = 905;
constexpr zk_uint32 kPushRegulationFileUpdate = 907;
constexpr zk_uint32 kPushPlayerInfoUploadConfig = 908;

}  // namespace Marn2RequestMessage
