// What a test steers of the game objects' creation: the class names whose creation gets no
// memory, and, while recording, every name asked for. It watches the creations while registered,
// which the first GetGameObjectCreationControl does.
#pragma once

#include <string>
#include <vector>

#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

struct GameObjectCreationState {
    // Creations that fail (the slot stays empty): a class name listed here gets no memory.
    std::vector<std::string> failCreation;
    // While set, the name of every object asked for through NewGameObject is appended to
    // askedCreations (whether or not it gets memory).
    bool recordCreations = false;
    std::vector<std::string> askedCreations;
};

struct GameObjectCreationControl final : GameObjectCreationWatch, GameObjectCreationState {
    bool RefuseCreation(const char* name) override {
        if (recordCreations) askedCreations.push_back(name);
        for (const std::string& failing : failCreation)
            if (failing == name) return true;
        return false;
    }
};

inline GameObjectCreationControl& GetGameObjectCreationControl() {
    static GameObjectCreationControl control;
    static const bool registered = (SetGameObjectCreationWatch(&control), true);
    (void)registered;
    return control;
}
inline void ResetGameObjectCreationControl() {
    GameObjectCreationControl& control = GetGameObjectCreationControl();
    static_cast<GameObjectCreationState&>(control) = GameObjectCreationState();
}
