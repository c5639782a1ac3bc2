// A map object as the state-act actions see it: every slot appends one line to a call log, and
// the animation slots answer a scripted animation (length, current time, finished).
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/StateAct/IStateActEntity.h"

namespace StateActActionTestSupport {

// Slots without a Log call, such as the graph, judge and readiness ones, return fixed answers and
// leave no trace, so they never show up in an expected call list. The entity never reports itself
// synchronised and never offers a graph or an action of its own.
class RecordingEntity : public IStateActEntity {
public:
    // Lines stand in call order and nothing in this class removes them; a test that cares only for
    // later calls has to clear the list itself.
    std::vector<std::string> calls;
    // The scripted animation: handles count up from 1.
    zk_int32 nextHandle = 1;
    // Serves all handles alike. PlayAnimation also multiplies its start ratio by this, so set it
    // before an animation is played.
    zk_float32 animationLength = 1.0f;
    // Nothing here advances the time. PlayAnimation sets it to the start point, and after that a
    // test moves the animation by writing this field.
    zk_float32 animationTime = 0.0f;
    bool animationFinished = false;
    // When false, GetAnimationLength still writes animationLength and only its return value tells
    // the caller that there is no length.
    bool hasLength = true;
    // What the location slot received.
    Vector4 locationPosition = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 locationAngle = 0.0f;
    zk_float32 locationSizes[3] = {0.0f, 0.0f, 0.0f};
    // Extra work done by CreateLocation (the map object's hand-over).
    void (*onCreateLocation)(RecordingEntity& self, const Vector4& position, zk_float32 angle, zk_int32 triggerMode,
                             zk_uint8 state, zk_int32 shape, const zk_float32 (&sizes)[3]) = nullptr;
    // The hook above is a plain function pointer and cannot capture, so it can reach its test's
    // data through self.user.
    void* user = nullptr;

    // The attribute lets the compiler check arguments against the format. The hidden this counts
    // as argument 1, hence 2 for the format and 3 for the first variable argument.
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        // vsnprintf cuts a longer line to 199 characters and a terminator instead of overrunning
        // the buffer.
        char line[200];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof(line), format, args);
        va_end(args);
        calls.emplace_back(line);
    }
    // The calls that start with the prefix.
    std::vector<std::string> Calls(const std::string& prefix) const {
        // The match is on plain text, not on whole words: "StartEffect 3" also finds "StartEffect
        // 30 ...", so end the prefix with a space to pick one id. An empty prefix returns the
        // whole log.
        std::vector<std::string> out;
        for (const std::string& call : calls)
            if (call.compare(0, prefix.size(), prefix) == 0) out.push_back(call);
        return out;
    }

    zk_int32 GetGraphId() override { return 0; }
    zk_uint8 GetInitialState() override { return 10; }
    bool BuildGraph(StateActGraphMaker&) override { return false; }
    void SetCtrl(IStateActCtrl*) override {}
    bool BuildAction(zk_uint8, StateActActionMaker&) override { return false; }
    bool Judge(zk_uint8, const StateActJudgeStatus&, zk_uint8*) override { return false; }
    void PrepareState(zk_uint8) override {}
    bool IsReady() override { return true; }
    bool CanTransit(zk_uint8, zk_uint8) override { return false; }
    bool SetHitGroup(zk_uint8) override { return true; }
    // Reports 1 at once, the value that ends a controller's wait for its hit group, so no action
    // is held back here.
    void GetHitGroupStatus(zk_uint32* out) override { *out = 1; }

    bool GetAnimationLength(zk_int32 animation, zk_float32* seconds) override {
        Log("GetAnimationLength %d", animation);
        *seconds = animationLength;
        return hasLength;
    }
    // Rewinds the one scripted animation: ratio 0.25 with a length of 4 puts the time at 1.0. It
    // also clears animationFinished, so a test that wants a finished animation must set the flag
    // after the play call. Handles come out as 1, 2, 3 and so on.
    zk_int32 PlayAnimation(zk_int32 animation, bool loop, zk_float32 startRatio, zk_float32 playValue,
                           zk_int32 slot) override {
        Log("PlayAnimation %d %d %.3f %.3f %d", animation, loop ? 1 : 0, startRatio, playValue, slot);
        animationTime = startRatio * animationLength;
        animationFinished = false;
        return nextHandle++;
    }
    void StopAnimation(zk_int32 handle) override { Log("StopAnimation %d", handle); }
    // The handle is logged but selects nothing: a stale or unknown handle gets the same status as
    // the latest one.
    void GetAnimationStatus(StateActAnimationStatus* out, zk_int32 handle) override {
        Log("GetAnimationStatus %d", handle);
        out->finished = animationFinished;
        out->stopped = false;
        out->time = animationTime;
        out->length = animationLength;
        out->rate = 1.0f;
    }
    void ResetPose(zk_int32 mode, zk_int32 value) override { Log("ResetPose %d %d", mode, value); }
    // Floats are logged with fixed decimals, so an expected line must spell them the same way: a
    // start value of 0.5 reads "0.50".
    void StartEffect(zk_int16 id, zk_int32 first, zk_int32 second, zk_int32 targetKind, bool bit1, zk_int32 third,
                     zk_int32 variant, zk_float32 startValue, zk_int32 one) override {
        Log("StartEffect %d %d %d %d %d %d %d %.2f %d", id, first, second, targetKind, bit1 ? 1 : 0, third, variant,
            startValue, one);
    }
    void StopEffect(zk_int16 id, zk_int32 stopMode, zk_float32 stopValue) override {
        Log("StopEffect %d %d %.2f", id, stopMode, stopValue);
    }
    void SetColourChannels(zk_float32 c0, zk_float32 c1, zk_float32 c2, zk_float32 c3) override {
        Log("SetColourChannels %.2f %.2f %.2f %.2f", c0, c1, c2, c3);
    }
    void SetOpacity(zk_float32 value) override { Log("SetOpacity %.2f", value); }
    void SetProtected(bool on) override { Log("SetProtected %d", on ? 1 : 0); }
    void ApplyPush(zk_float32 strength, zk_float32 x, zk_float32 y, zk_float32 z, zk_int32 mode) override {
        Log("ApplyPush %.1f %.1f %.1f %.1f %d", strength, x, y, z, mode);
    }
    void FireBullet(zk_int32 first, zk_int32 second) override { Log("FireBullet %d %d", first, second); }
    void StopBullet() override { Log("StopBullet"); }
    void PlaySound(bool keep, zk_int32 positionKind, zk_int32 soundId, zk_int32 dummyPolygon) override {
        Log("PlaySound %d %d %d %d", keep ? 1 : 0, positionKind, soundId, dummyPolygon);
    }
    void StopSound() override { Log("StopSound"); }
    void TouchObject() override { Log("TouchObject"); }
    // The log line holds only the trigger mode, state and shape; position, angle and sizes must be
    // checked through the fields. The hook runs last, so it finds those fields filled and anything
    // it logs follows the CreateLocation line.
    void CreateLocation(const Vector4& position, zk_float32 angle, zk_int32 triggerMode, zk_uint8 state,
                        zk_int32 shape, const zk_float32 (&sizes)[3]) override {
        Log("CreateLocation %d %d %d", triggerMode, state, shape);
        locationPosition = position;
        locationAngle = angle;
        for (int i = 0; i < 3; ++i) locationSizes[i] = sizes[i];
        if (onCreateLocation != nullptr) onCreateLocation(*this, position, angle, triggerMode, state, shape, sizes);
    }
    void ReleaseLocation() override { Log("ReleaseLocation"); }
    void CreateKeyGuide(zk_int32 id, zk_int32 value) override { Log("CreateKeyGuide %d %d", id, value); }
    void ReleaseKeyGuides() override { Log("ReleaseKeyGuides"); }
    bool IsOperatorValid(const ChrHandle&) override { return true; }
    bool IsSynchronised() override { return false; }
};

}  // namespace StateActActionTestSupport
