/*
 * Shows one sub-camera through its own world matrix and lens. Messages and requests arrive between
 * updates; each Update then works out the winning request from the list, lets the chosen
 * sub-camera move and copies its result. No current index is stored, so adding or removing a
 * request takes effect the next time GetCurrentIndex is asked. Initialize has to run first, since
 * it supplies the lens that stays in use while a sub-camera has none.
 */
#include "Title/Source/Game/Camera/IngameCameraOperatorStandIn.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"

// The sub-cameras start with no character and row id -1; a message of kind 3 brings the character
// later.
bool IngameCameraOperator::Initialize() {
    action.Setup(nullptr, -1);
    defaultCamera.Setup(nullptr, -1);
    demo.Setup(nullptr, -1);
    zk_uint32 width = 0;
    zk_uint32 height = 0;
    GetDrawScreenSize(&width, &height);
    m_fieldOfView = ViewParam::s_defaultFieldOfView;
    // A height of 0 would divide by zero, so 16:9 is taken instead.
    m_aspect = height != 0 ? static_cast<zk_float32>(width) / static_cast<zk_float32>(height) : 16.0f / 9.0f;
    m_near = ViewParam::s_defaultNear;
    m_far = ViewParam::s_defaultFar;
    UpdateProjection();
    return true;
}

// Only a winning cut-scene request changes the picture. For a subjective or fall-dead request
// GetCurrentIndex reports that index, yet the view still comes from the action camera.
PerspectiveCameraOperator& IngameCameraOperator::Current() {
    return GetCurrentIndex() == kDemoIndex ? static_cast<PerspectiveCameraOperator&>(demo) : action;
}

const PerspectiveCameraOperator& IngameCameraOperator::Current() const {
    return GetCurrentIndex() == kDemoIndex ? static_cast<const PerspectiveCameraOperator&>(demo) : action;
}

void IngameCameraOperator::Update(zk_float32 frameTime) {
    PerspectiveCameraOperator& current = Current();
    // The sub-camera moves first, so the matrix copied below belongs to this frame. The one not
    // shown is not updated.
    current.Update(frameTime);
    m_world = current.m_world;
    // A sub-camera without its row has no lens of its own; the default one stays.
    if (current.m_fieldOfView > 0.0f && current.m_aspect > 0.0f && current.m_far > current.m_near) {
        for (zk_int32 i = 0; i < kProjectionValueCount; ++i) GetProjectionValues()[i] = current.GetProjectionValues()[i];
    }
    UpdateProjection();
}

Vector4 IngameCameraOperator::GetTargetPoint() const { return Current().GetTargetPoint(); }

void IngameCameraOperator::HandleMessage(const CameraMessage& message) {
    // Only the latest messages are kept: some senders send one every frame.
    if (messages.size() >= kRecordedMessages) messages.erase(messages.begin());
    messages.push_back(message);
    switch (message.kind) {
        case 1:
            // The cut-scene camera is not turned: it shows only the frames it is given.
            action.SetAngles(message.values[0], message.values[1]);
            defaultCamera.SetAngles(message.values[0], message.values[1]);
            break;
        case 3:
            target = message.character;
            action.SetTarget(message.character);
            defaultCamera.SetTarget(message.character);
            demo.SetTarget(message.character);
            break;
        case 5:
            followParamId = message.id;
            break;
        case 6: {
            DemoCameraFrame frame;
            frame.eye = message.vectors[0];
            frame.angles = message.vectors[1];
            frame.focusDistance = message.values[0];
            frame.fieldOfView = message.values[1];
            frame.viewScale = message.values[2];
            demo.SetFrame(frame);
            break;
        }
        default:
            break;
    }
}

zk_int32 IngameCameraOperator::AddRequest(const CameraRequest& request) {
    // The id in the caller's request is ignored and replaced in this copy.
    CameraRequest held = request;
    held.id = m_nextRequestId++;
    requests.push_back(held);
    return held.id;
}

bool IngameCameraOperator::RemoveRequest(zk_int32 id) {
    if (requests.empty()) return false;
    for (auto it = requests.begin(); it != requests.end(); ++it) {
        if (it->id == id) {
            // Erasing invalidates the iterator, so the loop has to stop here; ids are unique, so
            // nothing is missed.
            requests.erase(it);
            break;
        }
    }
    return true;
}

// The id counter keeps running, so an id from before the reset cannot match a later request.
void IngameCameraOperator::Reset() {
    requests.clear();
    ++resets;
}

zk_int32 IngameCameraOperator::GetCurrentIndex() const {
    // Fall-dead over cut-scene over grappler over subjective over menu over event; among requests
    // of one kind the newest.
    zk_int32 best = 0;
    // Each case gives way to the stronger kinds already found, so list order does not matter.
    // Kinds 2, 6, 4 in turn make best 2, then 6, then 4.
    for (const CameraRequest& request : requests) {
        switch (request.kind) {
            case 5:
                best = 5;
                break;
            case 4:
                if (best != 5) best = 4;
                break;
            case 6:
                if (best != 5 && best != 4) best = 6;
                break;
            case 2:
                if (best != 5 && best != 4 && best != 6) best = 2;
                break;
            case 7:
                if (best != 5 && best != 4 && best != 6 && best != 2) best = 7;
                break;
            case 8:
                if (best != 5 && best != 4 && best != 6 && best != 2 && best != 7) best = 8;
                break;
            default:
                break;
        }
    }
    switch (best) {
        case 2:
            return kSubjectiveIndex;
        case 4:
            return kDemoIndex;
        case 5:
            return kFallDeadIndex;
        // Kinds 6, 7 and 8 also end here: a grappler request held beside a subjective one yields
        // the action index.
        default:
            return kActionIndex;
    }
}
