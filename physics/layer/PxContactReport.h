#pragma once

class PxActor;

/// Pair notification flags (PxScene::setActorPairFlags) and the events a report receives.
enum PxContactPairFlag : unsigned
{
    NX_NOTIFY_ON_START_TOUCH = 1u << 1,
};

/// The two actors of a reported pair and their contact count after the step.
struct PxContactPair
{
    PxActor* actors[2] = {nullptr, nullptr};
    unsigned contactCount = 0;
};

/// Hears, right after a step, of the pairs whose notification flags ask for it.
class PxContactReport
{
public:
    virtual ~PxContactReport() = default;
    virtual void onContactNotify(PxContactPair& pair, unsigned events) = 0;
};
