// The AI script's one-step commands: this frame's input, action, attribute, setting and position
// requests, the settings the AI keeps, its damage record, its formation and party, and route
// orders. The requests only raise flags on the AI; its output step turns them into the
// character's input after the scripts have run.
#include <cmath>
#include <type_traits>

#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/Source/Game/Ai/AiGroup.h"
#include "Title/Source/Game/Character/Ai/ChrAiGeneratorLink.h"
#include "Title/Source/Game/Character/Ai/ChrAiGroupMember.h"
#include "Title/Source/Game/Character/Ai/ChrAiRequestFlags.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Ai/ChrAiTargetAttention.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneMoveHelpers.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace ChrOrvaneCtrlAiCommandsDetail {

using namespace ChrAiRequestFlags;

// The action ids that stand for the attack record's choices.
constexpr zk_int32 kActionAttackChoice = 60;
constexpr zk_int32 kActionSecondAttackChoice = 61;

// Settings run from 0 to 6. Command 5234 stores them plus one, so 1 to 7 fit exactly in three bits
// and 0 is never a stored setting.
constexpr zk_int32 kSettingCount = 7;
// The record arrays' own sizes bound the scripts' indices.
constexpr zk_int32 kFormationValueCount = AiGroup::kSharedValueCount;
// Limit minus one is a usable mask only while the limit is a power of two. A value at or past the
// limit then wraps round instead of being clamped.
constexpr zk_uint8 kFormationValueMask = AiGroup::kSharedValueLimit - 1;
constexpr zk_int32 kMapObjectModeBase = 5290;
constexpr zk_int32 kMapObjectSourceSearchTarget = 0;
constexpr zk_int32 kMapObjectSourceRoute = 1;
// Special effects the scripts add: one stack, the effect's own duration, the character's default
// state byte.

// 5230's kinds: 0-2 one relation kind each, 3-5 two of them, any other all three.
zk_uint32 HitReactionKinds(zk_int32 kind) {
    // Bit n of the answer stands for hit reaction kind n, which is how 5230 walks it. Kind 4 gives
    // 0x5, bits 0 and 2, so reactions 0 and 2 are set and 1 is left alone. A negative kind takes
    // the default.
    switch (kind) {
        case 0:
            return 0x1u;
        case 1:
            return 0x2u;
        case 2:
            return 0x4u;
        case 3:
            return 0x3u;
        case 4:
            return 0x5u;
        case 5:
            return 0x6u;
        default:
            return 0x7u;
    }
}


}  // namespace ChrOrvaneCtrlAiCommandsDetail

// Claims an id by answering true, which keeps it from the move, family and common handlers. 91 to
// 95 are claimed without doing anything. An id between 5000 and 5999 that its group does not know
// still answers false, so the later handlers get their turn at it.
bool ChrOrvaneCtrl::ExecuteAiCommand(Orvane::OrvaneEvent& event) {
    const zk_int32 id = event.GetId();
    // 90 is the common host's own.
    if (id >= 91 && id <= 95) return true;
    if (id >= 5000 && id < 5600) return ExecuteRequestCommand(event);
    if (id >= 5600 && id < 6000) return ExecuteRouteCommand(event);
    return false;
}

bool ChrOrvaneCtrl::CheckRouteToSearchTarget() {
    const TargetCtrl* target = m_ai->GetSearchTarget();
    if (target == nullptr) return m_routeBlocked != 0;
    Vector4 goal = {0.0f, 0.0f, 0.0f, 1.0f};
    target->GetPosition(&goal);
    const Vector4 own = ChrOrvaneMoveHelpers::PositionOf(m_ai->GetCharacter());
    // The w of 0 makes this a difference between two points, not a position; its length is the
    // distance the straight test has to cover.
    const Vector4 v = {goal.x - own.x, goal.y - own.y, goal.z - own.z, 0.0f};
    // This test runs on each call with a target and ignores the cooldown. A blocked step sets the
    // byte but does not restart the cooldown, so the reachability test may run as soon as the
    // straight way is clear again.
    if (!m_ai->GetNavimeshCtrl().CanMoveStraight(v, ChrOrvaneMoveHelpers::Length3(v))) {
        m_routeBlocked = 1;
    } else if (m_routeCheckCooldown <= 0.0f) {
        // The byte can clear only here, once the cooldown has run out. Suppose reachability fails
        // and the cooldown restarts at 0.5: a call 0.3 seconds later finds 0.2 left, skips this
        // branch and still answers blocked even with a clear straight step. After 0.5 seconds the
        // test is made afresh.
        m_routeBlocked = 0;
        m_routeCheckCooldown = kRouteCheckPace;
        if (!m_ai->GetNavimeshCtrl().IsTargetReachable()) m_routeBlocked = 1;
    }
    return m_routeBlocked != 0;
}

void ChrOrvaneCtrl::RequestActionCommand(zk_int32 actionId, bool checkRoute) {
    using namespace ChrOrvaneCtrlAiCommandsDetail;
    if (actionId == kActionAttackChoice)
        actionId = m_ai->GetAttackRecord().GetAttackChoice();
    else if (actionId == kActionSecondAttackChoice)
        actionId = m_ai->GetAttackRecord().GetSecondAttackChoice();
    // Catches a negative choice from the record as well as a negative id from the script. It comes
    // before the route check so that a request for nothing neither restarts the route cooldown nor
    // changes the blocked byte.
    if (actionId < 0) return;
    if (checkRoute && CheckRouteToSearchTarget()) return;
    // A player AI takes only its own ids and posts its own request for the others.
    m_ai->RequestAction(actionId);
}

// Script arguments are read from cell 1 on, so argument 2 exists only when the cell count is above
// 2. A known id answers true even when its argument is out of range or the object it needs is
// absent: the command is used up without effect and no later handler sees it.
bool ChrOrvaneCtrl::ExecuteRequestCommand(const Orvane::OrvaneEvent& event) {
    using namespace ChrOrvaneCtrlAiCommandsDetail;
    ChrAi& ai = *m_ai;
    CharacterCtrl* character = ai.GetCharacter();
    switch (event.GetId()) {
        case 5000:
            ai.SetScriptValue(ArgumentInt(event, 1));
            return true;
        case 5204:
            RequestActionCommand(ArgumentInt(event, 1), ArgumentFlag(event, 2));
            return true;
        case 5205:
            ai.AddRequestFlags(kFirstInput8);
            return true;
        case 5206: {
            const bool side = ArgumentFlag(event, 1);
            const bool kind = ArgumentFlag(event, 2);
            // Exactly one of four flags is raised, and neither argument set has a flag of its own,
            // so that case still counts as a request. With side false and kind true the result is
            // kFirstHandKind.
            ai.AddRequestFlags(side && kind ? kFirstHandBoth
                               : side       ? kFirstHandSide
                               : kind       ? kFirstHandKind
                                            : kFirstHandNeither);
            return true;
        }
        case 5207:
            ai.AddRequestFlags(kFirstInput6);
            return true;
        case 5208:
            ai.AddRequestFlags(kFirstInput7);
            return true;
        case 5210: {
            const zk_int32 value = ArgumentInt(event, 1);
            const ChrAttributeRecord* attributes =
                character != nullptr ? character->GetAttributeRecord() : nullptr;
            // Without an attribute record the current value counts as 0, so a request for 0 is
            // then dropped unless a change is held.
            const zk_int32 current = attributes != nullptr ? attributes->attributeByte : 0;
            // What query 5100 answers: the pending value while a change is held, else the current.
            const zk_int32 pending = ai.IsAttributeChangePending() ? ai.GetTeamTypeRequested() : current;
            // Comparing with the held change lets a script take it back. With 2 current and 5
            // held, asking for 5 again does nothing, while asking for 2 goes through; a comparison
            // with the current value alone would drop it.
            if (value == pending) return true;
            ai.RequestTeamType(value);
            return true;
        }
        case 5230: {
            const bool on = ArgumentFlag(event, 1);
            // An event of two cells has no kind argument; the -1 put in its place selects all
            // three kinds.
            const zk_uint32 kinds = HitReactionKinds(event.GetCellCount() > 2 ? ArgumentInt(event, 2) : -1);
            // Kinds outside the mask keep their setting, so switching one kind off leaves the
            // others as they were.
            for (zk_int32 kind = 0; kind < ChrAi::kHitReactionKinds; ++kind)
                if ((kinds >> kind) & 1u) ai.SetHitReaction(kind, on);
            return true;
        }
        case 5231:
            ai.ResetHitTotals();
            return true;
        case 5232:
            // Any value not above zero lets the next route check test reachability at once. The
            // byte has to be cleared as well, because a check without a search target returns it
            // untouched and would go on blocking.
            m_routeCheckCooldown = -0.1f;
            m_routeBlocked = 0;
            return true;
        case 5233: {
            const zk_int32 kind = ArgumentInt(event, 1);
            // A negative kind clears nothing.
            if (kind >= 0) ai.ResetSourceKindCount(kind);
            return true;
        }
        case 5234: {
            // The setting + 1 in the low three bits; the output step hands back the setting.
            const zk_int32 value = ArgumentInt(event, 1);
            // The old bits are cleared before the new ones go in. Setting 4 is stored as 5; laid
            // over a stored 2 without clearing, it would read 7, which is setting 6. A value
            // outside 0 to 6 leaves the earlier setting in place.
            if (value >= 0 && value < kSettingCount)
                ai.SetSecondRequestFlags((ai.GetSecondRequestFlags() & ~ChrAi::kSecondWordSettingMask) |
                                         static_cast<zk_uint32>(value + 1));
            return true;
        }
        case 5235:
            ai.AddSecondRequestFlags(kSecondInput5);
            return true;
        case 5236:
            ai.SetPathPending(false);
            return true;
        case 5250:
            ai.GetMapObjectCtrl().Begin(kMapObjectSourceSearchTarget);
            return true;
        case 5251:
            ai.GetMapObjectCtrl().End(false);
            return true;
        case 5252:
            ai.GetMapObjectCtrl().BeginAndApproach();
            return true;
        case 5253:
            ai.GetMapObjectCtrl().Begin(kMapObjectSourceRoute);
            return true;
        case 5260:
            ai.AddRequestFlags(kFirstLatchA);
            return true;
        case 5261:
            ai.AddRequestFlags(kFirstLatchB);
            return true;
        case 5262:
            ai.AddRequestFlags(kFirstRelease);
            return true;
        case 5265: {
            const zk_int32 index = ArgumentInt(event, 1);
            // On is passed as 1 and off as 2, so switching a bit off is distinct from passing 0.
            if (index >= 0 && index < ChrAi::kControlBitCount)
                ai.SetControlBit(index, ArgumentFlag(event, 2) ? 1 : 2);
            return true;
        }
        case 5270:
            ai.AddRequestFlags(kFirstInput17);
            return true;
        case 5271:
            ai.AddRequestFlags(kFirstInput1);
            return true;
        case 5272:
            ai.generatorLink->ClearBlockFlag();
            return true;
        case 5280:
            ai.AddRequestFlags(kFirstInput23);
            return true;
        case 5281:
            ai.ApplySpEffect(ArgumentInt(event, 1), static_cast<zk_uint8>(ArgumentInt(event, 2)));
            return true;
        case 5282: {
            ChrSpEffectCtrl* effects = character != nullptr ? character->GetSpEffectCtrl() : nullptr;
            if (effects != nullptr) effects->RemoveSpEffect(ArgumentInt(event, 1));
            return true;
        }
        case 5283: {
            NetSvrManager* server = NetGetSvrManager();
            // The setting is written only when online play is set up and a server manager exists;
            // otherwise the command passes without effect.
            if (NetIsOnlineSetUp() && server != nullptr)
                server->sessionSetting = ArgumentFlag(event, 1);
            return true;
        }
        case 5290:
        case 5291:
        case 5292:
        case 5293:
        case 5294:
        case 5295:
        case 5296:
        case 5297:
            // The mode is the id's distance from 5290: 5290 gives 0, 5293 gives 3 and 5297 gives
            // 7. A new id in this group must keep to that spacing.
            ai.GetMapObjectCtrl().SetMode(static_cast<zk_uint8>(event.GetId() - kMapObjectModeBase));
            return true;
        case 5298:
            ai.GetMapObjectCtrl().OpenWatchWindow();
            return true;
        case 5300: {
            const zk_int32 index = ArgumentInt(event, 1);
            if (index < 0 || index >= ChrAi::kScriptFlagCount) return true;
            // The value is cut to a byte before the comparison, so 257 becomes 1 and counts as
            // unchanged when 1 is stored. Comparing the full integer would publish a change that
            // is none.
            const zk_uint8 value = static_cast<zk_uint8>(ArgumentInt(event, 2));
            if (ai.GetScriptFlag(index) == value) return true;
            // The generator link publishes the changed flag.
            ai.SetScriptFlag(index, value, true);
            return true;
        }
        case 5301:
            ai.SetForcedMachine2State(ArgumentInt(event, 1));
            return true;
        case 5302:
            ai.AddSecondRequestFlags(kSecondSetFlags);
            return true;
        case 5400:
            ai.SetBehaviourMode(ArgumentInt(event, 1));
            return true;
        case 5420:
            // Only the blocked byte clears; the move check's cooldown keeps its value, unlike
            // 5232, which resets the route check's cooldown together with its byte.
            m_moveBlocked = 0;
            return true;
        case 5421:
            ai.AddSecondRequestFlags(kSecondInput16);
            return true;
        default:
            // Unknown ids in the range, such as 5201, are left to the move and family commands and
            // then to the common host.
            return false;
    }
}

bool ChrOrvaneCtrl::ExecuteRouteCommand(const Orvane::OrvaneEvent& event) {
    using namespace ChrOrvaneCtrlAiCommandsDetail;
    ChrAi& ai = *m_ai;
    ChrAiNavimeshCtrl& nav = ai.GetNavimeshCtrl();
    CharacterCtrl* character = ai.GetCharacter();
    ChrAiGroupMember& member = ai.GetGroupMember();
    // The link is dereferenced before the id is looked at, so the AI needs a generator link for
    // each id from 5600 to 5999, including those that never use it.
    ChrAiGeneratorLink& link = *ai.generatorLink;
    // Point, direction and flag belong together: the flag alone would announce a request that
    // still holds the previous point. A second position request before the output step overwrites
    // the first.
    const auto positionRequest = [&ai](const Vector4& point, const Vector4& direction) {
        ai.SetPositionRequestPoint(point);
        ai.SetPositionRequestDirection(direction);
        ai.AddSecondRequestFlags(kSecondPosition);
    };
    switch (event.GetId()) {
        case 5600: {
            StandPointSearch search;
            search.categoryA = ArgumentInt(event, 1);
            search.categoryB = ArgumentInt(event, 2);
            search.visibleOnly = ArgumentFlag(event, 3);
            // Missing trailing arguments keep the search's defaults of 1, 1 and 0. An event of
            // five cells sets marginX and leaves the other two.
            if (event.GetCellCount() > 4) search.marginX = ArgumentFloat(event, 4);
            if (event.GetCellCount() > 5) search.marginY = ArgumentFloat(event, 5);
            if (event.GetCellCount() > 6) search.minimumDistance = ArgumentFloat(event, 6);
            // The false asks for a fresh search whatever the countdown says. The found byte is
            // cleared once the point has been requested, so a kept answer is not taken for a new
            // find; a failed search posts no request.
            if (FindStandPoint(search, false) && m_standPointFound != 0) {
                positionRequest(m_standPoint, m_standDirection);
                m_standPointFound = 0;
            }
            return true;
        }
        case 5601:
            // A character no generator made has no home to return to.
            if (link.entry != nullptr) positionRequest(link.GetHomePosition(), link.homeDirection);
            return true;
        case 5602: {
            const TargetCtrl* target = ai.GetSearchTarget();
            if (target == nullptr) return true;
            Vector4 point = {0.0f, 0.0f, 0.0f, 1.0f};
            target->GetPosition(&point);
            positionRequest(point, ai.GetSearchTargetFacing());
            return true;
        }
        case 5700: {
            const zk_int32 index = ArgumentInt(event, 1);
            if (index < 0 || index >= kFormationValueCount) return true;
            // Only a group in use with members takes it; the group tells every member's generator link of the change.
            member.SetSharedValue(index, static_cast<zk_uint8>(ArgumentInt(event, 2)) & kFormationValueMask, true);
            return true;
        }
        case 5702:
            // The last two arguments change places: cell 4 is passed ahead of cell 3. Cells 1, 2,
            // 5 and 7 therefore arrive as 1, 2, 7 and 5.
            member.SetGroupFormation(ArgumentInt(event, 1), ArgumentInt(event, 2), ArgumentFloat(event, 4),
                                     ArgumentFloat(event, 3));
            return true;
        case 5703:
            member.BecomeLeader();
            return true;
        case 5750: {
            const zk_int32 index = ArgumentInt(event, 1);
            ai.GetTargetAttention().SetMemberByte(index, static_cast<zk_uint8>(ArgumentInt(event, 2)));
            return true;
        }
        case 5751:
            ai.GetTargetAttention().SetWidthScale(ArgumentFloat(event, 1));
            return true;
        case 5800:
            // The follower itself lets a route through a gimmick the target stands on.
            if (ai.GetSearchTarget() != nullptr) nav.MoveToTarget();
            return true;
        case 5801:
            if (link.entry != nullptr) nav.MoveHome();
            return true;
        case 5803:
        case 5804: {
            // For 5803 the argument is the location itself. For 5804 it only chooses between the
            // link's two locations: 1 picks the second, while 0, 7 or any other value picks the
            // first, and the id found replaces it. Cell 1 is not read for either.
            zk_int32 node = ArgumentInt(event, 2);
            if (event.GetId() == 5804) {
                if (link.entry == nullptr) return true;
                node = link.GetLinkLocationId2(node == 1 ? 1 : 0);
            }
            nav.MoveToLocationTarget(node);
            return true;
        }
        case 5805:
            // The character's position at this moment becomes the home that 5601 later reads back;
            // no facing is handed over with it.
            link.SetHomePosition(ChrOrvaneMoveHelpers::PositionOf(character), true);
            return true;
        case 5806:
            nav.MoveToMapObjectTarget(ArgumentInt(event, 2), ArgumentInt(event, 3));
            return true;
        case 5807:
            nav.MoveToPoint(ai.GetWaypoint());
            return true;
        // These three ids are claimed without effect, which keeps them from the handlers further
        // down the chain.
        case 5808:
        case 5809:
        case 5811:
            return true;
        case 5810:
            nav.MoveToPoint(member.GetFormationPoint());
            return true;
        case 5812:
            nav.Escape();
            return true;
        case 5820:
            // The area costs are refreshed on both sides of the option change. The second refresh
            // is the one that runs with the new option in place, so it has to stay after
            // SetOption.
            nav.RefreshAreaCosts();
            nav.SetOption(ArgumentInt(event, 1), ArgumentFlag(event, 2));
            nav.RefreshAreaCosts();
            return true;
        case 5821:
            nav.routeFlag = ArgumentFlag(event, 1);
            return true;
        case 5999:
            ai.AddSecondRequestFlags(kSecondClearFlags);
            return true;
        default:
            // An id without a case, such as 5802, goes on to the move and family commands and last
            // to the common host.
            return false;
    }
}
