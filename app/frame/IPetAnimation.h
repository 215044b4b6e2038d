#pragma once

/// The pet's animation as the frame loop advances it.
class IPetAnimation
{
public:
    virtual ~IPetAnimation() = default;
    virtual void AddTime(float dt) = 0;
};
