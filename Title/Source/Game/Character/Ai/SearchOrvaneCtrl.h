// The AI's script environment extension: what the AI aims at (current, saved and spare targets,
// the last attacker, the location cache, four candidates and three watched locations), the
// per-frame upkeep of that memory, the AI script commands 7000-7999 that choose targets and the
// queries in that range about the target, the candidates, the home and the senses. The script
// hosts offer it every event and query in that range before their own tables. The searches
// run one game sensor query each (one pass over the targets of a kind, sorted when asked); the
// candidate scan runs every 2 to 3 s, each candidate's flags (with one sight cast) at random
// intervals of up to 3 s, the watch look-up every 3 s; the rest is O(1). Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Orvane/Source/Interface/OrvaneValue.h"
#include "Title/Source/Game/Target/TargetRef.h"

class ChrAi;
class CharacterCtrl;
class TargetBulletCtrl;
namespace Orvane {
class OrvaneEvent;
class OrvaneEnvironmentQuery;
}
namespace ZKKR {
class ZKAllocator;
}

// One entry of the candidate list: the candidate's target, the time to its next flag refresh, the
// byte before the team type in its team record, and its flags.
struct SearchCandidate {
    // flags: 0 local player, 2 perceived, 3 in sight, 4 carries light, 5 relation 0 or 1,
    // 6 relation 1, 7 kept on reuse.
    static constexpr zk_uint8 kFlagLocalPlayer = 0x01;
    static constexpr zk_uint8 kFlagPerceived = 0x04;
    static constexpr zk_uint8 kFlagInSight = 0x08;
    static constexpr zk_uint8 kFlagLight = 0x10;
    static constexpr zk_uint8 kFlagRelation01 = 0x20;
    static constexpr zk_uint8 kFlagRelation1 = 0x40;
    static constexpr zk_uint8 kFlagKept = 0x80;

    bool IsPerceived() const { return (flags & kFlagPerceived) != 0; }
    bool IsInSight() const { return (flags & kFlagInSight) != 0; }

    TargetRef target;
    zk_float32 refreshTimer = -1.0f;
    zk_uint8 teamSubByte = 0;
    zk_uint8 flags = 0;
};

class SearchOrvaneCtrl {
public:
    static constexpr zk_int32 kFirstOwnedId = 7000;
    static constexpr zk_int32 kLastOwnedId = 7999;
    static constexpr zk_int32 kCandidateCount = 4;
    static constexpr zk_int32 kWatchCount = 3;
    // The gated commands' cooldown, the lost-target count's step and floor, and the answer of
    // the target distance without a target.
    static constexpr zk_float32 kSearchCooldown = 1.0f;
    static constexpr zk_float32 kKeepStep = 1.0f;
    static constexpr zk_float32 kKeepFloor = -0.0001f;
    static constexpr zk_float32 kNoTargetDistance = 9999.0f;
    // The comParam row's byte offset of the lost-target count.
    static constexpr zk_size_t kRowKeepCount = 80;
    // The comParam row's sight: the sight range, the second sight range, the near range, the
    // horizontal and vertical limits (floats: metres, radians) and the sight mode (byte).
    static constexpr zk_size_t kRowSightRange = 4;
    static constexpr zk_size_t kRowSecondSightRange = 8;
    static constexpr zk_size_t kRowNearRange = 12;
    static constexpr zk_size_t kRowHorizontalLimit = 16;
    static constexpr zk_size_t kRowVerticalLimit = 20;
    static constexpr zk_size_t kRowSightMode = 50;
    // An AI that is not lit itself sees a character carrying light from at least this far.
    static constexpr zk_float32 kLitTargetRange = 27.0f;
    // The comParam row's bytes: no height limit, react to bullets with a non-zero construction
    // word, react to bullets with word 0.
    static constexpr zk_size_t kRowNoHeightLimit = 101;
    static constexpr zk_size_t kRowBulletsWithWord = 102;
    static constexpr zk_size_t kRowBulletsWithoutWord = 103;
    // What a location look-up answers when it finds nothing.
    static constexpr zk_float32 kNoLocationDistance = 99999.0f;

    explicit SearchOrvaneCtrl(ZKKR::ZKAllocator* heap = nullptr) : allocator(heap) {}
    // Stop.
    virtual ~SearchOrvaneCtrl();
    // Binds the owner and takes the row's lost-target count; always true.
    virtual bool Initialize(ChrAi* owner);
    // Clears the nine references (current, saved, location cache, spare, last attacker, the four
    // candidates); the watched locations stay.
    virtual void Stop();
    virtual void Finalize();
    virtual void Update(zk_float32 dt);
    // Whether the id lies in 7000-7999.
    virtual bool HandlesEvent(const Orvane::OrvaneEvent& event) const;
    virtual void HandleEvent(const Orvane::OrvaneEvent& event, void* context);
    virtual bool HandlesQuery(const Orvane::OrvaneEnvironmentQuery& query) const;
    virtual void EvaluateQuery(Orvane::OrvaneValue& result, const Orvane::OrvaneEnvironmentQuery& query,
                               void* context);
    // A bullet's target came into play: a bullet fired by the current target becomes the target
    // (and the lock target while the character has a lock).
    virtual void OnBulletTarget(TargetBulletCtrl* bullet);
    virtual void OnNotify(TargetBulletCtrl* bullet);

    // Stop, then the next Update scans for candidates at once.
    void Resume();
    void SetLastAttacker(CharacterCtrl* attacker);
    // In fixed mode the captured point and direction; with a target its point (x and z of the
    // target point, y and w of the position) and direction; else the own character's.
    Vector4 GetTargetPosition() const;
    Vector4 GetTargetDirection() const;
    Vector4 GetTargetPredictedPosition(zk_float32 seconds) const;
    // 9999 without a target.
    zk_float32 GetTargetDistance() const;
    bool IsTargetLost() const;
    // The distance the AI has to close on the current target, each side led by its proxy's motion
    // as the row's approach mode says (9999 without a target).
    zk_float32 GetTargetApproachDistance() const;
    // Some character has the AI's character locked on: mode 0 the current character target, 1 the
    // candidates, 2 the hostile characters a sensor search finds; other modes false.
    bool IsWatched(zk_int32 mode) const;
    // Candidate index (0-3) passes the candidate filter of kind with relation set (-1: the kind
    // alone decides).
    bool PassesFilter(zk_int32 kind, zk_int32 index, zk_int32 set) const;
    // The perception test, XOR-ed with invert (false without a target or a comParam row, whatever
    // invert says): a target within the near range is perceived whatever its direction; else one
    // within the sight range in use and within the sight limits (every direction in the AI's
    // all-round state).
    bool Perceives(bool invert, const TargetCtrl* target) const;
    // The point's vertical and horizontal angles from the AI character's forward axis (radians,
    // 0 to pi) lie within [vMin, vMax] and [hMin, hMax], each test inverted on request.
    bool IsWithinAngles(const Vector4& point, zk_float32 vMin, zk_float32 vMax, zk_float32 hMin, zk_float32 hMax,
                        bool invertV, bool invertH) const;

    // The signed horizontal angle from the forward axis to the point (wrapped, radians) lies
    // between the two bearings in degrees, wrapping round past 180 when to > 359.9 or the wrapped
    // from exceeds the wrapped to.
    bool IsWithinBearing(const Vector4& point, zk_float32 fromDeg, zk_float32 toDeg) const;
    // The distance from the point to the general location of the id, category and word nearest
    // the AI (weight x squared distance); the last one found is cached and answers again while
    // the same three are asked for. 99999 (cache kept) when there is none.
    zk_float32 FindLocation(const Vector4& point, zk_int32 id, zk_int32 category, zk_int32 word);
    // The smallest FindLocation distance (category 2) from the candidates passing the filter of
    // the kind; 99999 when none passes.
    zk_float32 FindLocationNearCandidates(zk_int32 id, zk_int32 word, zk_int32 kind);
    // Whether a candidate entry holds the character.
    bool HoldsCandidate(const CharacterCtrl* character) const;

    // The per-frame upkeep: candidate scans every 2 to 3 s with flag refreshes at random
    // intervals that shrink near the AI; the watched locations every 3 s.
    void UpdateCandidates(zk_float32 dt);
    void RefreshCandidate(SearchCandidate& entry, zk_float32 dt);
    void UpdateWatches(zk_float32 dt);

    // The target commands 7000, 7001, 7003, 7005, 7006 and 7007 (arguments as the event carries
    // them); PickResult sets the current target from a sorted result list by pick (0, 2 the
    // first, 1, 3 the last, 4 a random one, others none).
    void SearchTarget(const Orvane::OrvaneEvent& event);
    void PickResult(const std::vector<TargetCtrl*>& results, zk_int32 pick);
    void SearchMapTarget(const Orvane::OrvaneEvent& event);
    void SearchLocationRange(const Orvane::OrvaneEvent& event);
    void SearchLocationAround(const Orvane::OrvaneEvent& event);
    void TargetLinkLocation(const Orvane::OrvaneEvent& event);
    void TargetLinkLocation2(const Orvane::OrvaneEvent& event);

    // Argument n (1 from the first after the id) read as the scripts' integer, float and bool:
    // a mismatched type reads 0; a float truncates toward zero.
    static zk_int32 ArgInt(const Orvane::OrvaneEvent& event, zk_int32 n);
    static zk_float32 ArgFloat(const Orvane::OrvaneEvent& event, zk_int32 n);
    static bool ArgBool(const Orvane::OrvaneEvent& event, zk_int32 n) { return ArgInt(event, n) != 0; }

    ZKKR::ZKAllocator* allocator = nullptr;
    ChrAi* owner = nullptr;
    TargetRef currentTarget;
    TargetRef savedTarget;
    zk_float32 searchRadius = 0.0f;
    TargetRef locationCache;
    TargetRef spareTarget;
    TargetRef lastAttacker;
    zk_float32 mapSearchCooldown = 0.0f;
    zk_float32 locationSearchCooldown = 0.0f;
    zk_uint8 searchIssued = 0;
    zk_uint8 fixedMode = 0;
    Vector4 fixedPosition = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 fixedDirection = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 candidateTimer = 0.0f;
    SearchCandidate candidates[kCandidateCount];
    zk_int32 candidateCount = 0;
    zk_float32 watchTimer = 0.0f;
    TargetRef watchTargets[kWatchCount];
    zk_float32 keepTimer = 0.0f;
    zk_float32 keepCount = 0.0f;
    zk_float32 keepCountInit = 0.0f;

private:
    // A gated command's cooldown: false (searchIssued 0) while it runs, else it restarts.
    bool PassGate(zk_float32& cooldown);
    void PickCandidate(zk_int32 n, bool perceivedOnly);
    void TakeIfWithin(const TargetRef& target, zk_float32 distance);
    Vector4 OwnPosition() const;
    // The angle between two directions given as 2-vectors (x, y), each normalised first: 0 to pi.
    static zk_float32 AngleBetween(zk_float32 ax, zk_float32 ay, zk_float32 bx, zk_float32 by);
    // 7006 and 7007: the general location of the id and category as the current target.
    void TargetLocationById(zk_int32 id, zk_int32 category);
};
