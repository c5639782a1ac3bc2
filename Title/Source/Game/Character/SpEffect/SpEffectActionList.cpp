/*
 * Keeps a character's actions in a fixed vector, holding one counted reference for each entry.
 * Instructions enter through AddFromInstruction, which has the factory make an action and
 * StartAndKeep start and store it. Update then walks the vector, and Step lets each action run and
 * decide whether it stays. Finished actions and those hit by the End functions leave through
 * RemoveAt, which may report the end to the network control; Clear and the destructor release
 * without reporting. Since actions can change the list while they run, the update walks read its
 * size again on every pass.
 */
#include "Title/Source/Game/Character/SpEffect/SpEffectActionList.h"

#include "Title/Source/Game/Character/SpEffect/SpEffectAction.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectActionFactory.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectNetCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectOwner.h"

namespace SpEffectActionListDetail {

// The value count stays 0 except for ApplyValues, whose query tells the actions how many floats
// the buffer has.
SpEffectActionQuery Query(zk_uint8 kind, zk_uint8 category, zk_int32 valueCount = 0) {
    SpEffectActionQuery query;
    query.kind = kind;
    query.category = category;
    query.valueCount = valueCount;
    return query;
}

}  // namespace SpEffectActionListDetail

SpEffectActionList::SpEffectActionList(ZKKR::ZKAllocator* allocator, SpEffectCtrl* controller)
    : m_allocator(allocator), m_controller(controller) {}

// Clear never touches the controller, which may already be partly torn down at this point.
SpEffectActionList::~SpEffectActionList() {
    Clear();
}

bool SpEffectActionList::AddFromInstruction(const SpEffectHandlerArgs& args) {
    if (args.context == nullptr) return false;
    const SpEffectInstructionContext& context = *args.context;
    // An invalid instruction becomes bank -1, which is in no row, so it is answered with false
    // like any unknown pair.
    const zk_int32 bank = context.instruction.IsValid() ? context.instruction.bank : -1;
    const SpEffectActionFactory::Row* row = SpEffectActionFactory::Find(bank, context.index);
    if (row == nullptr) return false;
    SpEffectActionInterface* made = SpEffectActionFactory::Make(*row, m_allocator, args);
    // A declined action still ends in true, because the pair itself was recognised.
    if (made != nullptr) StartAndKeep(made, args);
    return true;
}

// Takes over the maker's reference. A kept action goes from one reference to two and back to one,
// the list's own; with 64 held, the final Unref drops the only reference the maker handed over.
void SpEffectActionList::StartAndKeep(SpEffectActionInterface* made, const SpEffectHandlerArgs& args) {
    if (made == nullptr) return;
    // Start runs even if the list turns out to be full, and the capacity is tested afterwards, so
    // anything Start adds or ends is already counted.
    made->Start(args, GetRate(kTimeRateKey), GetRate(kScaleRateKey));
    if (!m_actions.full()) {
        made->AddRef();
        m_actions.push_back(made);
    }
    made->Unref();
}

// Factors compound until the next update: two calls with 0.5 leave 0.25.
void SpEffectActionList::MultiplyRate(zk_float32 factor, zk_uint8 key) {
    for (Rate& rate : m_rates)
        if (rate.key == key) rate.factor *= factor;
}

zk_float32 SpEffectActionList::GetRate(zk_uint8 key) const {
    for (const Rate& rate : m_rates)
        if (rate.key == key) return rate.factor;
    return 1.0f;
}

void SpEffectActionList::RequestTimeShortening(zk_int32 kind) {
    // Kind 3 sets mask 8, and kind 35 does the same because 35 & 31 is 3. Kind -1 becomes 31 and
    // is dropped by the test below.
    const zk_uint32 bit = static_cast<zk_uint32>(kind) & 31u;
    if (bit < 8) m_pendingShortening = static_cast<zk_uint8>(m_pendingShortening | (1u << bit));
}

// Runs one action and works out where the walk continues, since Execute may have moved or removed
// entries.
zk_uint32 SpEffectActionList::Step(zk_uint32 i, zk_float32 dt) {
    SpEffectActionInterface* action = m_actions[i];
    // The action may end itself or others through the controller while it runs.
    action->AddRef();
    action->Advance(dt);
    const bool stays = action->Execute();
    zk_uint32 at = i;
    // Searches again only if the action is no longer at its index; a position equal to the size
    // means it has left the list. If the action at 5 ended the one at 2, it is found at 4 and the
    // walk goes on at 5, which holds the former 6.
    if (at >= m_actions.size() || m_actions[at] != action) {
        at = m_actions.size();
        for (zk_uint32 j = 0; j < m_actions.size(); ++j)
            if (m_actions[j] == action) at = j;
    }
    // Used as it stands when the action removed itself: its follower has moved into index i.
    zk_uint32 next = i;
    if (at < m_actions.size()) {
        if (stays)
            next = at + 1;
        else {
            RemoveAt(at);
            // The removal has pulled the next action into this index, so stepping past it would
            // skip that action.
            next = at;
        }
    }
    // Released last, because the search above compares the pointer and RemoveAt still uses the
    // action.
    action->Unref();
    return next;
}

void SpEffectActionList::Update(zk_float32 dt) {
    // Reset before the walk, so a rate changed by a running action still holds for actions started
    // until the next update.
    m_rates[0].factor = 1.0f;
    m_rates[1].factor = 1.0f;
    // The requested kinds are copied and cleared before any action runs; a request made during the
    // walk therefore waits for the next update.
    const zk_uint8 kinds = m_pendingShortening;
    m_pendingShortening = 0;
    bool shortening = false;
    zk_uint16 shortenedSequence = 0;
    zk_float32 shortenedBy = 0.0f;
    // Step supplies the next index. Actions appended during the walk lie behind it and are still
    // stepped in this update.
    for (zk_uint32 i = 0; i < m_actions.size();) {
        zk_float32 step = dt;
        if (kinds != 0) {
            const SpEffectActionInterface* action = m_actions[i];
            const zk_float32 s = action->GetTimeShortening(kinds);
            // An action with a positive shortening sets the sequence and amount for itself and for
            // later actions of that sequence. With dt 0.1 and a shortening of 2.0 they advance by
            // 2.1; entries of the sequence already passed have used plain dt.
            if (s > 0.0f) {
                shortening = true;
                shortenedSequence = action->GetSequence();
                shortenedBy = s;
            }
            if (shortening && action->GetSequence() == shortenedSequence) step = dt + shortenedBy;
        }
        i = Step(i, step);
    }
    HandOutSfxPriority();
}

// Works in two passes, since the best value must be known before any action is told. The smaller
// number wins, and kNoSfxPriority remains when no action reports less.
void SpEffectActionList::HandOutSfxPriority() {
    const SpEffectActionQuery query = SpEffectActionListDetail::Query(
        SpEffectActionQuery::kKindSfxPriority, SpEffectActionQuery::kCategorySfxPriority);
    zk_int32 best = SpEffectActionCommon::kNoSfxPriority;
    for (const SpEffectActionInterface* action : m_actions) {
        const zk_int32 priority = action->GetSfxPriority(query);
        if (priority < best) best = priority;
    }
    zk_uint32 bits = 0;
    // Goes from the newest action to the oldest. Once one answers true, bit 0 is set for all those
    // asked after it.
    for (zk_uint32 i = m_actions.size(); i-- > 0;) {
        // OnSfxPriority can shrink the list, so the index is checked again before use.
        if (i >= m_actions.size()) continue;
        if (m_actions[i]->OnSfxPriority(best, bits)) bits |= 1u;
    }
}

// The longest time is only ever raised, so the caller must initialise it. Matches with modes 4
// (3.0 left), 1 and 2 in that order return 2 and raise a starting 0.0 to 3.0.
zk_uint8 SpEffectActionList::FindOverlap(zk_float32& longest, zk_int32 key, bool byEffectId) const {
    zk_uint8 result = 6;
    for (const SpEffectActionInterface* action : m_actions) {
        const zk_uint8 type = action->GetStateType();
        const bool match = byEffectId ? action->GetEffectId() == key &&
                                            !SpEffect::IsSpecialStateType(static_cast<zk_int8>(type))
                                      : type == static_cast<zk_uint8>(key);
        if (!match) continue;
        result = action->GetOverlapMode();
        if (result == 4 && action->GetRemainingTime() > longest) longest = action->GetRemainingTime();
        if (result == 2 || result == 3) break;
    }
    return result;
}

void SpEffectActionList::RemoveAt(zk_uint32 i) {
    SpEffectActionInterface* action = m_actions[i];
    // Read before the Unref below, which may free the action.
    const zk_int32 effectId = action->GetEffectId();
    const zk_uint32 serial = action->GetSerial();
    const zk_uint16 sequence = action->GetSequence();
    // The entry goes before the reference does, so a destructor that reaches this list no longer
    // finds the action in it.
    m_actions.erase(m_actions.begin() + i);
    action->Unref();
    if (m_controller == nullptr || m_controller->GetOwner()->GetCharacterIfLive() == nullptr) return;
    // The sequence is looked up after the erase. If two actions share sequence 7, removing one
    // records nothing while the controller still finds 7 alive through the other.
    if (!m_controller->IsSequenceAlive(sequence)) m_controller->GetNetCtrl()->RecordRemoval(effectId, serial);
}

template <class Match>
bool SpEffectActionList::EndWhere(Match match) {
    bool ended = false;
    for (zk_uint32 i = 0; i < m_actions.size();) {
        if (match(*m_actions[i])) {
            // The index stays put, because the erase moves the next candidate into it.
            RemoveAt(i);
            ended = true;
        } else {
            ++i;
        }
    }
    return ended;
}

bool SpEffectActionList::EndBySequence(zk_uint16 sequence) {
    return EndWhere([&](const SpEffectActionInterface& a) { return a.GetSequence() == sequence; });
}

bool SpEffectActionList::EndByEffectId(zk_int32 effectId, bool onlyMode2) {
    return EndWhere([&](const SpEffectActionInterface& a) {
        return a.GetEffectId() == effectId && (!onlyMode2 || a.GetOverlapMode() == 2);
    });
}

bool SpEffectActionList::EndBySubKind(zk_int32 bank, zk_int32 index) {
    return EndWhere(
        [&](const SpEffectActionInterface& a) { return a.GetBank() == bank && a.GetIndex() == index; });
}

bool SpEffectActionList::EndByStateType(zk_int8 stateType) {
    // State types are compared as unsigned bytes: -1 becomes 255 here, whereas an unconverted -1
    // would never equal the unsigned value the action returns.
    const zk_uint8 type = static_cast<zk_uint8>(stateType);
    return EndWhere([&](const SpEffectActionInterface& a) { return a.GetStateType() == type; });
}

// Clears out other applications of a state type while sparing the one that owns the given
// sequence.
bool SpEffectActionList::EndSameTypeExcept(zk_int8 stateType, zk_uint16 sequence) {
    const zk_uint8 type = static_cast<zk_uint8>(stateType);
    return EndWhere([&](const SpEffectActionInterface& a) {
        return a.GetStateType() == type && a.GetSequence() != sequence;
    });
}

bool SpEffectActionList::EndByEffectAndSerial(zk_int32 effectId, zk_uint32 serial) {
    return EndWhere([&](const SpEffectActionInterface& a) {
        return a.GetEffectId() == effectId && a.GetSerial() == serial;
    });
}

bool SpEffectActionList::HasEffect(zk_int32 effectId) const {
    for (const SpEffectActionInterface* action : m_actions)
        if (action->GetEffectId() == effectId) return true;
    return false;
}

bool SpEffectActionList::HasSubKind(zk_int32 bank, zk_int32 index) const {
    for (const SpEffectActionInterface* action : m_actions)
        if (action->GetBank() == bank && action->GetIndex() == index) return true;
    return false;
}

// Relies on the actions of one sequence lying next to each other. With sequences 3, 7, 7, 9 and no
// time left on either 7, the scan stops at the 9; a later 7 would not be seen.
bool SpEffectActionList::IsSequenceAlive(zk_uint16 sequence) const {
    bool inRun = false;
    for (const SpEffectActionInterface* action : m_actions) {
        if (action->GetSequence() == sequence) {
            inRun = true;
            if (action->HasTimeLeft()) return true;
        } else if (inRun) {
            return false;
        }
    }
    return false;
}

void SpEffectActionList::SetTimeBySequence(zk_float32 t, zk_uint16 sequence) {
    for (SpEffectActionInterface* action : m_actions)
        if (action->GetSequence() == sequence) action->SetTime(t);
}

void SpEffectActionList::SetTimeBySerial(zk_uint32 serial, zk_float32 t) {
    for (SpEffectActionInterface* action : m_actions)
        if (action->GetSerial() == serial) action->SetTime(t);
}

zk_float32 SpEffectActionList::GetBestKeyBySerial(zk_uint32 serial) const {
    zk_float32 best = -1.0f;
    for (const SpEffectActionInterface* action : m_actions) {
        if (action->GetSerial() != serial) continue;
        zk_float32 t = action->GetRemainingTime();
        // Written as a negated comparison so that a NaN time also becomes 1.0.
        if (!(t > 0.0f)) t = 1.0f;
        const zk_float32 key =
            SpEffect::MakeKey(t, static_cast<zk_int8>(action->GetStateType()), action->GetOverlapMode());
        if (key > best) best = key;
    }
    return best;
}

void SpEffectActionList::MarkSequences(SpEffectLiveSequences& live) const {
    for (const SpEffectActionInterface* action : m_actions) live.Mark(action->GetSequence());
}

void SpEffectActionList::ApplyStatusAll(ChrStatusRecord* status) {
    for (SpEffectActionInterface* action : m_actions) action->ApplyStatus(status);
}

// Unlike GetBestKeyBySerial, this passes the remaining time to MakeKey unchanged, even at 0 or
// below.
void SpEffectActionList::CollectList(SpEffectIdKeyList& list) const {
    for (const SpEffectActionInterface* action : m_actions) {
        const zk_int8 type = static_cast<zk_int8>(action->GetStateType());
        list.Enter(action->GetEffectId(),
                   SpEffect::MakeKey(action->GetRemainingTime(), type, action->GetOverlapMode()), type);
    }
}

// Writes one record per action, so an application with several actions appears several times with
// the same id and serial.
void SpEffectActionList::CollectNetRecords(std::vector<SpEffectNetRecord>& records) const {
    for (const SpEffectActionInterface* action : m_actions) {
        SpEffectNetRecord record;
        record.effectId = action->GetEffectId();
        record.serial = action->GetSerial();
        record.key = -1.0f;
        records.push_back(record);
    }
}

void SpEffectActionList::CopyFrom(const SpEffectActionList& other) {
    // Without this test, copying a list onto itself would release its actions before they could be
    // shared.
    if (&other == this) return;
    Clear();
    for (SpEffectActionInterface* action : other.m_actions) {
        // Both lists then hold the same action objects, each with its own reference; a time set
        // through one list shows in the other. No capacity test is needed, as both lists have the
        // same limit and this one was just emptied.
        action->AddRef();
        m_actions.push_back(action);
    }
    m_rates[0] = other.m_rates[0];
    m_rates[1] = other.m_rates[1];
    m_onceBits = other.m_onceBits;
    m_pendingShortening = other.m_pendingShortening;
}

void SpEffectActionList::Clear() {
    while (!m_actions.empty()) {
        SpEffectActionInterface* action = m_actions.back();
        // Popped before the release, so the list never holds a pointer to an action that may be
        // freed.
        m_actions.pop_back();
        action->Unref();
    }
}

void SpEffectActionList::ApplyValues(zk_float32* values, zk_int32 count, zk_int32 category,
                                     zk_uint32 flags) const {
    // The range test also makes the cast of the category to a byte below lossless.
    if (values == nullptr || count <= 0 || category < 1 || category > 3) return;
    const SpEffectActionQuery query = SpEffectActionListDetail::Query(SpEffectActionQuery::kKindValues,
                                                                      static_cast<zk_uint8>(category), count);
    // The buffer is not zeroed here, so the caller's starting values remain part of the result.
    for (const SpEffectActionInterface* action : m_actions) action->ApplyValues(values, query, flags);
}

zk_float32 SpEffectActionList::SumAddedRates(zk_uint32 flags) const {
    const SpEffectActionQuery query = SpEffectActionListDetail::Query(
        SpEffectActionQuery::kKindAddedRate, SpEffectActionQuery::kCategoryAddedRate);
    zk_float32 sum = 0.0f;
    for (const SpEffectActionInterface* action : m_actions) sum += action->GetAddedRate(query, flags);
    return sum;
}

// Starts from 1.0, the result for an empty list. Factors of 1.2 and 0.5 give 0.6, and a single 0
// makes the whole product 0.
zk_float32 SpEffectActionList::GetRateProduct(zk_uint32 flags) const {
    const SpEffectActionQuery query = SpEffectActionListDetail::Query(
        SpEffectActionQuery::kKindRateFactor, SpEffectActionQuery::kCategoryRateFactor);
    zk_float32 product = 1.0f;
    for (const SpEffectActionInterface* action : m_actions) product *= action->GetRateFactor(query, flags);
    return product;
}
