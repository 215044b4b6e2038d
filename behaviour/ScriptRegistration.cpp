#include "behaviour/ScriptRegistration.h"

#include "behaviour/BehaviourTypeBindings.h"
#include "behaviour/CToy.h"
#include "behaviour/ScriptGlobals.h"

int RegisterPrettyDog(lua_State*)
{
    return kScriptNoInterpreter;
}

int RegisterPetRecords(lua_State*)
{
    return kScriptNoInterpreter;
}

int RegisterAllScriptBindings(lua_State* L, ScriptDesktop* desktop)
{
    using Step = int (*)(lua_State*);
    static const Step kSteps[] = {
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
        RegisterPetRecords,
        RegisterCToy,
    };
    int failed = RegisterScriptGlobals(L, desktop) == 0 ? 0 : 1;
    for (const Step step : kSteps)
        failed += step(L) == 0 ? 0 : 1;
    return failed;
}
