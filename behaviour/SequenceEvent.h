#pragma once
#include "behaviour/ActionCameraMove.h"
#include "behaviour/ActionCameraRotate.h"
#include "behaviour/ActionDogMove.h"
#include "behaviour/ActionDogMoveScreen.h"
#include "behaviour/ActionDogRotate.h"
#include "behaviour/ActionDogState.h"

#include <vector>

/// A container of action records that scripts may build for their own use; the sequence player
/// reads plain script tables, not these.
struct SequenceEvent
{
    SequenceEvent() = default;
    explicit SequenceEvent(const ActionDogState& state) : mActionDogState(state) {}

    /// A state record replaces mActionDogState; every other record is appended to its own list.
    void PushAction(const ActionDogState& action) { mActionDogState = action; }
    void PushAction(const ActionDogMove& action) { DogMoves.push_back(action); }
    void PushAction(const ActionDogMoveScreen& action) { DogMoveScreens.push_back(action); }
    void PushAction(const ActionDogRotate& action) { DogRotates.push_back(action); }
    void PushAction(const ActionCameraMove& action) { CameraMoves.push_back(action); }
    void PushAction(const ActionCameraRotate& action) { CameraRotates.push_back(action); }

    ActionDogState mActionDogState;
    std::vector<ActionDogMove> DogMoves;
    std::vector<ActionDogMoveScreen> DogMoveScreens;
    std::vector<ActionDogRotate> DogRotates;
    std::vector<ActionCameraMove> CameraMoves;
    std::vector<ActionCameraRotate> CameraRotates;
};
