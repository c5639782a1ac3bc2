/*
 * Runs one state's action on a map object: Start turns the records into calls on the entity,
 * Update advances the animation, fade and minimum-duration clocks each frame, and the phase turns
 * to finished once none of them holds it up. Start also takes the action and context of the state
 * being left, so that a shared animation and matching keep records carry on instead of starting
 * twice. Abort stops the output on the object while the clocks go on, and Resume brings back what
 * Abort took away. The context keeps only a pointer to the action, which must outlive its use
 * here.
 */
#include "Title/Source/Game/StateAct/StateActActionContext.h"

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/StateAct/IStateActEntity.h"
#include "Title/Source/Game/StateAct/StateActAction.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace StateActActionContextImp {

zk_float32 Clamp01(zk_float32 value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

// The random start frame between lowest and highest: one draw of the game's generator, lo +
// (value modulo (hi - lo + 1)) in 32-bit unsigned arithmetic (the raw value when that range is
// empty, hi + 1 = lo); equal bounds draw nothing. Without a game manager the lowest frame.
zk_uint32 RandomFrame(zk_uint32 lowest, zk_uint32 highest) {
    if (lowest == highest) return lowest;
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetRandom().NextInRange(lowest, highest) : lowest;
}

// The world origin of the map block the game is in; zero without a map or block.
Vector4 CurrentBlockOrigin() {
    Vector4 origin = {0.0f, 0.0f, 0.0f, 0.0f};
    GameWorld* game = GetGameWorld();
    MapManager* map = game != nullptr ? game->GetMapManager() : nullptr;
    if (map == nullptr) return origin;
    if (const Vector4* block = map->GetBlockWorldOrigin(map->GetBlockIndex(map->GetCurrentMapId()))) origin = *block;
    return origin;
}

void StartEffect(IStateActEntity& entity, const StateActRecords::Effect& effect) {
    entity.StartEffect(effect.id, effect.firstDummyPolygon, effect.secondDummyPolygon, effect.TargetKind(),
                       effect.Bit1(), effect.thirdValue, effect.StartVariant(), effect.startValue, 1);
}

void PlaySound(IStateActEntity& entity, const StateActRecords::Sound& sound) {
    entity.PlaySound(sound.keep, sound.positionKind, sound.soundId, sound.dummyPolygon);
}

}  // namespace StateActActionContextImp

// Zero while no length is known. The quotient can pass 1, since Update lets the time run beyond
// the length after an abort, so callers that need a start ratio clamp it.
zk_float32 StateActActionContext::GetProgress() const { return m_length > 0.0f ? m_time / m_length : 0.0f; }

zk_float32 StateActActionContext::GetFadeValue(zk_int32 channel) const {
    return channel >= 0 && channel < 4 ? m_fadeValue[channel] : 1.0f;
}

bool StateActActionContext::Start(const StateActAction& action, const StateActAction* previous,
                                  const StateActActionContext* previousContext) {
    using namespace StateActActionContextImp;
    // A context starts once: the phase never returns to not started in the code below, so a second
    // call answers false and leaves the entity alone.
    if (m_phase != kPhaseNotStarted || m_entity == nullptr) return false;
    m_action = &action;
    IStateActEntity& entity = *m_entity;

    StartAnimation(action, previous, previousContext);
    if (const StateActActionRecord* pose = action.FindFirst(StateActActionRecord::kPose))
        entity.ResetPose(pose->Int(0), pose->Int(1));
    for (zk_size_t i = 0; i < action.GetCount(); ++i) {
        const StateActActionRecord& record = action.GetRecord(i);
        if (record.kind != StateActActionRecord::kEffect) continue;
        const StateActRecords::Effect effect = StateActRecords::Effect::From(record);
        // A keep effect the state being left also had stays as it is.
        if (effect.IsKeep() && previous != nullptr && previous->HasEffect(effect.id, effect.firstDummyPolygon))
            continue;
        // Reached by effects without keep even when the previous action had the same one, and by
        // keep effects whose id or first dummy polygon differs: the same id on polygon 6 instead
        // of 5 is started anew.
        StartEffect(entity, effect);
    }
    StartFade(action);
    if (action.Has(StateActActionRecord::kProtection)) entity.SetProtected(true);
    if (const StateActActionRecord* record = action.FindFirst(StateActActionRecord::kPush)) {
        const StateActRecords::Push push = StateActRecords::Push::From(*record);
        entity.ApplyPush(push.strength, push.x, push.y, push.z, push.pointMode);
    }
    // A keep bullet with the same two values is not fired again. This is the counterpart of
    // StateActAction::End, which leaves running what the next action carries on.
    if (const StateActActionRecord* record = action.FindFirst(StateActActionRecord::kBullet)) {
        const StateActRecords::Bullet bullet = StateActRecords::Bullet::From(*record);
        if (!(bullet.keep && previous != nullptr && previous->HasBullet(bullet.first, bullet.second)))
            entity.FireBullet(bullet.first, bullet.second);
    }
    StartMinimumDuration(action);
    for (zk_size_t i = 0; i < action.GetCount(); ++i) {
        const StateActActionRecord& record = action.GetRecord(i);
        if (record.kind != StateActActionRecord::kSound) continue;
        const StateActRecords::Sound sound = StateActRecords::Sound::From(record);
        // Sounds are matched by id alone, so a keep sound that differs from the previous one only
        // in position kind or dummy polygon is not started again.
        if (sound.keep && previous != nullptr && previous->HasSound(sound.soundId)) continue;
        PlaySound(entity, sound);
    }
    if (action.Has(StateActActionRecord::kTouch)) entity.TouchObject();
    StartLocation(action);
    StartKeyGuides(action);
    m_phase = kPhaseRunning;
    return true;
}

// Chooses between carrying on the previous context's animation, playing nothing, and a fresh start
// at a ratio from 0 (start) to 1 (end). Comparing with the previous action comes first because it
// may change the start mode that the ratio is worked out from.
void StateActActionContext::StartAnimation(const StateActAction& action, const StateActAction* previous,
                                           const StateActActionContext* previousContext) {
    using namespace StateActActionContextImp;
    using StateActRecords::Animation;
    const StateActActionRecord* record = action.FindFirst(StateActActionRecord::kAnimation);
    if (record == nullptr) return;
    const Animation animation = Animation::From(*record);
    if (animation.id < 0) return;
    zk_uint32 mode = animation.startMode;
    const StateActActionRecord* previousRecord =
        previous != nullptr ? previous->FindFirst(StateActActionRecord::kAnimation) : nullptr;
    if (previousRecord != nullptr) {
        const Animation before = Animation::From(*previousRecord);
        if (before.id == animation.id) {
            // From the end agrees with any earlier mode; the other modes must be equal. With the
            // same id, going from mode 1 to mode 0 therefore does not agree and plays again from
            // ratio 0.
            const bool agree = mode == Animation::kStartFromEnd || before.startMode == mode;
            // The animation the state being left plays goes on in this context.
            if (agree && previousContext != nullptr && previousContext->m_animation != kNoAnimation) {
                // The time is taken over with the handle because Update detects a loop by
                // comparing against it. Both contexts now hold the same handle, so a later Abort
                // of the previous one would stop this animation too.
                m_animation = previousContext->m_animation;
                m_loop = previousContext->m_loop;
                m_stopped = previousContext->m_stopped;
                m_time = previousContext->m_time;
                m_length = previousContext->m_length;
                m_rate = previousContext->m_rate;
                return;
            }
            // The modes agree here but there is no handle to take over, for example because the
            // animation has already finished. A request to start from the end then plays nothing.
            if (mode == Animation::kStartFromEnd) return;
            // The same animation asked for again in the same mode goes to its end instead of
            // replaying: two states that both start it from the start give ratio 1 here, not 0.
            if (before.startMode == mode) mode = Animation::kStartFromEnd;
        }
    }
    zk_float32 ratio = 0.0f;
    if (mode == Animation::kStartFromEnd) {
        ratio = 1.0f;
    } else if (mode == Animation::kStartRandom) {
        // The frame becomes a share of the whole length: frame 15 of an animation lasting 60
        // frames gives 0.25. When the entity reports no positive length the ratio stays 0.
        const zk_uint32 frame = RandomFrame(animation.lowestFrame, animation.highestFrame);
        zk_float32 seconds = 0.0f;
        if (m_entity->GetAnimationLength(animation.id, &seconds) && seconds > 0.0f)
            ratio = Clamp01(static_cast<zk_float32>(frame) / (seconds * kFramesPerSecond));
    } else if (mode == Animation::kStartContinue && previousContext != nullptr) {
        // Continue mirrors the progress of the state being left: left at 0.3, the new animation
        // starts at 0.7. If that context has no length its progress is 0 and the start is at 1.
        ratio = Clamp01(1.0f - previousContext->GetProgress());
    }
    PlayAnimation(animation.id, animation.loop, ratio, animation.playValue);
}

void StateActActionContext::PlayAnimation(zk_int32 id, bool loop, zk_float32 startRatio, zk_float32 playValue) {
    m_loop = loop;
    m_animation = m_entity->PlayAnimation(id, loop, startRatio, playValue, 0);
    if (m_animation == kNoAnimation) return;
    // Reading the status at once gives GetProgress valid figures before the first Update, and
    // gives that Update the start position to compare with when it looks for a loop. If nothing
    // was played, the old time and length stay.
    StateActAnimationStatus status;
    m_entity->GetAnimationStatus(&status, m_animation);
    m_time = status.time;
    m_length = status.length;
    m_rate = status.rate;
    m_stopped = status.stopped;
}

void StateActActionContext::StartFade(const StateActAction& action) {
    m_hasFade = false;
    m_perChannel = false;
    for (zk_int32 i = 0; i < 4; ++i) {
        m_fadeDirection[i] = 0;
        m_fadeDuration[i] = 0.0f;
        m_fadeRemaining[i] = 0.0f;
    }
    const StateActActionRecord* records[2] = {action.FindFirst(StateActActionRecord::kFadeOut),
                                              action.FindFirst(StateActActionRecord::kFadeIn)};
    const zk_int8 directions[2] = {-1, 1};
    // Fade in is handled after fade out and wins on a channel both name. Fade out {1, 1, 1, 1}
    // with fade in {-1, -1, -1, 0.5} fades channels 0 to 2 out and channel 3 in. One per-channel
    // record is enough to make the whole fade per channel.
    for (zk_int32 r = 0; r < 2; ++r) {
        if (records[r] == nullptr) continue;
        const StateActRecords::Fade fade = StateActRecords::Fade::From(*records[r]);
        m_hasFade = true;
        m_perChannel = m_perChannel || fade.perChannel;
        for (zk_int32 i = 0; i < 4; ++i) {
            // A negative duration (or NaN) leaves the channel alone.
            if (!(fade.durations[i] >= 0.0f)) continue;
            m_fadeDirection[i] = directions[r];
            m_fadeDuration[i] = fade.durations[i];
            m_fadeRemaining[i] = fade.durations[i];
        }
    }
    // Without a fade record the entity's opacity and colours are not touched.
    if (!m_hasFade) return;
    for (zk_int32 i = 0; i < 4; ++i) {
        // A duration of zero is at its end already, so the final value is applied during Start.
        const bool atEnd = !(m_fadeRemaining[i] > 0.0f);
        // At the end a fade out is at 0 and everything else at 1; at the start the reverse.
        if (m_fadeDirection[i] < 0)
            m_fadeValue[i] = atEnd ? 0.0f : 1.0f;
        else if (m_fadeDirection[i] > 0)
            m_fadeValue[i] = atEnd ? 1.0f : 0.0f;
        else
            m_fadeValue[i] = 1.0f;
    }
    ApplyFade();
}

// With no per-channel record, channel 0 alone decides the opacity.
void StateActActionContext::ApplyFade() {
    if (m_perChannel)
        m_entity->SetColourChannels(m_fadeValue[0], m_fadeValue[1], m_fadeValue[2], m_fadeValue[3]);
    else
        m_entity->SetOpacity(m_fadeValue[0]);
}

void StateActActionContext::StartMinimumDuration(const StateActAction& action) {
    const StateActActionRecord* record = action.FindFirst(StateActActionRecord::kMinimumDuration);
    // Minus one means no minimum; Update ignores negative values.
    m_minimumDuration = record != nullptr ? record->Float(0) : -1.0f;
}

void StateActActionContext::StartLocation(const StateActAction& action) {
    const StateActActionRecord* record = action.FindFirst(StateActActionRecord::kLocation);
    if (record == nullptr) return;
    const StateActRecords::Location location = StateActRecords::Location::From(*record);
    const Vector4 origin = StateActActionContextImp::CurrentBlockOrigin();
    Vector4 position;
    // An offset of 48 from a block origin at 100 gives 101.5. The origin is looked up on each
    // call, so Resume places the location from the block that is current at that moment.
    position.x = origin.x + static_cast<zk_float32>(location.offsets[0]) / 32.0f;
    position.y = origin.y + static_cast<zk_float32>(location.offsets[1]) / 32.0f;
    position.z = origin.z + static_cast<zk_float32>(location.offsets[2]) / 32.0f;
    position.w = 1.0f;
    m_entity->CreateLocation(position, location.AngleRadians(), location.triggerMode, location.state, location.shape,
                             location.sizes);
}

void StateActActionContext::StartKeyGuides(const StateActAction& action) {
    for (zk_size_t i = 0; i < action.GetCount(); ++i) {
        const StateActActionRecord& record = action.GetRecord(i);
        if (record.kind == StateActActionRecord::kKeyGuide) m_entity->CreateKeyGuide(record.Int(0), record.Int(1));
    }
}

void StateActActionContext::Update(zk_float32 frameTime) {
    // Cleared before the phase check, so the loop flag lasts for one Update and a finished context
    // does not go on reporting it.
    m_looped = false;
    if (m_phase != kPhaseRunning) return;
    bool running = false;

    if (m_animation != kNoAnimation) {
        if (!m_aborted) {
            StateActAnimationStatus status;
            m_entity->GetAnimationStatus(&status, m_animation);
            // Must come before the stored time is overwritten: a looping animation has wrapped
            // when its time went backwards, as from 1.9 to 0.1.
            m_looped = m_loop && status.time < m_time;
            m_time = status.time;
            m_length = status.length;
            m_stopped = status.stopped;
            m_rate = status.rate;
            if (status.finished)
                m_animation = kNoAnimation;
            else
                running = true;
        } else {
            // The object's animation was stopped by the abort: the time runs on by itself, a
            // one-shot animation until its end; a looping one holds nothing up.
            m_time += m_rate * frameTime;
            // With rate 1, length 2 and time 1.5, a step of 0.3 reaches 1.8 and still runs; the
            // next reaches 2.1 and drops the handle.
            if (!m_loop && m_time < m_length)
                running = true;
            else
                m_animation = kNoAnimation;
        }
    }

    if (m_hasFade) {
        bool fading = false;
        for (zk_int32 i = 0; i < 4; ++i) {
            if (!(m_fadeRemaining[i] > 0.0f)) {
                m_fadeValue[i] = m_fadeDirection[i] < 0 ? 0.0f : 1.0f;
                continue;
            }
            // Set even on the frame that uses up the remaining time, so the context finishes one
            // Update after the last fade step at the earliest.
            fading = true;
            m_fadeRemaining[i] -= frameTime;
            if (m_fadeRemaining[i] < 0.0f) m_fadeRemaining[i] = 0.0f;
            // The duration is above zero here, because the remaining time started equal to it. For
            // a fade of 0.5 s, a first step of 0.2 s leaves 0.6: a fade out shows 0.6 and a fade
            // in 0.4.
            const zk_float32 left = m_fadeRemaining[i] / m_fadeDuration[i];
            m_fadeValue[i] = m_fadeDirection[i] > 0 ? 1.0f - left : left;
        }
        // After an abort the fade keeps counting without touching the object. Resume does not
        // restart it, so the next Update applies the value reached by then.
        if (!m_aborted) ApplyFade();
        if (fading) running = true;
    }

    // Compared before this frame's time is added. Counting from zero with a minimum of 0.05 and
    // frames of 0.03, the Updates at 0 and 0.03 hold the state and the one at 0.06 does not. A
    // minimum of 0 holds it for one Update.
    if (m_minimumDuration >= 0.0f && m_minimumDuration >= m_elapsed) running = true;
    m_elapsed += frameTime;
    if (!running) m_phase = kPhaseFinished;
}

// The phase and the animation handle are left as they are: Update needs both to let the remaining
// time run out without the object. The flag keeps a second call from undoing things twice.
void StateActActionContext::Abort() {
    if (m_aborted) return;
    m_aborted = true;
    if (m_phase == kPhaseNotStarted) return;
    if (m_animation != kNoAnimation) m_entity->StopAnimation(m_animation);
    if (m_action != nullptr) m_action->Abort(*m_entity);
}

// Restarts what Abort stopped or released: the animation, keep effects, keep bullet, keep sounds,
// location and key guides, and resets the pose. Push, touch, protection, fades and records without
// keep are not repeated. It expects Abort to have run, as it does not ask whether keep records are
// still playing.
void StateActActionContext::Resume(const StateActAction& action) {
    using namespace StateActActionContextImp;
    if (m_entity == nullptr) return;
    IStateActEntity& entity = *m_entity;
    m_aborted = false;
    // The minimum duration is waited out in full again after a resume.
    m_elapsed = 0.0f;
    m_action = &action;
    if (const StateActActionRecord* record = action.FindFirst(StateActActionRecord::kAnimation)) {
        const StateActRecords::Animation animation = StateActRecords::Animation::From(*record);
        // The progress is worked out before PlayAnimation overwrites time and length. Stopped at
        // 1.5 of 2 s it resumes at ratio 0.75; a looping one whose time ran on to 2.1 is clamped
        // to 1.
        if (animation.id >= 0) PlayAnimation(animation.id, animation.loop, Clamp01(GetProgress()), animation.playValue);
    }
    if (const StateActActionRecord* pose = action.FindFirst(StateActActionRecord::kPose))
        entity.ResetPose(pose->Int(0), pose->Int(1));
    for (zk_size_t i = 0; i < action.GetCount(); ++i) {
        const StateActActionRecord& record = action.GetRecord(i);
        if (record.kind == StateActActionRecord::kEffect) {
            const StateActRecords::Effect effect = StateActRecords::Effect::From(record);
            if (effect.IsKeep()) StartEffect(entity, effect);
        }
    }
    if (const StateActActionRecord* record = action.FindFirst(StateActActionRecord::kBullet)) {
        const StateActRecords::Bullet bullet = StateActRecords::Bullet::From(*record);
        if (bullet.keep) entity.FireBullet(bullet.first, bullet.second);
    }
    StartMinimumDuration(action);
    for (zk_size_t i = 0; i < action.GetCount(); ++i) {
        const StateActActionRecord& record = action.GetRecord(i);
        if (record.kind == StateActActionRecord::kSound) {
            const StateActRecords::Sound sound = StateActRecords::Sound::From(record);
            if (sound.keep) PlaySound(entity, sound);
        }
    }
    StartLocation(action);
    StartKeyGuides(action);
    // Set whatever the phase was, so a context that finished while aborted runs again and the next
    // Update decides afresh.
    m_phase = kPhaseRunning;
}
