// What the AI script-host tests lay out around a host: a character placed by its world matrix, an
// AI with its character, and a fixture with a started game manager and a heap for the host's
// command nodes.
#pragma once

#include <gtest/gtest.h>

#include "Fixtures/BufferHeap.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/Ai/ChrAiNavimeshStepFake.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/World/Manager/GameManager.h"

namespace OrvaneHostTestSupport {

// A character without records of its own, at the origin facing +z until placed.
class PlacedCharacter : public CharacterCtrl {
public:
    PlacedCharacter() : CharacterCtrl(GetGlobalHeapAllocator(), 0u, 1u) { Place({0.0f, 0.0f, 0.0f, 1.0f}); }
    // The world matrix of a character upright at the position, facing the horizontal unit vector.
    void Place(const Vector4& position, const Vector4& facing = {0.0f, 0.0f, 1.0f, 0.0f}) {
        Matrix44 matrix = Matrix44::Identity();
        matrix.row[0] = {facing.z, 0.0f, -facing.x, 0.0f};
        matrix.row[2] = facing;
        matrix.row[3] = position;
        SetWorldMatrix(matrix);
    }
};

// An AI stand-in whose character is the given one, its follower's step tests scripted.
template <class Character>
struct CharacterAi {
    CharacterAi() : ai(nullptr) {
        ai.character = &character;
        ZKTest::ChrAiNavimeshStepFake::InstallIn(ai);
    }
    Character character;
    ChrAi ai;
};

// The game manager created on the game heaps (the game test's tear-down destroys it), and the
// node heap the fixture's host is built on.
class HostTest : public GameTestSupport::GameTest {
protected:
    HostTest() : nodes(1 << 16) {}
    void SetUp() override {
        GameTest::SetUp();
        if (HasFatalFailure()) return;
        game = CreateGameManager(GetGlobalHeapAllocator());
        ASSERT_NE(game, nullptr);
    }

    ZKTest::BufferHeap nodes;
    GameManager* game = nullptr;
};

}  // namespace OrvaneHostTestSupport
