// A player AI command record that also records what the AI asks of it: every operation but
// PressButton as a call (its name, up to two integer arguments, a target handle word and a float),
// and the last pressed state of each button type. Each operation then does what the real record
// does, so the record's own state can be read too.
#pragma once

#include <string>
#include <vector>

#include "Title/Source/Game/Character/Ai/PlayerAiCommandRecord.h"

class RecordingPlayerAiCommandRecord : public PlayerAiCommandRecord {
public:
    struct Call {
        std::string operation;
        zk_int32 a = 0;
        zk_int32 b = 0;
        zk_uint32 target = 0;
        zk_float32 value = 0.0f;
        bool operator==(const Call& other) const {
            return operation == other.operation && a == other.a && b == other.b && target == other.target &&
                   value == other.value;
        }
    };

    void SetActionCategory(zk_int32 n) override {
        calls.push_back({"SetActionCategory", n});
        PlayerAiCommandRecord::SetActionCategory(n);
    }
    void Attack(zk_int32 hand, zk_int32 button) override {
        calls.push_back({"Attack", hand, button});
        PlayerAiCommandRecord::Attack(hand, button);
    }
    void Cast(zk_int32 hand, zk_int32 spellSlot) override {
        calls.push_back({"Cast", hand, spellSlot});
        PlayerAiCommandRecord::Cast(hand, spellSlot);
    }
    void UseItem(zk_int32 slot) override {
        calls.push_back({"UseItem", slot});
        PlayerAiCommandRecord::UseItem(slot);
    }
    void SetCommandValue(zk_int32 slot) override {
        calls.push_back({"SetCommandValue", slot});
        PlayerAiCommandRecord::SetCommandValue(slot);
    }
    void SetByteValue(zk_int32 index, zk_int32 value) override {
        calls.push_back({"SetByteValue", index, value});
        PlayerAiCommandRecord::SetByteValue(index, value);
    }
    void PressSide(zk_int32 hand, bool pressed) override {
        calls.push_back({"PressSide", hand, pressed ? 1 : 0});
        PlayerAiCommandRecord::PressSide(hand, pressed);
    }
    void SetTarget(GameEntityHandle target, zk_int32 value) override {
        calls.push_back({"SetTarget", value, 0, target.GetWord()});
        PlayerAiCommandRecord::SetTarget(target, value);
    }
    void CheckTarget(GameEntityHandle target) override {
        calls.push_back({"CheckTarget", 0, 0, target.GetWord()});
        PlayerAiCommandRecord::CheckTarget(target);
    }
    void SetPairValue(zk_uint8 flag, zk_float32 value) override {
        calls.push_back({"SetPairValue", flag, 0, 0, value});
        PlayerAiCommandRecord::SetPairValue(flag, value);
    }
    void PressButton(zk_int32 type, bool pressed) override {
        if (type >= 0 && type < kButtonTypeCount) buttons[type] = pressed;
        PlayerAiCommandRecord::PressButton(type, pressed);
    }
    void Reset() override {
        ++resets;
        PlayerAiCommandRecord::Reset();
    }

    std::vector<Call> calls;
    bool buttons[kButtonTypeCount] = {};
    zk_int32 resets = 0;
};
