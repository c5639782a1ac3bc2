// Stand-in for: front end — the character-making preview characters, kept as plain records: edit parameters by index, face data records, the appearance choices, readiness and render images; nothing is spawned or drawn
//
// The preview set of character making: preview character 0 is the main preview, 2-7 the montage
// candidates (1 is unused by the pages); -1 addresses characters 1-7 and -2 all eight. Every
// operation is virtual so a test can record or answer in its place.
//
// Contract: main thread only; O(1) per operation but the vector copies (97 values).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// The six models the preview wears, -1 meaning none: the weapons of equipment slots 0 and 1,
// the protectors of slots 6-9.
struct FeCharaMakingEquipAppearance {
    static constexpr zk_int32 kCount = 6;
    zk_int32 models[kCount] = {-1, -1, -1, -1, -1, -1};
};

// A face data record as the player character keeps it (bytes 146-153 carry the appearance
// choices).
struct FeCharaMakingFaceData {
    static constexpr zk_int32 kSize = 256;
    zk_uint8 bytes[kSize] = {};
};

// A range row of the face edit table: the two ends in either order and the flag byte.
struct FeCharaMakingParamRange {
    zk_float32 first = 0.0f;
    zk_float32 second = 0.0f;
    zk_uint8 flag = 0;
};

class FeCharaMakingPreview {
public:
    static constexpr zk_int32 kCharacterCount = 8;
    static constexpr zk_int32 kParamCount = 101;
    static constexpr zk_int32 kFaceVectorSize = 97;
    static constexpr zk_int32 kAllButMain = -1;
    static constexpr zk_int32 kAll = -2;

    // One preview character as the stand-in keeps it.
    struct Character {
        zk_float32 params[kParamCount] = {};
        FeCharaMakingFaceData faceData;
        bool sex = false;
        zk_int32 racePreset = 0;
        zk_int32 hairStyle = 0;
        zk_int32 eyebrowStyle = 0;
        zk_int32 whiskerStyle = 0;
        zk_int32 bodyScale = 0;
        zk_int32 bodyVariant = 0;
        zk_int32 tattoo = 0;
        zk_int32 previewFlag = 1;
        zk_float32 yaw = 0.0f;
        bool ready = true;
        void* image = nullptr;
        FeCharaMakingEquipAppearance equipment;
    };

    FeCharaMakingPreview() = default;
    virtual ~FeCharaMakingPreview() = default;
    FeCharaMakingPreview(const FeCharaMakingPreview&) = delete;
    FeCharaMakingPreview& operator=(const FeCharaMakingPreview&) = delete;

    // The preview map, the default face and the render targets (main 512x512, candidates 128).
    virtual void Initialise();
    // The candidates' preview controls back to their defaults.
    virtual void ResetCandidates();
    // Character 0 back to the saved default face.
    virtual void ResetCharacter(zk_int32 target);

    // By index: 0-3 the leading parameters, 4-96 the controls, 97-100 the tattoo parameters. A
    // character or index that does not exist reads 0 and takes nothing.
    virtual zk_float32 GetParam(zk_int32 target, zk_int32 index) const;
    virtual void SetParam(zk_int32 target, zk_int32 index, zk_float32 value);
    // Indexes 0-96 from / into a vector of 97.
    virtual void SetParams(zk_int32 target, const zk_float32* values);
    virtual void ReadPlayerParams(zk_float32* values) const;
    // The range row of the edit parameter; false without one.
    virtual bool GetParamRange(zk_int32 index, FeCharaMakingParamRange& range) const;

    // The local player character's face data record / a preview character's; false when not
    // available.
    virtual bool ReadPlayerFaceData(FeCharaMakingFaceData& record) const;
    virtual bool ReadCharacterFaceData(zk_int32 target, FeCharaMakingFaceData& record) const;
    virtual void CopyFaceData(zk_int32 target, const FeCharaMakingFaceData& record);

    virtual void SetSex(zk_int32 target, bool female);
    virtual zk_int32 GetSex() const;
    virtual void ApplyRacePreset(zk_int32 target, zk_int32 value);
    virtual void SetHairStyle(zk_int32 target, zk_int32 value);
    virtual void SetEyebrowStyle(zk_int32 target, zk_int32 value);
    virtual void SetWhiskerStyle(zk_int32 target, zk_int32 value);
    virtual void SetBodyScale(zk_int32 target, zk_int32 value);
    virtual void SetBodyVariant(zk_int32 target, zk_int32 value);
    virtual void SetTattoo(zk_int32 target, zk_int32 value);

    // The appearance of a status row (null: every model absent): the items at row bytes 148,
    // 136, 160, 164, 168 and 172. The stand-in takes the item ids as the models (0 or less: -1).
    virtual FeCharaMakingEquipAppearance MakeEquipAppearance(const zk_uint8* row, zk_size_t rowSize) const;
    virtual void ApplyEquipAppearance(const FeCharaMakingEquipAppearance& appearance);
    // 0 body, 1 face, blending over the seconds given.
    virtual void SetViewMode(zk_int32 mode, zk_float32 blendSeconds);
    virtual void SetPreviewFlag(zk_int32 target, zk_int32 flag);
    virtual void SetYaw(zk_int32 target, zk_float32 yaw);

    virtual bool IsCharacterReady(zk_int32 target) const;
    virtual bool IsReadyToFinish() const;
    // The rendered image of a character; null while it has none.
    virtual void* GetPreviewTexture(zk_int32 target) const;
    // The face and the appearance choices of character 0 to the local player.
    virtual void CommitToPlayer();

    // What the stand-in keeps (null outside 0-7).
    Character* GetCharacter(zk_int32 index);
    const Character* GetCharacter(zk_int32 index) const;
    FeCharaMakingFaceData& PlayerFaceData() { return m_playerFace; }
    void SetPlayerFaceDataAvailable(bool available) { m_playerFaceAvailable = available; }
    zk_float32* PlayerParams() { return m_playerParams; }
    void SetParamRange(zk_int32 index, const FeCharaMakingParamRange& range, bool present = true);
    void SetReadyToFinish(bool ready) { m_readyToFinish = ready; }
    zk_int32 GetViewMode() const { return m_viewMode; }
    zk_float32 GetViewBlend() const { return m_viewBlend; }
    bool IsInitialised() const { return m_initialised; }
    zk_int32 GetCommitCount() const { return m_commits; }

private:
    template <class F>
    void ForTargets(zk_int32 target, F&& apply);

    Character m_characters[kCharacterCount];
    FeCharaMakingParamRange m_ranges[kParamCount];
    bool m_rangePresent[kParamCount] = {};
    FeCharaMakingFaceData m_playerFace;
    zk_float32 m_playerParams[kFaceVectorSize] = {};
    bool m_playerFaceAvailable = true;
    bool m_readyToFinish = true;
    bool m_initialised = false;
    zk_int32 m_viewMode = 0;
    zk_float32 m_viewBlend = 0.0f;
    zk_int32 m_commits = 0;
};
