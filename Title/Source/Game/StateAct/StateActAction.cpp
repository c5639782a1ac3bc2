/*
 * Stores what a state's action does as records of a kind and 32-bit words, and reads them back.
 * The Append methods of StateActActionMaker write the words and the From functions in
 * StateActRecords read them, so a change of layout must be made on both sides. The maker owns the
 * StateActAction it fills until Take hands it over. A finished action can then be undone on the
 * object through End, which spares what the next action continues, or Abort, which knows no next
 * action. Failed allocations are reported as false.
 */
#include "Title/Source/Game/StateAct/StateActAction.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/StateAct/IStateActEntity.h"

// Copies the bits instead of converting the number, which also avoids reading an integer through a
// float pointer. The index is not checked, so it must name a word of the record.
zk_float32 StateActActionRecord::Float(zk_int32 i) const {
    zk_float32 value;
    std::memcpy(&value, &words[i], sizeof value);
    return value;
}

// The word then holds the float's bit pattern: 1.0 is stored as 0x3F800000, so it must be read
// back with Float, not Int.
void StateActActionRecord::SetFloat(zk_int32 i, zk_float32 value) { std::memcpy(&words[i], &value, sizeof value); }

namespace StateActRecords {

Animation Animation::From(const StateActActionRecord& record) {
    Animation out;
    out.id = record.Int(0);
    // Bit 0 is the loop flag, bits 1 and 2 the start mode; the lowest frame begins at bit 3 and
    // the highest at bit 17. ModeWord writes the same layout.
    const zk_uint32 mode = record.words[1];
    out.loop = (mode & 1u) != 0;
    out.startMode = (mode >> 1) & 3u;
    out.lowestFrame = (mode >> 3) & kFrameMask;
    out.highestFrame = (mode >> 17) & kFrameMask;
    out.playValue = record.Float(2);
    return out;
}

// Values are masked before they are shifted, so a start mode of 5 is stored as 1 instead of
// reaching into the frames. With loop, start mode 2 and no frames the word is 1 + 4 = 5.
zk_uint32 Animation::ModeWord(bool loop, zk_uint32 startMode, zk_uint32 lowest, zk_uint32 highest) {
    return (loop ? 1u : 0u) | ((startMode & 3u) << 1) | ((lowest & kFrameMask) << 3) | ((highest & kFrameMask) << 17);
}

// The fields fill exactly 16 bits: keep, bit1, two bits each for start variant and stop mode, ten
// for the target kind. Keep with start variant 1, stop mode 2 and target kind 2 gives 1 + 4 + 32 +
// 128 = 0xA5.
zk_uint16 Effect::Control(bool keep, bool bit1, zk_uint32 startVariant, zk_uint32 stopMode, zk_uint32 targetKind) {
    return static_cast<zk_uint16>((keep ? 1u : 0u) | (bit1 ? 2u : 0u) | ((startVariant & 3u) << 2) |
                                  ((stopMode & 3u) << 4) | ((targetKind & 0x3FFu) << 6));
}

Effect Effect::From(const StateActActionRecord& record) {
    Effect out;
    out.control = static_cast<zk_uint16>(record.words[0] & 0xFFFFu);
    // The upper half goes back through a signed 16-bit type, so 0xC005 is read as -16379 again and
    // compares equal to the id that was appended.
    out.id = static_cast<zk_int16>(record.words[0] >> 16);
    out.firstDummyPolygon = record.Int(1);
    out.secondDummyPolygon = record.Int(2);
    out.thirdValue = record.Int(3);
    out.startValue = record.Float(4);
    out.stopValue = record.Float(5);
    return out;
}

Fade Fade::From(const StateActActionRecord& record) {
    Fade out;
    // Tells which AppendFade form wrote the record. The four durations are filled in either case,
    // so they can be read without looking at this flag.
    out.perChannel = (record.words[0] & 0xFFu) != 0;
    for (zk_int32 i = 0; i < 4; ++i) out.durations[i] = record.Float(1 + i);
    return out;
}

Push Push::From(const StateActActionRecord& record) {
    Push out;
    out.strength = record.Float(0);
    out.x = record.Float(1);
    out.y = record.Float(2);
    out.z = record.Float(3);
    out.pointMode = record.Int(4);
    return out;
}

Bullet Bullet::From(const StateActActionRecord& record) {
    Bullet out;
    out.first = record.Int(0);
    out.second = record.Int(1);
    out.keep = (record.words[2] & 0xFFu) != 0;
    return out;
}

Sound Sound::From(const StateActActionRecord& record) {
    Sound out;
    out.positionKind = static_cast<zk_int32>(record.words[0] & 0xFFu);
    // Only a byte of exactly 1 counts as keep here, while the fade and bullet flags accept any
    // nonzero byte.
    out.keep = ((record.words[0] >> 8) & 0xFFu) == 1u;
    out.soundId = static_cast<zk_uint16>(record.words[0] >> 16);
    out.dummyPolygon = record.Int(1);
    return out;
}

// Shape in bits 0 to 3, trigger mode in 4 and 5, state in 6 to 13. Shape 1, trigger mode 1 and
// state 5 give 1 + 16 + 320 = 0x151, which From splits into the same three values.
zk_uint32 Location::Flags(zk_uint32 shape, zk_uint32 triggerMode, zk_uint32 state) {
    return (shape & 0xFu) | ((triggerMode & 3u) << 4) | ((state & 0xFFu) << 6);
}

Location Location::From(const StateActActionRecord& record) {
    Location out;
    const zk_uint32 flags = record.words[0];
    out.shape = static_cast<zk_int32>(flags & 0xFu);
    out.triggerMode = static_cast<zk_int32>((flags >> 4) & 3u);
    out.state = static_cast<zk_uint8>((flags >> 6) & 0xFFu);
    // Each half word is sign-extended by the cast: 0xFFE0 becomes -32. The offsets stay in stored
    // units here; turning them into coordinates is left to the reader.
    out.offsets[0] = static_cast<zk_int16>(record.words[1] & 0xFFFFu);
    out.offsets[1] = static_cast<zk_int16>(record.words[1] >> 16);
    out.offsets[2] = static_cast<zk_int16>(record.words[2] & 0xFFFFu);
    out.angle = static_cast<zk_int16>(record.words[2] >> 16);
    for (zk_int32 i = 0; i < 3; ++i) out.sizes[i] = record.Float(3 + i);
    return out;
}

// Reverses the scaling of the prefab side's ToAngle: 32767 is half a turn, so 16384 comes back as
// about pi / 2.
zk_float32 Location::AngleRadians() const {
    return static_cast<zk_float32>(angle) / 32767.0f * 3.14159265358979f;
}

}  // namespace StateActRecords

// ---- StateActAction

StateActAction::StateActAction(ZKKR::ZKAllocator* allocator, zk_uint32 capacity) : m_records(allocator) {
    // The reservation is just an attempt and its result is dropped; lack of memory is reported
    // later, by Append.
    m_records.TryReserveElements(capacity);
}

StateActAction::~StateActAction() {}

bool StateActAction::Append(const StateActActionRecord& record) { return m_records.TryPushBack(record); }

// Returns the earliest record of the kind, or null. The pointer leads into m_records, so it must
// not be held across an Append, which may move the records.
const StateActActionRecord* StateActAction::FindFirst(zk_uint32 kind) const {
    for (const StateActActionRecord& record : m_records)
        if (record.kind == kind) return &record;
    return nullptr;
}

// Two effects count as the same when id and first dummy polygon agree; the same id at another
// dummy polygon is a different effect. Control word and values are not compared.
bool StateActAction::HasEffect(zk_int16 id, zk_int32 firstDummyPolygon) const {
    for (const StateActActionRecord& record : m_records) {
        if (record.kind != StateActActionRecord::kEffect) continue;
        const StateActRecords::Effect effect = StateActRecords::Effect::From(record);
        if (effect.id == id && effect.firstDummyPolygon == firstDummyPolygon) return true;
    }
    return false;
}

// Looks at the first bullet record alone, the same one that End and Abort act on.
bool StateActAction::HasBullet(zk_int32 first, zk_int32 second) const {
    const StateActActionRecord* record = FindFirst(StateActActionRecord::kBullet);
    if (record == nullptr) return false;
    const StateActRecords::Bullet bullet = StateActRecords::Bullet::From(*record);
    return bullet.first == first && bullet.second == second;
}

// The id decides alone: a sound at another dummy polygon still counts as the same one.
bool StateActAction::HasSound(zk_uint16 soundId) const {
    for (const StateActActionRecord& record : m_records)
        if (record.kind == StateActActionRecord::kSound && StateActRecords::Sound::From(record).soundId == soundId)
            return true;
    return false;
}

// Stops the kept effects, sound and bullet that next does not contain; with a null next it stops
// them all. If both actions have effect -16380 at dummy polygon 10, it runs on without a break; if
// next has it at 11, it is stopped here.
void StateActAction::End(IStateActEntity& entity, const StateActAction* next) const {
    bool stopSound = false;
    for (const StateActActionRecord& record : m_records) {
        if (record.kind == StateActActionRecord::kEffect) {
            const StateActRecords::Effect effect = StateActRecords::Effect::From(record);
            if (effect.IsKeep() && (next == nullptr || !next->HasEffect(effect.id, effect.firstDummyPolygon)))
                entity.StopEffect(effect.id, effect.StopMode(), effect.stopValue);
        } else if (record.kind == StateActActionRecord::kSound) {
            const StateActRecords::Sound sound = StateActRecords::Sound::From(record);
            if (sound.keep && (next == nullptr || !next->HasSound(sound.soundId))) stopSound = true;
        }
    }
    if (const StateActActionRecord* record = FindFirst(StateActActionRecord::kBullet)) {
        const StateActRecords::Bullet bullet = StateActRecords::Bullet::From(*record);
        if (bullet.keep && (next == nullptr || !next->HasBullet(bullet.first, bullet.second))) entity.StopBullet();
    }
    // The object holds one kept sound; stopping it once stops it.
    if (stopSound) entity.StopSound();
    // These resets do not depend on the records or on next. End therefore has to run before the
    // next action fades or protects the object, or it would wipe out that action's work.
    entity.SetOpacity(1.0f);
    entity.SetColourChannels(1.0f, 1.0f, 1.0f, 1.0f);
    entity.SetProtected(false);
    // Released even if next has a location or key guide of its own, so next has to create it after
    // this call.
    if (Has(StateActActionRecord::kLocation)) entity.ReleaseLocation();
    if (Has(StateActActionRecord::kKeyGuide)) entity.ReleaseKeyGuides();
}

// Unlike End, stops everything kept without comparing, and leaves opacity, colour channels and
// protection as they are.
void StateActAction::Abort(IStateActEntity& entity) const {
    bool stopSound = false;
    for (const StateActActionRecord& record : m_records) {
        if (record.kind == StateActActionRecord::kEffect) {
            const StateActRecords::Effect effect = StateActRecords::Effect::From(record);
            if (effect.IsKeep()) entity.StopEffect(effect.id, effect.StopMode(), effect.stopValue);
        } else if (record.kind == StateActActionRecord::kSound) {
            if (StateActRecords::Sound::From(record).keep) stopSound = true;
        }
    }
    if (const StateActActionRecord* record = FindFirst(StateActActionRecord::kBullet))
        if (StateActRecords::Bullet::From(*record).keep) entity.StopBullet();
    if (stopSound) entity.StopSound();
    if (Has(StateActActionRecord::kLocation)) entity.ReleaseLocation();
    if (Has(StateActActionRecord::kKeyGuide)) entity.ReleaseKeyGuides();
}

// ---- StateActActionMaker

StateActActionMaker::~StateActActionMaker() { ZKKR::DeleteObject(m_action, m_allocator); }

// Calling it again keeps the action and its records; the new count is then ignored.
bool StateActActionMaker::Begin(zk_uint32 count) {
    if (m_action != nullptr) return true;
    // On failure m_action stays null, so the next append tries the allocation again.
    m_action = new (m_allocator) StateActAction(m_allocator, count);
    return m_action != nullptr;
}

bool StateActActionMaker::AppendRecord(const StateActActionRecord& record) {
    // Every builder of this system announces five records; an append before Begin begins so.
    if (!Begin(kDefaultCount)) return false;
    // A false from here leaves the action in place, still owned by the maker.
    return m_action->Append(record);
}

bool StateActActionMaker::AppendAnimation(zk_int32 animationId, zk_uint32 mode, zk_float32 playValue) {
    StateActActionRecord record;
    record.kind = StateActActionRecord::kAnimation;
    record.words[0] = static_cast<zk_uint32>(animationId);
    // Keeps loop flag and start mode and drops any frame bits, so From reads both frames as 0. A
    // frame range has to go through AppendRandomAnimation.
    record.words[1] = mode & 7u;
    record.SetFloat(2, playValue);
    return AppendRecord(record);
}

bool StateActActionMaker::AppendRandomAnimation(zk_int32 animationId, bool loop, zk_uint32 lowest, zk_uint32 highest,
                                                zk_float32 playValue) {
    StateActActionRecord record;
    record.kind = StateActActionRecord::kAnimation;
    record.words[0] = static_cast<zk_uint32>(animationId);
    record.words[1] =
        StateActRecords::Animation::ModeWord(loop, StateActRecords::Animation::kStartRandom, lowest, highest);
    record.SetFloat(2, playValue);
    return AppendRecord(record);
}

bool StateActActionMaker::AppendPose(zk_int32 mode, zk_int32 value) {
    StateActActionRecord record;
    record.kind = StateActActionRecord::kPose;
    record.words[0] = static_cast<zk_uint32>(mode);
    record.words[1] = static_cast<zk_uint32>(value);
    return AppendRecord(record);
}

bool StateActActionMaker::AppendEffect(zk_uint16 control, zk_int16 id, zk_int32 firstDummyPolygon,
                                       zk_int32 secondDummyPolygon, zk_int32 thirdValue, zk_float32 startValue,
                                       zk_float32 stopValue) {
    StateActActionRecord record;
    record.kind = StateActActionRecord::kEffect;
    // Control in the low half, id in the high half: control 0x00A5 with id -16369 gives
    // 0xC00F00A5.
    record.words[0] = static_cast<zk_uint32>(control) | (static_cast<zk_uint32>(static_cast<zk_uint16>(id)) << 16);
    record.words[1] = static_cast<zk_uint32>(firstDummyPolygon);
    record.words[2] = static_cast<zk_uint32>(secondDummyPolygon);
    record.words[3] = static_cast<zk_uint32>(thirdValue);
    record.SetFloat(4, startValue);
    record.SetFloat(5, stopValue);
    return AppendRecord(record);
}

// Fades in and out share one layout and differ in kind alone. Word 0 is the per-channel flag, so
// the durations start at word 1.
bool StateActActionMaker::AppendFade(zk_uint32 kind, bool perChannel, const zk_float32 (&durations)[4]) {
    StateActActionRecord record;
    record.kind = kind;
    record.words[0] = perChannel ? 1u : 0u;
    for (zk_int32 i = 0; i < 4; ++i) record.SetFloat(1 + i, durations[i]);
    return AppendRecord(record);
}

bool StateActActionMaker::AppendFadeOut(zk_float32 duration) {
    // The one duration is repeated for all four channels, and the false flag marks it as a fade of
    // the whole object.
    const zk_float32 all[4] = {duration, duration, duration, duration};
    return AppendFade(StateActActionRecord::kFadeOut, false, all);
}

bool StateActActionMaker::AppendFadeOut(const zk_float32 (&durations)[4]) {
    return AppendFade(StateActActionRecord::kFadeOut, true, durations);
}

bool StateActActionMaker::AppendFadeIn(zk_float32 duration) {
    const zk_float32 all[4] = {duration, duration, duration, duration};
    return AppendFade(StateActActionRecord::kFadeIn, false, all);
}

bool StateActActionMaker::AppendFadeIn(const zk_float32 (&durations)[4]) {
    return AppendFade(StateActActionRecord::kFadeIn, true, durations);
}

bool StateActActionMaker::AppendProtection() {
    StateActActionRecord record;
    // The kind says it all; no word is written, as with a touch record.
    record.kind = StateActActionRecord::kProtection;
    return AppendRecord(record);
}

bool StateActActionMaker::AppendPush(zk_float32 strength, zk_float32 x, zk_float32 y, zk_float32 z,
                                     zk_int32 pointMode) {
    StateActActionRecord record;
    record.kind = StateActActionRecord::kPush;
    record.SetFloat(0, strength);
    record.SetFloat(1, x);
    record.SetFloat(2, y);
    record.SetFloat(3, z);
    // The one integer among the floats of this record: Push::From must read it with Int.
    record.words[4] = static_cast<zk_uint32>(pointMode);
    return AppendRecord(record);
}

bool StateActActionMaker::AppendBullet(zk_int32 first, zk_int32 second, bool keep) {
    StateActActionRecord record;
    record.kind = StateActActionRecord::kBullet;
    record.words[0] = static_cast<zk_uint32>(first);
    record.words[1] = static_cast<zk_uint32>(second);
    record.words[2] = keep ? 1u : 0u;
    return AppendRecord(record);
}

bool StateActActionMaker::AppendMinimumDuration(zk_float32 seconds) {
    StateActActionRecord record;
    record.kind = StateActActionRecord::kMinimumDuration;
    record.SetFloat(0, seconds);
    return AppendRecord(record);
}

bool StateActActionMaker::AppendSound(zk_int32 positionKind, bool keep, zk_uint16 soundId, zk_int32 dummyPolygon) {
    StateActActionRecord record;
    record.kind = StateActActionRecord::kSound;
    // The position kind is cut to its byte so that it cannot touch the keep byte above it. Kind 2,
    // kept, with sound 300 gives 0x012C0102.
    record.words[0] = (static_cast<zk_uint32>(positionKind) & 0xFFu) | (keep ? 0x100u : 0u) |
                      (static_cast<zk_uint32>(soundId) << 16);
    record.words[1] = static_cast<zk_uint32>(dummyPolygon);
    return AppendRecord(record);
}

bool StateActActionMaker::AppendTouch() {
    StateActActionRecord record;
    record.kind = StateActActionRecord::kTouch;
    return AppendRecord(record);
}

bool StateActActionMaker::AppendLocation(zk_uint32 flags, const zk_int16 (&offsets)[3], zk_int16 angle,
                                         const zk_float32 (&sizes)[3]) {
    StateActActionRecord record;
    record.kind = StateActActionRecord::kLocation;
    // Stored as it comes, so the caller must build it with Location::Flags; the item's own flag
    // word has another layout.
    record.words[0] = flags;
    // Going through the unsigned 16-bit type matters for the low half: -32 must become 0xFFE0, as
    // plain sign extension would set all the upper bits and destroy the second offset.
    record.words[1] = static_cast<zk_uint32>(static_cast<zk_uint16>(offsets[0])) |
                      (static_cast<zk_uint32>(static_cast<zk_uint16>(offsets[1])) << 16);
    record.words[2] = static_cast<zk_uint32>(static_cast<zk_uint16>(offsets[2])) |
                      (static_cast<zk_uint32>(static_cast<zk_uint16>(angle)) << 16);
    for (zk_int32 i = 0; i < 3; ++i) record.SetFloat(3 + i, sizes[i]);
    return AppendRecord(record);
}

bool StateActActionMaker::AppendKeyGuide(zk_int32 id, zk_int32 value) {
    StateActActionRecord record;
    record.kind = StateActActionRecord::kKeyGuide;
    record.words[0] = static_cast<zk_uint32>(id);
    record.words[1] = static_cast<zk_uint32>(value);
    return AppendRecord(record);
}

// Passes ownership to the caller, or gives null when nothing was begun. The caller has to delete
// the action with the allocator the maker used.
StateActAction* StateActActionMaker::Take() {
    StateActAction* action = m_action;
    // Without this the maker's destructor would delete the action the caller now owns. A later
    // append begins a new one.
    m_action = nullptr;
    return action;
}
