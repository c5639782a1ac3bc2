// Hit effects and sounds through a scripted resolver into an effect system of the test's own and
// the sound library: kept and passing effects, the second pass for a player-class root owner, the
// block effect, and the follow-up bullet request.
#include "Fixtures/SfxOneStateEffects.h"
#include "Title/StandIns/SfxEffectTestSupport.h"
#include "Title/Source/Game/Character/Damage/ChrHitEffectPlayer.h"
#include "Title/Game/Sound/SoundPlaybackTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Game/Character/Damage/ChrDamageAmounts.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/StandIns/SfxStandInControl.h"
#include "Title/StandIns/StandInControls.h"

namespace ChrHitEffectPlayerTestDetail {

using namespace SfxEffectTestSupport;

// Answers effect 100 + row (kept) and 200 + row (passing) and one sound; records the requests.
class HitEffectResolver : public ChrDamageEffectResolver {
public:
    HitReactionSet Resolve(const ChrHitEffectRequest& request) const override {
        requests.push_back(request);
        HitReactionSet set;
        set.effects[0] = {100 + request.effectRow, 1};
        set.effects[1] = {200 + request.effectRow, 0};
        set.sounds[0].sound.SetName(("z" + std::to_string(request.effectRow)).c_str());
        set.sounds[0].valid = 1;
        return set;
    }
    mutable std::vector<ChrHitEffectRequest> requests;
};


TEST(ChrHitEffectPlayer, EffectsAreKeptOrPassedAndAPlayerClassRootOwnerGetsASecondPass) {
    ResetStandInControls();
    ZKTest::ScopedOneStateEffects unheldIds;
    RaveloSfxSystem effects(ZKKR::GetDefaultHeap());
    effects.Start(SfxSystemStartRecord{});
    effects.Tick();
    // The sound library holds the cues the hits make; its thread waits meanwhile.
    SoundPlaybackTestSupport::SoundLibrary library;
    library.SetUp();
    struct Down {
        SoundPlaybackTestSupport::SoundLibrary& library;
        ~Down() { library.TearDown(); }
    } down{library};
    ASSERT_TRUE(library.Start());
    library.Freeze();
    Sound::SoundPlayback* sounds = &library.playback;
    HitEffectResolver resolver;
    ChrKeptHitEffects kept;
    ChrHitEffectPlace place;
    place.world.row[3] = {5.0f, 0.0f, 0.0f, 1.0f};
    place.centre = {5.0f, 1.0f, 0.0f, 1.0f};
    place.hitPosition = {5.0f, 1.5f, 0.5f, 1.0f};
    place.soundOwner = 9;
    ChrHitEffectRequest request;
    request.effectRow = 4;
    ChrAttackPower power;
    power[ChrAttackPower::kAttack + 3] = 10.0f;

    const ChrHitEffectsPlayed first = ChrHitEffects::PlayHitEffects(kept, request, place, power, resolver, &effects, sounds);
    EXPECT_EQ(first.effects, 2);
    EXPECT_EQ(first.sounds, 1);
    ASSERT_EQ(resolver.requests.size(), 1u);
    // Newest first: the passing effect plays on by itself after the kept one.
    ASSERT_EQ(LiveEffects(&effects).size(), 2u);
    EXPECT_EQ(EffectIdOf(LiveEffects(&effects)[1]), 104);
    EXPECT_EQ(EffectIdOf(LiveEffects(&effects)[0]), 204);
    ASSERT_EQ(kept.GetCount(), 1);
    EXPECT_EQ(EffectIdOf(kept.GetHandle(0).GetInstance()), 104);
    // The hit point in the character's own space.
    EXPECT_FLOAT_EQ(kept.GetLocalPoint(0).x, 0.0f);
    EXPECT_FLOAT_EQ(kept.GetLocalPoint(0).y, 1.5f);
    ASSERT_EQ(library.LiveCues().size(), 1u);
    const SoundPlaybackTestSupport::SoundLibrary::CueView cue = library.Cue(library.LiveCues()[0]);
    EXPECT_EQ(cue.name, "z4");
    EXPECT_EQ(cue.group, 0u);

    // A player-class root owner: again with kind 3's code, second material 1.
    place.rootOwnerPlayerClass = true;
    ChrHitEffects::PlayHitEffects(kept, request, place, power, resolver, &effects, sounds);
    ASSERT_EQ(resolver.requests.size(), 3u);
    EXPECT_EQ(resolver.requests[2].effectRow, 15);
    EXPECT_EQ(resolver.requests[2].secondMaterial, 1);
    EXPECT_EQ(kept.GetCount(), 3);
    // A first word of 1 stops the second pass; so does no further attack value.
    request.effectRow = 1;
    ChrHitEffects::PlayHitEffects(kept, request, place, power, resolver, &effects, sounds);
    EXPECT_EQ(resolver.requests.size(), 4u);
    request.effectRow = 4;
    ChrHitEffects::PlayHitEffects(kept, request, place, ChrAttackPower{}, resolver, &effects, sounds);
    EXPECT_EQ(resolver.requests.size(), 5u);

    // While the effect system is not ready only the sounds play.
    GetSfxStandInControl().effectsReady = false;
    const size_t made = LiveEffects(&effects).size();
    const ChrHitEffectsPlayed soundsOnly =
        ChrHitEffects::PlayHitEffects(kept, request, place, ChrAttackPower{}, resolver, &effects, sounds);
    EXPECT_EQ(soundsOnly.effects, 0);
    EXPECT_EQ(soundsOnly.sounds, 1);
    ChrHitEffects::PlayBlockEffect(7, place, &effects);
    EXPECT_EQ(LiveEffects(&effects).size(), made);
    EXPECT_EQ(library.LiveCues().size(), 6u);
    // Without the sound manager no hit sound starts.
    EXPECT_EQ(ChrHitEffects::PlayHitEffects(kept, request, place, ChrAttackPower{}, resolver, &effects, nullptr).sounds, 0);
    GetSfxStandInControl().effectsReady = true;
    ChrHitEffects::PlayBlockEffect(7, place, &effects);
    ASSERT_EQ(LiveEffects(&effects).size(), made + 1);
    EXPECT_EQ(EffectIdOf(LiveEffects(&effects)[0]), 7);
    EXPECT_EQ(MatrixOf(LiveEffects(&effects)[0]).row[3].y, 1.0f);
    kept.ReleaseAll();
    ResetStandInControls();
}

TEST(ChrHitEffectPlayer, FollowUpBulletOnlyFromABulletWithItsLinkAndItsKindByReaction) {
    BulletManager bullets(ZKKR::GetDefaultHeap());
    ChrHitBulletSource source;
    source.attackerIsBullet = true;
    EXPECT_FALSE(ChrHitEffects::SpawnHitBullet(source, &bullets));
    source.hasFollowUpLink = true;
    source.attackerIsBullet = false;
    EXPECT_FALSE(ChrHitEffects::SpawnHitBullet(source, &bullets));
    EXPECT_EQ(bullets.GetFollowUpBulletCount(), 0);
    source.attackerIsBullet = true;
    source.dummyPolyId = 12;
    source.bulletWord = 77;
    struct Case {
        bool staggerThrough;
        bool guard;
        zk_int32 side;
        zk_int32 kind;
    };
    const Case cases[] = {{false, false, 0, 0},
                          {true, false, 0, 1},
                          {false, true, 1, 3},
                          {false, true, 2, 2},
                          {false, true, 0, 0}};
    for (const Case& c : cases) {
        source.staggerThrough = c.staggerThrough;
        source.guardReaction = c.guard;
        source.guardSide = c.side;
        EXPECT_TRUE(ChrHitEffects::SpawnHitBullet(source, &bullets));
        EXPECT_EQ(bullets.GetLastFollowUpBullet().kind, c.kind) << c.staggerThrough << c.guard << c.side;
    }
    EXPECT_EQ(bullets.GetFollowUpBulletCount(), 5);
    EXPECT_EQ(bullets.GetLastFollowUpBullet().dummyPolyId, 12);
    EXPECT_EQ(bullets.GetLastFollowUpBullet().bulletWord, 77);
    EXPECT_EQ(bullets.GetLastFollowUpBullet().material, 1);
}

}  // namespace ChrHitEffectPlayerTestDetail
