// The feature clients over arbitrary bytes: the first byte chooses a mode. Even: the rest goes to
// the request manager's push dispatch (with a push id of the clients put in front when the byte
// names one), into the clients' own handlers, whose callbacks read every byte of their records.
// Odd: the rest becomes the stored answer of a finished request and one result getter, chosen by
// the byte, reads it into the caller's containers. Findings sought: reads past the body, records
// or lists larger than the body could carry, leaks, and a panic instead of a result code.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Belko/common/src/Marn2/Marn2BloodMessageImpl.h"
#include "Belko/common/src/Marn2/Marn2BloodstainImpl.h"
#include "Belko/common/src/Marn2/Marn2BreakInImpl.h"
#include "Belko/common/src/Marn2/Marn2MirrorKnightSignImpl.h"
#include "Belko/common/src/Marn2/Marn2NotifyImpl.h"
#include "Belko/common/src/Marn2/Marn2PlayerImpl.h"
#include "Belko/common/src/Marn2/Marn2QuickMatchImpl.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Marn2/Marn2SignImpl.h"
#include "Belko/common/src/Marn2/Marn2VisitorImpl.h"
#include "Belko/common/src/Marn2/RequestStatusForPolling.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"

namespace FeaturePushFuzz {

using Marn2ClientLib::Marn2Vector;

// Calls abort itself and not assert, so the conditions also hold in builds that define NDEBUG.
void Check(bool condition) {
    if (!condition) std::abort();
}

// Every byte of a vector or text is read, so a bad length shows under the sanitizers.
template <class Bytes>
void Touch(const Bytes& bytes, std::size_t limit) {
    Check(bytes.size() <= limit);
    // The volatile sum keeps the compiler from dropping the reads, which would hide a bad length.
    volatile zk_uint8 sum = 0;
    for (auto c : bytes) sum = sum + static_cast<zk_uint8>(c);
}

// The push ids of these clients.
constexpr zk_uint32 kPushIds[] = {923, 924, 925, 933, 934, 935, 938, 953, 954, 955, 956, 957, 958, 959,
                                  960, 961, 962, 963, 964, 965, 966, 967, 968, 969, 970, 971, 972, 973,
                                  974, 975, 976, 977, 992, 993, 994, 995, 996, 997, 998, 999, 1007, 908};
// 42 entries. Dispatch compares its pick with this count, and a pick beyond the table means that
// no id is put in front.
constexpr std::size_t kPushIdCount = sizeof(kPushIds) / sizeof(kPushIds[0]);

// Collects what the callbacks see during one dispatch. The lambdas capture this object's address
// and read limit when they are called, so it must stay in place until the dispatch is over, and
// limit may be set after the callbacks are installed.
struct Records {
    std::size_t limit = 0;
    int calls = 0;

    // A template because the sign and mirror knight clients each have their own callback type. In
    // both, type 0 carries the full summon record and the other types carry 8 bytes.
    template <class CallbackType>
    Marn2ClientLib::FeatureCallback<CallbackType> Summons() {
        return Marn2ClientLib::FeatureCallback<CallbackType>::FromFunction(
            [this](CallbackType type, const void* record, zk_uint32 size) {
                ++calls;
                if (type == 0) {
                    // The size is checked before the cast, so the fields are read only from a
                    // record of the expected length.
                    Check(size == sizeof(Marn2ClientLib::SignSummonPushRecord));
                    const auto* r = static_cast<const Marn2ClientLib::SignSummonPushRecord*>(record);
                    Touch(r->user_id, limit);
                    Touch(r->session_info, limit);
                } else {
                    Check(size == 8);
                }
            });
    }
    Marn2ClientLib::Marn2BloodMessage::Callback Ratings() {
        return Marn2ClientLib::Marn2BloodMessage::Callback::FromFunction(
            [this](Marn2ClientLib::Marn2BloodMessage::CallbackType, const void*, zk_uint32 size) {
                ++calls;
                // Only the size is checked here; the record itself is not read.
                Check(size == 8);
            });
    }
    Marn2ClientLib::Marn2BreakIn::Callback BreakIns() {
        return Marn2ClientLib::Marn2BreakIn::Callback::FromFunction(
            [this](Marn2ClientLib::Marn2BreakIn::CallbackType type, const void* record, zk_uint32 size) {
                ++calls;
                // The request record carries a user id and the allow record carries session
                // information, so each type needs its own cast. The remaining types carry 8 bytes
                // without variable-length data.
                if (type == Marn2ClientLib::Marn2BreakIn::kRequestPush) {
                    Check(size == sizeof(Marn2ClientLib::BreakInRequestPushRecord));
                    Touch(static_cast<const Marn2ClientLib::BreakInRequestPushRecord*>(record)->user_id, limit);
                } else if (type == Marn2ClientLib::Marn2BreakIn::kAllowPush) {
                    Check(size == sizeof(Marn2ClientLib::BreakInAllowPushRecord));
                    Touch(static_cast<const Marn2ClientLib::BreakInAllowPushRecord*>(record)->session_info, limit);
                } else {
                    Check(size == 8);
                }
            });
    }
    Marn2ClientLib::Marn2Visitor::Callback Visits() {
        return Marn2ClientLib::Marn2Visitor::Callback::FromFunction(
            [this](Marn2ClientLib::Marn2Visitor::CallbackType type, const void* record, zk_uint32 size) {
                ++calls;
                if (type == Marn2ClientLib::Marn2Visitor::kVisitPush) {
                    Check(size == sizeof(Marn2ClientLib::VisitPushRecord));
                    const auto* r = static_cast<const Marn2ClientLib::VisitPushRecord*>(record);
                    // The reserved field must arrive as zero whatever the body held.
                    Check(r->reserved == 0);
                    Touch(r->applicant_user_id, limit);
                    Touch(r->session_info, limit);
                } else {
                    // Two sizes remain after the visit record: 8 bytes for a reject and 4 for the
                    // other types.
                    Check(size == (type == Marn2ClientLib::Marn2Visitor::kRejectPush ? 8u : 4u));
                }
            });
    }
    Marn2ClientLib::Marn2QuickMatch::Callback QuickMatches() {
        return Marn2ClientLib::Marn2QuickMatch::Callback::FromFunction(
            [this](Marn2ClientLib::Marn2QuickMatch::CallbackType type, const void* record, zk_uint32 size) {
                ++calls;
                if (type == Marn2ClientLib::Marn2QuickMatch::kJoinPush) {
                    Check(size == sizeof(Marn2ClientLib::QuickMatchJoinPushRecord));
                    Touch(static_cast<const Marn2ClientLib::QuickMatchJoinPushRecord*>(record)->applicant_user_id, limit);
                } else if (type == Marn2ClientLib::Marn2QuickMatch::kAllowPush) {
                    Check(size == sizeof(Marn2ClientLib::QuickMatchAllowPushRecord));
                    Touch(static_cast<const Marn2ClientLib::QuickMatchAllowPushRecord*>(record)->session_info, limit);
                } else {
                    // The same split as for visits: a reject has 8 bytes, the types without a
                    // record of their own have 4.
                    Check(size == (type == Marn2ClientLib::Marn2QuickMatch::kRejectPush ? 8u : 4u));
                }
            });
    }
    Marn2ClientLib::Marn2Notify::Callback Bells() {
        return Marn2ClientLib::Marn2Notify::Callback::FromFunction(
            [this](Marn2ClientLib::Marn2Notify::CallbackType, const void* record, zk_uint32 size) {
                ++calls;
                // The type is ignored, since the same record is expected for whatever type
                // arrives.
                Check(size == sizeof(Marn2ClientLib::RingBellPushRecord));
                Touch(static_cast<const Marn2ClientLib::RingBellPushRecord*>(record)->ring_bell_data, limit);
            });
    }
};

// The clients of these features on one request manager without a remote-call system.
struct Clients {
    // Declared first, so it is built before the clients that take its address and destroyed after
    // them.
    Marn2ClientLib::RequestManager manager{nullptr};
    Marn2ClientLib::Marn2BloodstainImpl bloodstain{&manager};
    Marn2ClientLib::Marn2BloodMessageImpl bloodMessage{&manager};
    Marn2ClientLib::Marn2GhostImpl ghost{&manager};
    Marn2ClientLib::Marn2SignImpl sign{&manager};
    Marn2ClientLib::Marn2MirrorKnightSignImpl mirrorKnight{&manager};
    Marn2ClientLib::Marn2BreakInImpl breakIn[4] = {{&manager, 0}, {&manager, 1}, {&manager, 2}, {&manager, 3}};
    // The player client's synchroniser and the notification client's kill counter take the upload
    // settings (908).
    Marn2ClientLib::Marn2PlayerImpl player{&manager};
    Marn2ClientLib::Marn2VisitorImpl visitor[3] = {{&manager, 0}, {&manager, 1}, {&manager, 2}};
    Marn2Sv::Marn2NotifyImpl notify{&manager};
    Marn2Sv::Marn2QuickMatchImpl quickMatch[2] = {{&manager, 0}, {&manager, 1}};
};

// Installs the callbacks, builds the body from the optional push id and the input, and sends it
// through the manager once. The callbacks do the checking, against the limit set just before the
// dispatch.
void Dispatch(Clients& clients, Records& records, std::uint8_t mode, const std::uint8_t* data, std::size_t size) {
    clients.bloodMessage.SetCallback(records.Ratings());
    clients.sign.SetCallback(records.Summons<Marn2ClientLib::Marn2Sign::CallbackType>());
    clients.mirrorKnight.SetCallback(records.Summons<Marn2ClientLib::Marn2MirrorKnightSign::CallbackType>());
    for (Marn2ClientLib::Marn2BreakInImpl& breakIn : clients.breakIn) breakIn.SetCallback(records.BreakIns());
    for (Marn2ClientLib::Marn2VisitorImpl& visitor : clients.visitor) visitor.SetCallback(records.Visits());
    for (Marn2Sv::Marn2QuickMatchImpl& quickMatch : clients.quickMatch) quickMatch.SetCallback(records.QuickMatches());
    clients.notify.SetCallback(records.Bells());
    std::vector<std::uint8_t> body;
    // The mode is even here, so the pick runs from 0 to 127: mode 0 puts 923 in front, mode 82
    // puts 908, and modes from 84 up send the input as it stands.
    const std::size_t pick = mode / 2;
    if (pick < kPushIdCount) {
        // Field 1 (the push id) first; a later field 1 in the input wins, as on the wire.
        body.push_back(0x08);
        // Writes the id as a protobuf varint, the low seven bits first, with the top bit set on
        // every byte but the last. 923 is 0x39B, so the bytes are 0x9B and 0x07, and the body
        // starts 08 9B 07.
        for (zk_uint32 id = kPushIds[pick]; ; id >>= 7) {
            body.push_back(static_cast<std::uint8_t>(id >= 0x80 ? (id & 0x7F) | 0x80 : id));
            if (id < 0x80) break;
        }
    }
    body.insert(body.end(), data, data + size);
    // Taken after the id is in front, so it covers the whole body. No text or vector in a record
    // can rightly be longer than the body it came from.
    records.limit = body.size();
    // The body is empty when the mode is 84 or more and nothing follows it; the manager then gets
    // a null address with length 0.
    clients.manager.DispatchPush(body.empty() ? nullptr : body.data(), static_cast<zk_uint32>(body.size()));
    // One push may reach one callback at most, even though four break-in, three visitor and two
    // quick match clients share the manager. Zero calls are fine, as the body may be malformed or
    // need no callback.
    Check(records.calls <= 1);
}

template <class T>
void CheckList(const Marn2Vector<T>& list, std::size_t size) {
    // Every element takes at least its key and length.
    Check(list.size() * 2 <= size);
}

// Builds a finished request of the chosen id around the input and hands it to the getter for that
// id. The getters may refuse the answer; only what they deliver is checked.
void Read(Clients& clients, std::uint8_t mode, const std::uint8_t* data, std::size_t size) {
    // The position in this table is the case number in the switch below, so both must change
    // together; the last entry, 988, is served by the default case. 978 stands twice so that two
    // different break-in clients read it.
    static const zk_uint32 kRequestIds[] = {939, 942, 944, 914,  915,  946,  916,  919,  926, 929, 978,
                                            978, 937, 947, 949, 950, 1008, 1012, 1013, 1016, 981, 988};
    // The mode is odd here. With 22 entries, mode 1 gives pick 0, mode 3 gives pick 1, and mode 45
    // wraps round to pick 0 again.
    const std::size_t pick = (mode / 2) % (sizeof(kRequestIds) / sizeof(kRequestIds[0]));
    // The status is held by a reference pointer, so it is built in a heap block from the client
    // library's main allocator and not on the stack. If no block is to be had, the input is
    // skipped.
    void* block = ZKKR::HeapNew(sizeof(Marn2ClientLib::RequestStatusForPolling),
                                alignof(Marn2ClientLib::RequestStatusForPolling), Marn2ClientLib::GetMainAllocator());
    if (block == nullptr) return;
    ZKUT::ZKReferencePointer<Marn2ClientLib::RequestStatusForPolling> status(
        ::new (block) Marn2ClientLib::RequestStatusForPolling(kRequestIds[pick]));
    // A successful answer: the 16-byte header of zeros, then the input.
    std::vector<std::uint8_t> answer(16, 0);
    answer.insert(answer.end(), data, data + size);
    // The 16 header bytes are there even for an empty input, so the address is never that of an
    // empty vector and the length is at least 16.
    const zk_uint8* at = answer.data();
    zk_uint32 length = static_cast<zk_uint32>(answer.size());
    status->OnResponse(&at, &length);
    // A borrowed pointer: status keeps the request alive until the function returns, after the
    // last getter.
    Marn2Sv::RequestStatusEntityBase* handle = status.Get();

    // Shared by the getters that deliver a single number. Its value is not checked, since any
    // number is possible.
    zk_uint32 value = 0;
    switch (pick) {
        case 0:
            clients.bloodMessage.CreateBloodMessageResult(handle, &value);
            break;
        case 1: {
            Marn2Vector<Marn2ClientLib::BloodMessageListData> list;
            // The element count is tested only on success, against the input size without the
            // header: 10 bytes allow at most 5 elements.
            if (clients.bloodMessage.GetBloodMessageListResult(handle, &list) == 0) CheckList(list, size);
            // Runs after a refusal too, so whatever a failed getter leaves in the list must still
            // be readable and within bounds.
            for (const auto& e : list) {
                Touch(e.user_id, size);
                Touch(e.message_data, size);
            }
            break;
        }
        case 2: {
            Marn2ClientLib::BloodMessageEvaluationData evaluation{};
            // The flag must be exactly 0 or 1, and without it the second value must be zero, so a
            // caller never sees a stray number.
            if (clients.bloodMessage.GetBloodMessageEvaluationResult(handle, &evaluation) == 0)
                Check(evaluation.has_second_value <= 1 && (evaluation.has_second_value || !evaluation.second_value));
            break;
        }
        case 3: {
            Marn2Vector<Marn2ClientLib::BloodstainListData> list;
            if (clients.bloodstain.GetBloodstainListResult(handle, &list) == 0) CheckList(list, size);
            for (const auto& e : list) Touch(e.data, size);
            break;
        }
        case 4: {
            Marn2ClientLib::DeadingGhostData ghost;
            clients.bloodstain.GetDeadingGhostResult(handle, &ghost);
            // Read whatever the getter returned, so the data must be in order after a refusal as
            // well.
            Touch(ghost.data, size);
            break;
        }
        case 5: {
            Marn2Vector<Marn2ClientLib::GhostListData> list;
            if (clients.ghost.GetGhostDataListResult(handle, &list) == 0) CheckList(list, size);
            for (const auto& e : list) Touch(e.ghost_data, size);
            break;
        }
        case 6:
            clients.sign.CreateSignResult(handle, &value);
            break;
        case 7: {
            Marn2Vector<Marn2Sv::SignInfo> valid;
            Marn2Vector<Marn2ClientLib::SignData> signs;
            // One answer fills two lists, and each is held separately to the bound for the whole
            // input.
            if (clients.sign.GetSignListResult(handle, &valid, &signs) == 0) {
                CheckList(valid, size);
                CheckList(signs, size);
            }
            for (const auto& e : signs) {
                Touch(e.sign_data, size);
                Touch(e.user_id, size);
            }
            break;
        }
        case 8:
            clients.mirrorKnight.CreateMirrorKnightSignResult(handle, &value);
            break;
        case 9: {
            Marn2Vector<Marn2ClientLib::SignData> signs;
            if (clients.mirrorKnight.GetMirrorKnightSignListResult(handle, &signs) == 0) CheckList(signs, size);
            for (const auto& e : signs) Touch(e.sign_data, size);
            break;
        }
        case 10:
        case 11: {
            Marn2Vector<Marn2ClientLib::BreakInTargetData> targets;
            // Picks 10 and 11 give clients 2 and 3, so the same answer format is read by two
            // instances.
            if (clients.breakIn[pick % 4].GetBreakInTargetListResult(handle, &targets) == 0) CheckList(targets, size);
            for (const auto& e : targets) Touch(e.user_id, size);
            break;
        }
        case 12:
        case 13: {
            zk_uint32 player = 0;
            Marn2Vector<zk_uint8> character;
            // Both getters fill the same three outputs and differ only in the request they accept,
            // so the bytes are checked in one place.
            if (pick == 12) {
                clients.player.GetPlayerCharacterResult(handle, &player, &value, &character);
            } else {
                clients.player.GetLoginPlayerCharacterResult(handle, &player, &value, &character);
            }
            Touch(character, size);
            break;
        }
        case 14: {
            Marn2Vector<Marn2ClientLib::PlayerCharacterRecord> characters;
            if (clients.player.GetPlayerCharacterListResult(handle, &characters) == 0) CheckList(characters, size);
            for (const auto& e : characters) Touch(e.character_data, size);
            break;
        }
        case 15:
            clients.player.UpdateLoginPlayerCharacterResult(handle, &value);
            break;
        case 16: {
            zk_uint64 deaths = 0;
            clients.player.GetTotalDeathCountResult(handle, &deaths);
            break;
        }
        case 17: {
            Marn2Vector<Marn2ClientLib::PowerStoneRankingRecord> ranking;
            if (clients.player.GetPowerStoneRankingResult(handle, &ranking) == 0) CheckList(ranking, size);
            for (const auto& e : ranking) Touch(e.player_info, size);
            break;
        }
        case 18: {
            // A single record and not a list, so only the length of its player information can be
            // held against the input.
            Marn2ClientLib::PowerStoneRankingRecord mine;
            clients.player.GetPowerStoneMyRankingResult(handle, &mine);
            Touch(mine.player_info, size);
            break;
        }
        case 19:
            clients.player.GetPowerStoneRankingRecordCountResult(handle, &value);
            break;
        case 20: {
            Marn2Vector<Marn2ClientLib::VisitorData> visitors;
            if (clients.visitor[0].GetVisitorListResult(handle, &visitors) == 0) CheckList(visitors, size);
            for (const auto& e : visitors) Touch(e.user_id, size);
            break;
        }
        // Reached by pick 21 alone, as the remainder above keeps the pick below 22.
        default: {
            Marn2Vector<Marn2ClientLib::QuickMatchSearchData> results;
            if (clients.quickMatch[1].SearchQuickMatchResult(handle, &results) == 0) CheckList(results, size);
            for (const auto& e : results) Touch(e.user_id, size);
            break;
        }
    }
    // A getter of another request refuses the answer.
    Check(clients.sign.CreateSignResult(pick == 6 ? nullptr : handle, &value) == 1);
}

}  // namespace FeaturePushFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace FeaturePushFuzz;
    // The first byte is needed as the mode. The upper bound of 1 MiB also keeps the lengths well
    // within the 32-bit sizes they are cast to.
    if (size == 0 || size > (1u << 20)) return 0;
    // Comes before the clients and any parsing, so that the message types' default instances exist
    // when they are first used.
    Marn2RequestMessage::EnsureDefaultInstances();
    // New for each input, so no callback or client state carries over from an earlier one.
    Clients clients;
    Records records;
    // The low bit picks the path and the other bits pick within it: 0x06 dispatches with push id
    // 933, while 0x07 reads an answer to request 914.
    if ((data[0] & 1) == 0) {
        Dispatch(clients, records, data[0], data + 1, size - 1);
    } else {
        Read(clients, data[0], data + 1, size - 1);
    }
    return 0;
}
