// What the player's controls ask of the front end without holding its manager: the game world's
// front-end manager answers, and without one the answer is the cautious default.
#pragma once

class FeSystem {
public:
    // Whether the front end holds the input (FeManager::IsInputCaptured); true without a front end.
    static bool IsInputCaptured();
};
