/*
 * Collects the key sound requests of a frame in one pending slot and plays the winner.
 * RequestCommandSound compares priorities, with the table filling in for requests that bring none,
 * and PlayPendingCommandSound empties the slot and plays what it held. The other functions start a
 * sound directly and leave the slot alone.
 */
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"

#include "Title/Source/Game/Sound/SoundID.h"
#include "Title/Source/Game/Sound/SoundObject.h"

namespace FeCommandSoundDetail {

struct PriorityRow {
    zk_int32 number;
    zk_int32 priority;
};
// Every key sound has priority 0, so the last request of a frame wins; numbers listed twice keep
// their first row.
constexpr PriorityRow kPriorities[] = {
    {0, 0},         {1, 0},         {2, 0},         {3, 0},         {4, 0},         {5, 0},
    {6, 0},         {7, 0},         {8, 0},         {100000002, 0}, {100000003, 0}, {100000004, 0},
    {100000005, 0}, {100000025, 0}, {100000006, 0}, {100000007, 0}, {100000008, 0}, {100000009, 0},
    {100000010, 0}, {100000011, 0}, {100000012, 0}, {100000013, 0}, {100000032, 0}, {100000033, 0},
    {100000034, 0}, {100000035, 0}, {100000014, 0}, {100000015, 0}, {100000016, 0}, {100000023, 0},
    {100000017, 0}, {100000018, 0}, {100000019, 0}, {100000011, 0}, {100000012, 0}, {100000020, 0},
    {100000021, 0}, {100000024, 0}, {100000014, 0}, {100000026, 0},
};
static_assert(sizeof(kPriorities) / sizeof(kPriorities[0]) == 40, "the table holds 40 rows");

// Menu sounds go on while the game is paused under the menu.
constexpr zk_int32 kMenuSoundGroup = Sound::kGroupUnpaused;
// Kind 1 names "m%09d".
constexpr zk_int32 kMenuSoundKind = 1;

FeCommandSE g_pending;

zk_int64 Play(const Sound::SoundID& id) {
    Sound::SoundPlayback* playback = Sound::GetSoundPlayback();
    if (playback == nullptr) return -1;
    return playback->PlaySound(id, kMenuSoundGroup).GetCueHandle();
}

}  // namespace FeCommandSoundDetail

zk_int32 GetCommandSoundPriority(const FeCommandSE& request) {
    // A request with a priority of its own never reaches the table, so it can outrank the listed
    // sounds with 1 or yield to them with -1.
    if (request.priority != FeCommandSE::kTablePriority) return request.priority;
    for (const FeCommandSoundDetail::PriorityRow& row : FeCommandSoundDetail::kPriorities)
        if (row.number == request.number) return row.priority;
    return FeCommandSE::kTablePriority;
}

void RequestCommandSound(const FeCommandSE& request) {
    // The empty slot has the lowest possible priority, so the first request gets in. With table
    // priorities, 8 then replaces 7 because 0 <= 0, but 9 has no row, keeps the lowest value and
    // cannot replace either.
    if (GetCommandSoundPriority(FeCommandSoundDetail::g_pending) <= GetCommandSoundPriority(request))
        FeCommandSoundDetail::g_pending = request;
}

const FeCommandSE& GetPendingCommandSound() { return FeCommandSoundDetail::g_pending; }

zk_int64 PlayPendingCommandSound() {
    const FeCommandSE request = FeCommandSoundDetail::g_pending;
    // Emptied before the checks below, so a request made while no sound can play is dropped and
    // does not sound later.
    FeCommandSoundDetail::g_pending = FeCommandSE();
    // Number 0 has a table row and can win the slot, yet it plays nothing: requesting it silences
    // an earlier request of equal priority.
    if (request.number <= 0 || Sound::GetSoundPlayback() == nullptr) return -1;
    return PlaySoundNumber(request.number);
}

zk_int64 PlaySoundNumber(zk_int32 number) {
    AppSoundID id;
    id.SetFId(number);
    return FeCommandSoundDetail::Play(id);
}

zk_int64 PlayMenuSound2() { return FeCommandSoundDetail::Play(Sound::SoundID(FeCommandSoundDetail::kMenuSoundKind, 2)); }

Sound::SoundObject FePlayMenuMusic(zk_int32 cue) {
    Sound::SoundPlayback* playback = Sound::GetSoundPlayback();
    if (playback == nullptr) return Sound::SoundObject();
    return playback->PlaySound(Sound::SoundID(FeCommandSoundDetail::kMenuSoundKind, cue),
                               FeCommandSoundDetail::kMenuSoundGroup);
}
