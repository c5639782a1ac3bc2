// Makes a map object appear at the character when an animation event asks for it: the request
// record names the object and the dummy polygon to place it at, and the status record's generate
// flag runs the generation once on the next update.
//
// Owned by the character's action controller, which binds it with its other sub-controllers and
// updates it after the wetness control. O(map objects) per generation. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

class ChrObjGenerateCtrl {
public:
    ChrObjGenerateCtrl() = default;
    ChrObjGenerateCtrl(const ChrObjGenerateCtrl&) = delete;
    ChrObjGenerateCtrl& operator=(const ChrObjGenerateCtrl&) = delete;
    virtual ~ChrObjGenerateCtrl();
    // False for no character.
    virtual bool Bind(CharacterCtrl* character);
    virtual void Unbind();
    virtual void Update(zk_float32 dt);

    CharacterCtrl* GetCharacter() const { return m_character; }
    zk_int32 GetObjectId() const { return m_objectId; }
    zk_int32 GetDummyPoly() const { return m_dummyPoly; }

private:
    void Generate();

    CharacterCtrl* m_character = nullptr;
    zk_int32 m_objectId = 0;
    zk_int32 m_dummyPoly = 0;
};
