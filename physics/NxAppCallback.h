#pragma once
#include "physics/layer/PxContactReport.h"

/// The contact report of the pet's scene: raises a flag when an actor named "football" or "flydisk" takes
/// part in a reported contact; the physics frame listener consumes the flags.
class NxAppCallback : public PxContactReport
{
public:
    static constexpr const char* kBallActor = "football";
    static constexpr const char* kDiskActor = "flydisk";

    void onContactNotify(PxContactPair& pair, unsigned events) override;

    bool IsBallContact() const { return ballContact_; }
    void SetBallContact(bool value) { ballContact_ = value; }
    bool IsDiskContact() const { return diskContact_; }
    void SetDiskContact(bool value) { diskContact_ = value; }

private:
    bool ballContact_ = false;
    bool diskContact_ = false;
};
