/*
 * Runs every registration step into one interpreter and counts the steps that fail. The pet-record
 * step is installed at run time through a function pointer kept here.
 */
#include "behaviour/ScriptRegistration.h"

#include "behaviour/BehaviourTypeBindings.h"
#include "behaviour/CToy.h"
#include "behaviour/ScriptGlobals.h"

namespace
{
ScriptRegistrationStep g_petRecordStep = nullptr;
} // namespace

void SetPetRecordRegistration(ScriptRegistrationStep step)
{
    g_petRecordStep = step;
}

int RegisterInstalledPetRecords(lua_State* L)
{
    // A missing interpreter and a step not yet installed both give kScriptNoInterpreter, which
    // counts as one failure.
    return g_petRecordStep && L ? g_petRecordStep(L) : kScriptNoInterpreter;
}

int RegisterAllScriptBindings(lua_State* L, ScriptDesktop* desktop)
{
    static const ScriptRegistrationStep kSteps[] = {
        RegisterPrettyDog,
        RegisterStateOdds,
        RegisterStateTransitOdds,
        RegisterActionDogState,
        RegisterActionDogMove,
        RegisterActionDogMoveScreen,
        RegisterActionDogRotate,
        RegisterActionCameraMove,
        RegisterActionCameraRotate,
        RegisterSequenceEvent,
        RegisterSequenceList,
        RegisterInstalledPetRecords,
        RegisterCToy,
    };
    // Globals register first; each nonzero return adds one, so 0 means every step registered.
    int failed = RegisterScriptGlobals(L, desktop) == 0 ? 0 : 1;
    for (const ScriptRegistrationStep step : kSteps)
        failed += step(L) == 0 ? 0 : 1;
    return failed;
}
