#pragma once
#include <functional>

class CActionCacheMap;
class CAnimationBlenderWithEffects;
class CDogActionState;
class CTransitPath;
class GraphAction;
class scriptLoader;
struct lua_State;

/// What the pet's state machine works with besides the scene. A null member means the program-wide
/// object; the graph then is the program-wide one when the script host is too, otherwise one the pet
/// builds from its own host after the scripts ran.
struct DogLinks
{
    CAnimationBlenderWithEffects* blender = nullptr;
    scriptLoader* scripts = nullptr;
    GraphAction* graph = nullptr;
    CTransitPath* path = nullptr;
    CActionCacheMap* cache = nullptr;
    CDogActionState* activity = nullptr;
    /// Stops a care effect of the care-effect widget by kind (0 drinking, 1 eating) when that widget
    /// exists; unset means there is none.
    std::function<void(int kind)> stopCareEffect;
    /// Pushes the network client's cached pet record onto the Lua stack, for `tick_random_end`; unset
    /// pushes nil (no network client).
    std::function<void(lua_State*)> pushPetRecord;
};
