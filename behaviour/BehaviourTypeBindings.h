#pragma once
struct lua_State;

// The behaviour types as scripts see them. Each returns 0, or kScriptNoInterpreter without an interpreter.
int RegisterStateOdds(lua_State* L);
int RegisterStateTransitOdds(lua_State* L);
int RegisterActionDogState(lua_State* L);
int RegisterActionDogMove(lua_State* L);
int RegisterActionDogMoveScreen(lua_State* L);
int RegisterActionDogRotate(lua_State* L);
int RegisterActionCameraMove(lua_State* L);
int RegisterActionCameraRotate(lua_State* L);
int RegisterSequenceEvent(lua_State* L);
int RegisterSequenceList(lua_State* L);
