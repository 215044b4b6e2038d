/*
 * Gives the toy base its neutral behaviour and exposes it to Lua through luabind. The pet-moving
 * operations do nothing or return fixed answers: a turn is over at once, there is no turn
 * direction and no drag. The direction update, the position accessors and the logging methods work
 * on the fields that scripts read and write. Report and Trace post formatted lines to the message
 * system, so toy scripts can log through it.
 */
#include "behaviour/CToy.h"

#include "behaviour/ScriptRegistration.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"

#include <luabind/luabind.hpp>

void CToy::PlayAnimation(const std::string&, float, bool) {}

void CToy::MoveForward(float) {}

// Returning true ends every turn at once, so a script that turns until done stops after one step.
bool CToy::Turning(float)
{
    return true;
}

// Forwards to Turning, so a derived toy that overrides only Turning changes both.
bool CToy::TurningKeepTuringSpeed(float dt)
{
    return Turning(dt);
}

void CToy::CalculateTurningAngle(const Ogre::Vector3&) {}

int CToy::GetTurnDir() const
{
    return 0;
}

float CToy::GetDirToyDotResult() const
{
    return 0.0f;
}

void CToy::SetToyScale(const Ogre::Vector3&) {}

void CToy::UpdateDir()
{
    UpdateDir(GetToyPosition());
}

// Direction is flattened to the pet's height, but Distance is not: with the pet at (0,0,0) and the
// point at (3,4,0), Direction is (3,0,0) with length 3 and Distance has length 5.
void CToy::UpdateDir(const Ogre::Vector3& point)
{
    const Ogre::Vector3 pet = GetDogPosition();
    Direction = Ogre::Vector3(point.x, pet.y, point.z) - pet;
    Distance = point - pet;
}

void CToy::Get() {}

void CToy::Release() {}

void CToy::ResetOnceTurningTime() {}

int CToy::GetMouseMoveFlag() const
{
    return 0;
}

std::string CToy::GetAnimationName() const
{
    return std::string();
}

// The base has no pet, so UpdateDir measures from the origin unless a derived toy overrides this.
Ogre::Vector3 CToy::GetDogPosition() const
{
    return Ogre::Vector3::ZERO;
}

Ogre::Vector3 CToy::GetToyPosition() const
{
    return ToyPos;
}

void CToy::SetToyPos(const Ogre::Vector3& position)
{
    ToyPos = position;
}

void CToy::Report(float value) const
{
    // The fixed word Report goes first in the format, followed directly by the value.
    CMessageSystem::Instance().Post(Msg::Warning, "%s%f", "Report", value);
}

void CToy::Report(const std::string& text) const
{
    CMessageSystem::Instance().Post(Msg::Warning, "%s%s", "Report", text.c_str());
}

void CToy::Trace(float value, const std::string& colour) const
{
    // The colour name goes as the second argument, after the value.
    CMessageSystem::Instance().Post(Msg::ConsoleLine, "%f%s", value, colour.c_str());
}

void CToy::Trace(const std::string& text, const std::string& colour) const
{
    CMessageSystem::Instance().Post(Msg::ConsoleLine, "%s%s", text.c_str(), colour.c_str());
}

void CToy::Trace(bool flag, const std::string& colour) const
{
    // A flag is sent as the word true or false, so the console line is text.
    CMessageSystem::Instance().Post(Msg::ConsoleLine, "%s%s", flag ? "true" : "false", colour.c_str());
}

// Without an interpreter nothing is registered. Otherwise every member is bound under its C++
// name, so scripts must use the names exactly as spelled here. The fields are bound read-write, so
// scripts can tune the toy directly.
int RegisterCToy(lua_State* L)
{
    if (L == nullptr)
        return kScriptNoInterpreter;
    using T = CToy;
    // Report, Trace and UpdateDir are bound once per overload, with casts selecting each member
    // pointer; luabind chooses among them by the script's argument types.
    luabind::module(
        L)[luabind::class_<T>("CToy")
               .def("PlayAnimation", &T::PlayAnimation)
               .def_readwrite("PickUpTime", &T::PickUpTime)
               .def_readwrite("Energy", &T::Energy)
               .def_readwrite("Familarity", &T::Familarity)
               .def_readwrite("Distance", &T::Distance)
               .def_readwrite("Direction", &T::Direction)
               .def_readwrite("DeltaTime", &T::DeltaTime)
               .def_readwrite("PickUpRange", &T::PickUpRange)
               .def_readwrite("PlayRange", &T::PlayRange)
               .def_readwrite("LostRange", &T::LostRange)
               .def_readwrite("HitRange", &T::HitRange)
               .def_readwrite("TargetPos", &T::TargetPos)
               .def_readwrite("PickGapTime", &T::PickGapTime)
               .def_readwrite("NormalSpeed", &T::NormalSpeed)
               .def_readwrite("FarSpeed", &T::FarSpeed)
               .def_readwrite("NearRange", &T::NearRange)
               .def_readwrite("StrengthY", &T::StrengthY)
               .def_readwrite("StrengthX", &T::StrengthX)
               .def_readwrite("TurningTotalTime", &T::TurningTotalTime)
               .def_readwrite("TurnSpeed", &T::TurnSpeed)
               .def_readwrite("StartPos", &T::StartPos)
               .def_readwrite("ToyPos", &T::ToyPos)
               .def("Report", static_cast<void (T::*)(float) const>(&T::Report))
               .def("Report", static_cast<void (T::*)(const std::string&) const>(&T::Report))
               .def("Trace", static_cast<void (T::*)(float, const std::string&) const>(&T::Trace))
               .def("Trace", static_cast<void (T::*)(const std::string&, const std::string&) const>(&T::Trace))
               .def("Trace", static_cast<void (T::*)(bool, const std::string&) const>(&T::Trace))
               .def("GetDistanceLength", &T::GetDistanceLength)
               .def("GetProjectionDistanceLength", &T::GetProjectionDistanceLength)
               .def("MoveForward", &T::MoveForward)
               .def("GetAnimationName", &T::GetAnimationName)
               .def("UpdateDir", static_cast<void (T::*)()>(&T::UpdateDir))
               .def("UpdateDir", static_cast<void (T::*)(const Ogre::Vector3&)>(&T::UpdateDir))
               .def("GetDogPosition", &T::GetDogPosition)
               .def("GetToyPosition", &T::GetToyPosition)
               .def("CalculateTurningAngle", &T::CalculateTurningAngle)
               .def("TurningKeepTuringSpeed", &T::TurningKeepTuringSpeed)
               .def("Turning", &T::Turning)
               .def("GetTurnDir", &T::GetTurnDir)
               .def("GetDirToyDotResult", &T::GetDirToyDotResult)
               .def("Release", &T::Release)
               .def("Get", &T::Get)
               .def("ResetOnceTurningTime", &T::ResetOnceTurningTime)
               .def("GetMouseMoveFlag", &T::GetMouseMoveFlag)
               .def("SetToyScale", &T::SetToyScale)
               .def("SetToyPos", &T::SetToyPos)
               .def("GetToyPos", &T::GetToyPos)];
    return 0;
}
