/*
 * Turns a parameter row into a region around an entity and decides when the prompt for that region
 * is offered. SetupRow loads the row, Place builds the shape, activates it and links the guide to
 * its manager, and Hide or Reset undo this. Characters crossing the border arrive through OnEnter
 * and OnLeave, while UpdateForPlayer re-evaluates the player and offers or withdraws the prompt.
 * The prompt handle and the offered flag record one offer between them and are cleared together,
 * and the manager stored at placement is the one that prompt is given back to.
 */
#include "Title/Source/Game/Event/Point/EventKeyGuideCtrl.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Event/ChrEventActionCtrl.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Physics/Body/PXBulletBase.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/ModelDummyPolyAllCollector.h"

namespace EventKeyGuideCtrlDetail {
EventKeyGuideActors g_defaultActors;
// Null selects g_defaultActors, so GetEventKeyGuideActors can return a reference at any time.
EventKeyGuideActors* g_actors = nullptr;

template <typename T>
T ReadAt(const zk_uint8* bytes, zk_size_t offset) {
    T value;
    // Copying bytes avoids an unaligned or wrongly typed read, since the row arrives as a plain
    // byte pointer.
    std::memcpy(&value, bytes + offset, sizeof(T));
    return value;
}

// The fourth component is zero because the difference of two points is a direction.
Vector4 Sub(const Vector4& a, const Vector4& b) { return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; }

using ZKVectorHelpers::Dot3;

// The angle between two directions in radians; 0 when either has no length (no direction to
// compare), so only an exact mismatch of real directions fails a limit of 0.
zk_float32 AngleBetween(const Vector4& a, const Vector4& b) {
    const zk_float32 la = std::sqrt(Dot3(a, a));
    const zk_float32 lb = std::sqrt(Dot3(b, b));
    // Written as a negation so that a NaN length also ends here and never reaches the division.
    if (!(la > 0.0f) || !(lb > 0.0f)) return 0.0f;
    zk_float32 c = Dot3(a, b) / (la * lb);
    // Rounding leaves the cosine of equal directions a few units short of 1: that is no angle.
    if (c >= 1.0f - 1e-6f) return 0.0f;
    // Rounding can push the cosine slightly below -1, where acos would return NaN.
    if (c < -1.0f) c = -1.0f;
    return std::acos(c);
}

// A bitwise test: 0.0 and -0.0 count as different, which costs UpdatePlacement no more than one
// extra SetTransform.
bool SameMatrix(const Matrix44& a, const Matrix44& b) { return std::memcmp(&a, &b, sizeof(Matrix44)) == 0; }

// The character's event action control, through its action control (players and enemies own one).
ChrEventActionCtrl* EventActionOf(CharacterCtrlBase* character) {
    CharacterCtrl* owner = character != nullptr ? CharacterCtrl::CastFrom(character) : nullptr;
    CharacterActionCtrl* actions = owner != nullptr ? owner->GetActionCtrl() : nullptr;
    return actions != nullptr ? actions->FindEventActionCtrl() : nullptr;
}
}  // namespace EventKeyGuideCtrlDetail

// ---- The event action control's answers

zk_int32 EventKeyGuideActors::GetSubActionNumber(CharacterCtrlBase* character) {
    const ChrEventActionCtrl* control = EventKeyGuideCtrlDetail::EventActionOf(character);
    const zk_int32 number = control != nullptr ? control->GetSubActionNumber() : ChrEventActionCtrl::kSubNone;
    // Negative numbers become 64, one past the last bit of the 64-bit mask, so GetSubActionBit
    // gives them no bit.
    return number >= 0 ? number : kNoSubAction;
}
bool EventKeyGuideActors::HasActionControl(CharacterCtrlBase* character) {
    return EventKeyGuideCtrlDetail::EventActionOf(character) != nullptr;
}
bool EventKeyGuideActors::IsBusy(CharacterCtrl* player) const {
    (void)player;
    return false;
}
bool EventKeyGuideActors::CanDoEventAction(CharacterCtrl* player) const { return player != nullptr; }
bool EventKeyGuideActors::PassesActionCheck(CharacterCtrl* player) const { return player != nullptr; }
bool EventKeyGuideActors::PassesCharacterCheck(GameEntity* entity, CharacterCtrl* player) const {
    (void)entity;
    return player != nullptr;
}
void EventKeyGuideActors::Offer(CharacterCtrlBase* character, zk_int32 actionId, const GameEntityHandle& target) {
    (void)character;
    (void)target;
    GameCallLog::AddValue("EventKeyGuideCtrl", "Offer", actionId);
}
void EventKeyGuideActors::Withdraw(CharacterCtrlBase* character, zk_int32 actionId, const GameEntityHandle& target) {
    (void)character;
    (void)target;
    GameCallLog::AddValue("EventKeyGuideCtrl", "Withdraw", actionId);
}

void SetEventKeyGuideActors(EventKeyGuideActors* actors) { EventKeyGuideCtrlDetail::g_actors = actors; }

EventKeyGuideActors& GetEventKeyGuideActors() {
    using namespace EventKeyGuideCtrlDetail;
    return g_actors != nullptr ? *g_actors : g_defaultActors;
}

// ---- Rows

bool EventKeyGuideRow::Read(const void* data, zk_size_t size, EventKeyGuideRow* out) {
    using EventKeyGuideCtrlDetail::ReadAt;
    // Checked before any write. The last field read is the single byte at offset 27, so 28 bytes
    // are enough.
    if (data == nullptr || out == nullptr || size < kSize) return false;
    const zk_uint8* bytes = static_cast<const zk_uint8*>(data);
    out->textId = ReadAt<zk_int32>(bytes, 0);
    // The three measures sit at offsets 4, 8 and 12, directly before the forward offset at 16.
    for (zk_int32 i = 0; i < 3; ++i) out->measures[i] = ReadAt<zk_float32>(bytes, 4 + 4 * i);
    out->forwardOffset = ReadAt<zk_float32>(bytes, 16);
    out->shapeType = bytes[20];
    out->facingMode = bytes[21];
    out->facingLimit = bytes[22];
    out->follow = bytes[23];
    out->dummyPoly = ReadAt<zk_int16>(bytes, 24);
    out->ignoreBusy = bytes[26];
    out->approachLimit = bytes[27];
    return true;
}

// Only the measures the shape uses are tested. Measures {2, 0, 0} are valid for type 0 but not for
// type 1, which also needs a positive half height.
bool EventKeyGuideRow::HasValidShape() const {
    // Written so that a NaN measure fails as well.
    switch (shapeType) {
        case 0:
            return measures[0] > 0.0f;
        case 1:
        case 2:
            return measures[0] > 0.0f && measures[1] > 0.0f;
        case 3:
            return measures[0] > 0.0f && measures[1] > 0.0f && measures[2] > 0.0f;
        default:
            return false;
    }
}

// ---- The guide

EventKeyGuideCtrl::EventKeyGuideCtrl(ZKKR::ZKAllocator* allocator) : EventPointChrInsideCheckListener(allocator) {}

// The manager links guides by pointer, so the guide must be unlinked and its prompt returned
// before its memory goes.
EventKeyGuideCtrl::~EventKeyGuideCtrl() { Reset(); }

EventKeyGuideManager* EventKeyGuideCtrl::Manager() const {
    const GameWorld* game = GetGameWorld();
    EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    return events != nullptr ? events->GetKeyGuideManager() : nullptr;
}

bool EventKeyGuideCtrl::Setup(const EventKeyGuideRequest& request) {
    const GameWorld* game = GetGameWorld();
    const EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    // The event manager's table refuses rows shorter than a guide reads.
    return SetupRow(events != nullptr ? events->FindKeyGuideRow(request.rowId) : nullptr, EventKeyGuideRow::kSize,
                    request);
}

bool EventKeyGuideCtrl::SetupRow(const void* row, zk_size_t size, const EventKeyGuideRequest& request) {
    if (!EventKeyGuideRow::Read(row, size, &m_row)) {
        // A failed set-up also takes down a region that was already placed, because Reset hides
        // it.
        Reset();
        return false;
    }
    m_hasRow = true;
    m_placement = Matrix44::Identity();
    // A guide set up again while its prompt is offered gives the prompt back: forgetting the
    // handle would leave the slot taken (and the prompt shown) until the next map.
    if (m_promptHandle != 0 && m_manager != nullptr) m_manager->RemovePrompt(m_promptHandle);
    m_promptHandle = 0;
    m_actionId = request.actionId;
    // Clears offered and hidden together, so a guide hidden earlier can offer its prompt again
    // after a new set-up.
    m_guideFlags = 0;
    m_options = request.options;
    return true;
}

bool EventKeyGuideCtrl::BuildShape(PXShapeDesc* out) const {
    if (!m_hasRow || !m_row.HasValidShape()) return false;
    *out = PXShapeDesc();
    out->radius = m_row.measures[0];
    switch (m_row.shapeType) {
        case 0:
            out->kind = 0;
            break;
        case 1:
        case 2:
            // The row's shape types and the physics kinds are numbered differently: 0 stays 0, 1
            // becomes 3, 2 becomes 1 and 3 becomes 2.
            out->kind = m_row.shapeType == 1 ? 3 : 1;
            // The second measure is a half height: 1.5 puts the end points at +1.5 and -1.5, three
            // units apart.
            out->pointA[1] = m_row.measures[1];
            out->pointB[1] = -m_row.measures[1];
            break;
        default:
            out->kind = 2;
            // For the box, the radius field and the first two components of pointA carry the three
            // half extents that IsInside tests against.
            out->pointA[0] = m_row.measures[1];
            out->pointA[1] = m_row.measures[2];
            break;
    }
    return true;
}

bool EventKeyGuideCtrl::Place(GameEntity* entity) {
    EventKeyGuideManager* manager = Manager();
    // Returns before Hide, so a call without a row or manager leaves an existing placement as it
    // was.
    if (!m_hasRow || manager == nullptr) return false;
    // Hide clears the target and the manager, so it has to run before the new ones are assigned.
    Hide();
    m_target = GameEntityHandle::FromEntity(entity);
    PXShapeDesc shape;
    if (m_target.IsEmpty() || !BuildShape(&shape)) {
        Hide();
        return false;
    }
    // Must come before Activate, which is handed m_placement as the region's starting transform.
    UpdatePlacement();
    if (!Activate(shape, m_placement, kTargetClasses)) {
        Hide();
        return false;
    }
    // Stored only once the region is active; from here on Hide uses it to unlink the guide.
    m_manager = manager;
    manager->LinkGuide(this);
    m_placed = 1;
    return true;
}

bool EventKeyGuideCtrl::PlaceForTest(GameEntity* entity, EventKeyGuideManager* manager,
                                     EventPointChrInsideCheckManager* checks) {
    if (!m_hasRow || manager == nullptr) return false;
    Hide();
    m_target = GameEntityHandle::FromEntity(entity);
    PXShapeDesc shape;
    // The shape is built only to validate the row and is then dropped, as no phantom is created on
    // this path.
    if (m_target.IsEmpty() || !BuildShape(&shape)) {
        Hide();
        return false;
    }
    m_manager = manager;
    UpdatePlacement();
    // With null checks the guide is placed and linked but tracks nobody, so enter and leave events
    // must be called by hand.
    if (checks != nullptr) BeginTracking(checks, kTargetClasses);
    manager->LinkGuide(this);
    m_placed = 1;
    return true;
}

void EventKeyGuideCtrl::Hide() {
    Deactivate();
    // Only the manager it was placed with: a guide outliving the event manager (a character's,
    // at shutdown) must not reach for the game's.
    EventKeyGuideManager* manager = m_manager;
    if (manager != nullptr) {
        // Handle 0 stands for no prompt.
        if (m_promptHandle != 0) manager->RemovePrompt(m_promptHandle);
        manager->UnlinkGuide(this);
    }
    m_promptHandle = 0;
    // Only the offered bit is dropped. The hidden bit survives, so a guide that is hidden and
    // placed again stays hidden until SetHidden, SetupRow or Reset clears it.
    m_guideFlags = static_cast<zk_uint8>(m_guideFlags & ~kFlagOffered);
    m_placed = 0;
    m_target = GameEntityHandle();
    m_manager = nullptr;
}

void EventKeyGuideCtrl::Reset() {
    // Runs first because it needs the prompt handle and manager to give the prompt back before the
    // fields are wiped.
    Hide();
    m_placement = Matrix44::Identity();
    m_hasRow = false;
    m_row = EventKeyGuideRow();
    m_promptHandle = 0;
    m_actionId = -1;
    m_target = GameEntityHandle();
    m_blocked = 0;
    m_guideFlags = 0;
    m_options.Clear();
}

bool EventKeyGuideCtrl::SetHidden(bool hidden) {
    const bool was = (m_guideFlags & kFlagHidden) != 0;
    // True is returned only for a real change on a placed guide; an unplaced guide ignores the
    // request.
    if (m_placed == 0 || was == hidden) return false;
    m_guideFlags = static_cast<zk_uint8>(hidden ? (m_guideFlags | kFlagHidden) : (m_guideFlags & ~kFlagHidden));
    // An offered prompt is kept and merely hidden, since UpdateForPlayer does nothing while the
    // hidden bit is set.
    if (m_manager != nullptr) m_manager->SetPromptHidden(m_promptHandle, hidden);
    return true;
}

bool EventKeyGuideCtrl::UpdatePlacement() {
    GameEntity* entity = m_target.GetEntity();
    // The last placement is kept when the target no longer resolves. True means the target exists,
    // not that it moved.
    if (entity == nullptr) return false;
    Matrix44 placement = Matrix44::Identity();
    GetEntityWorldMatrix(&placement, entity);
    if (m_hasRow && m_row.dummyPoly >= 0) {
        ModelDummyPolyAllCollector points(ZKKR::GetTemporaryAllocator());
        entity->CollectDummyPolys(m_row.dummyPoly, &points);
        // Only the first matching dummy polygon counts. If there is none, the entity's own matrix
        // stays in use.
        if (const DummyPolyMatrixQuery* first = points.GetFirst()) {
            zk_float32 rows[4][4];
            first->GetMatrix(rows);
            for (zk_int32 i = 0; i < 4; ++i) placement.row[i] = Vector4{rows[i][0], rows[i][1], rows[i][2], rows[i][3]};
        }
    }
    // Moves the origin along the placement's third axis: origin (10, 0, 5), axis (0, 0, 1) and
    // offset 1.5 give (10, 0, 6.5).
    if (m_hasRow && m_row.forwardOffset != 0.0f) {
        const Vector4& axis = placement.row[2];
        placement.row[3].x += axis.x * m_row.forwardOffset;
        placement.row[3].y += axis.y * m_row.forwardOffset;
        placement.row[3].z += axis.z * m_row.forwardOffset;
    }
    // The transform is passed on only after a change, so a target standing still costs no physics
    // update.
    if (!EventKeyGuideCtrlDetail::SameMatrix(placement, m_placement)) {
        m_placement = placement;
        SetTransform(m_placement);
    }
    return true;
}

zk_uint64 EventKeyGuideCtrl::GetSubActionBit(CharacterCtrlBase* character) {
    const zk_int32 number = EventKeyGuideActors::GetSubActionNumber(character);
    // Sub-action 5 gives the mask 32. The idle value 64 gives 0, and the range test also prevents
    // a shift by the full width, which is undefined.
    return number >= 0 && number < 64 ? (1ull << number) : 0;
}

void EventKeyGuideCtrl::OnEnter(CharacterCtrlBase* character) {
    // The entity the guide is attached to never gets its own guide's offer.
    if (character == nullptr || GameEntityHandle::FromCharacter(character) == m_target) return;
    if (!KeyGuideOptions::Accepts(character, m_options)) {
        // The block is recorded per sub-action number, not per character, and an idle character
        // adds no bit. UpdateForPlayer tests the player's bit against this mask.
        m_blocked |= GetSubActionBit(character);
        return;
    }
    EventKeyGuideActors& actors = GetEventKeyGuideActors();
    // Characters with kind bit 0 set are skipped here: their offer is made as a prompt, and
    // OnLeave removes that prompt for the same bit.
    if ((GetEntityEventKind(character) & 1u) == 0 && EventKeyGuideActors::HasActionControl(character))
        actors.Offer(character, m_actionId, m_target);
}

void EventKeyGuideCtrl::OnLeave(CharacterCtrlBase* character) {
    if (character == nullptr) return;
    m_blocked &= ~GetSubActionBit(character);
    EventKeyGuideActors& actors = GetEventKeyGuideActors();
    // Sent without checking that an offer was made, so an implementation of EventKeyGuideActors
    // must accept a withdrawal with no offer behind it.
    if (EventKeyGuideActors::HasActionControl(character)) actors.Withdraw(character, m_actionId, m_target);
    if ((GetEntityEventKind(character) & 1u) != 0 && (m_guideFlags & kFlagOffered) != 0) {
        if (m_manager != nullptr) m_manager->RemovePrompt(m_promptHandle);
        m_promptHandle = 0;
        m_guideFlags = static_cast<zk_uint8>(m_guideFlags & ~kFlagOffered);
    }
}

bool EventKeyGuideCtrl::IsInside(const Vector4& position) const {
    if (!m_hasRow) return false;
    const Vector4& origin = m_placement.row[3];
    const zk_float32 dx = position.x - origin.x;
    const zk_float32 dy = position.y - origin.y;
    const zk_float32 dz = position.z - origin.z;
    const zk_float32 r = m_row.measures[0];
    const zk_float32 h = m_row.measures[1];
    switch (m_row.shapeType) {
        case 0:
            // Strict, so a point exactly on the sphere's surface is outside; the cylinder and the
            // box count their surfaces as inside.
            return dx * dx + dy * dy + dz * dz < r * r;
        case 1:
            // An upright cylinder: height is measured along world y and the radius in the xz
            // plane.
            return dy >= -h && dy <= h && dx * dx + dz * dz <= r * r;
        case 2: {
            // Clamps to the nearest point of the capsule's core segment. With h = 1, r = 1, dy =
            // 1.5 and dx = 0.6, along is 1 and ey is 0.5, so 0.36 + 0.25 = 0.61 is below 1 and the
            // point is inside.
            const zk_float32 along = dy < -h ? -h : (dy > h ? h : dy);
            const zk_float32 ey = dy - along;
            return dx * dx + ey * ey + dz * dz < r * r;
        }
        case 3: {
            // The offset in the placement's axes (rows 0-2 are the axes).
            const Vector4 d{dx, dy, dz, 0.0f};
            const zk_float32 half[3] = {m_row.measures[0], m_row.measures[1], m_row.measures[2]};
            for (zk_int32 i = 0; i < 3; ++i) {
                const zk_float32 along = EventKeyGuideCtrlDetail::Dot3(d, m_placement.row[i]);
                // Each axis must pass on its own: half extents (1, 1, 2) with an offset of (0.5,
                // 0, 2.5) along the axes fail on the third. The negated form makes NaN fail too.
                if (!(std::fabs(along) <= half[i])) return false;
            }
            return true;
        }
        default:
            return false;
    }
}

// Two separate tests: the player must look the required way and must also stand on the permitted
// side of the guide.
bool EventKeyGuideCtrl::PassesFacing(const Vector4& playerPosition, const Vector4& playerForward) const {
    using namespace EventKeyGuideCtrlDetail;
    const Vector4& origin = m_placement.row[3];
    const Vector4& axis = m_placement.row[2];
    // Mode 0, like any value other than 1 and 2, requires looking along the guide's axis. Mode 1
    // requires the opposite direction, and mode 2 requires looking at the guide's origin.
    Vector4 facing = axis;
    if (m_row.facingMode == 1) facing = Vector4{-axis.x, -axis.y, -axis.z, 0.0f};
    if (m_row.facingMode == 2) facing = Sub(origin, playerPosition);
    // The limit is a byte in degrees: 60 becomes about 1.047 radians. From 180 upward every angle
    // passes, as 180 * 0.0174533 = 3.141594 lies just above pi.
    if (AngleBetween(playerForward, facing) > static_cast<zk_float32>(m_row.facingLimit) * kDegreesToRadians)
        return false;
    // Measures how far the player stands off the guide's axis, seen from its origin. With a limit
    // of 45, a player directly beside the guide is at 90 degrees and is refused; one exactly at
    // the origin has angle 0 and passes.
    return AngleBetween(axis, Sub(playerPosition, origin)) <=
           static_cast<zk_float32>(m_row.approachLimit) * kDegreesToRadians;
}

// Takes back both halves of an offer, the manager's prompt and the notice to the player's action
// control. The manager must not be null.
void EventKeyGuideCtrl::Withdraw(EventKeyGuideManager* manager, CharacterCtrlBase* player) {
    manager->RemovePrompt(m_promptHandle);
    m_promptHandle = 0;
    m_state = 1;
    GetEventKeyGuideActors().Withdraw(player, m_actionId, m_target);
    m_guideFlags = static_cast<zk_uint8>(m_guideFlags & ~kFlagOffered);
}

void EventKeyGuideCtrl::UpdateForPlayer(EventKeyGuideManager* manager, CharacterCtrl* player) {
    if (manager == nullptr || player == nullptr || (m_guideFlags & kFlagHidden) != 0) return;
    EventKeyGuideActors& actors = GetEventKeyGuideActors();
    // Each later condition runs only while the player is still usable, so the position and facing
    // work is skipped once a cheaper test has failed.
    bool usable = (m_blocked & GetSubActionBit(player)) == 0;
    if (usable && m_actionId == 28) usable = actors.PassesActionCheck(player);
    if (usable && m_actionId == 39) usable = HasEventLock(player);
    // Actions 13 and 14 are closed to a guest.
    if (usable && (m_actionId == 13 || m_actionId == 14)) usable = !IsEventGuest();
    if (usable) {
        Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
        player->GetPosition(&position);
        Matrix44 world = Matrix44::Identity();
        GetEntityWorldMatrix(&world, player);
        usable = PassesFacing(position, world.row[2]);
    }
    // Only a change between usable and offered acts. Repeated calls with an unchanged result
    // neither add a second prompt nor withdraw twice.
    const bool offered = (m_guideFlags & kFlagOffered) != 0;
    if (usable && !offered) {
        EventKeyGuideManager::PromptRequest request;
        request.kind = m_actionId;
        request.entity = m_target.GetEntity();
        request.textId = m_row.textId;
        request.ignoreBusy = m_row.ignoreBusy != 0 ? 1 : 0;
        m_state = 2;
        m_promptHandle = manager->AddPrompt(request);
        // Handle 0 means the manager took no prompt. The offered flag then stays clear, so the
        // next call tries again, and the player's control is not told of an offer that does not
        // exist.
        if (m_promptHandle != 0) {
            actors.Offer(player, m_actionId, m_target);
            m_guideFlags = static_cast<zk_uint8>(m_guideFlags | kFlagOffered);
        }
    } else if (!usable && offered) {
        Withdraw(manager, player);
    }
}
