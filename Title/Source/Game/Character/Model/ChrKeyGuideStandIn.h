// Stand-in for: key guide
// The event key guide a character's animation shows while its event runs, until the real guide
// lands: it keeps the set-up request, refuses one without a guide id or with a negative value,
// and logs each step to the game call log: "EventKeyGuideCtrl.Setup <guide id>",
// "EventKeyGuideCtrl.Start", "EventKeyGuideCtrl.Stop". Delete it when the key guide lands.
//
// Main thread only; every operation is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/GameCallLog.h"

class CharacterCtrl;

// The display bytes of a guide's look.
struct EventKeyGuideStyle {
    zk_uint8 display[3] = {0, 0, 0};
    static EventKeyGuideStyle Default() { return EventKeyGuideStyle{}; }
};

struct EventKeyGuideRequest {
    zk_int32 guideId = 0;
    zk_int32 value = -1;
    EventKeyGuideStyle style;
};

class EventKeyGuideCtrl {
public:
    bool Setup(const EventKeyGuideRequest& request) {
        GameCallLog::AddValue("EventKeyGuideCtrl", "Setup", request.guideId);
        m_request = request;
        return request.guideId > 0 && request.value >= 0;
    }
    void Start(CharacterCtrl* character) {
        m_character = character;
        GameCallLog::Add("EventKeyGuideCtrl", "Start");
    }
    void Stop() { GameCallLog::Add("EventKeyGuideCtrl", "Stop"); }
    const EventKeyGuideRequest& GetRequest() const { return m_request; }
    CharacterCtrl* GetCharacter() const { return m_character; }

private:
    EventKeyGuideRequest m_request;
    CharacterCtrl* m_character = nullptr;
};
