/*
 * Hosts one Lua interpreter for the program. Init opens it, adds the compatibility layer, luabind,
 * the pcall error handler, the instruction budget and the bindings, then lists the .lua files of
 * the script folder. RunScript and RunAllScripts execute those files. The named-function helpers
 * all go through ProtectedCall, which pushes LuaErrorHandler beneath the called function so a
 * failure leaves the handler's message. The call paths put the stack back at its height before the
 * call. Failures go to the engine log, the console bus message or a warning message, depending on
 * the caller.
 */
#include "behaviour/scriptLoader.h"

#include "behaviour/CToy.h"
#include "behaviour/LuaCompat.h"
#include "behaviour/LuaErrorHandler.h"
#include "behaviour/ScriptBudget.h"
#include "behaviour/ScriptDesktop.h"
#include "behaviour/ScriptPath.h"
#include "behaviour/ScriptRegistration.h"
#include "behaviour/StateTransitOdds.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"

#include <OgreLogManager.h>
#include <loki/Singleton.h>
#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <algorithm>
#include <filesystem>

namespace
{
const char* const kCallFailedCaption = "Luabind call_function failed";
// What a luabind error says of itself; the odds loader's message keeps it after the script's text.
const char* const kLuabindErrorDescription = "lua runtime error";

void LogToEngine(const std::string& line)
{
    // getSingletonPtr is null while no Ogre LogManager exists, so lines written before one is
    // created are dropped.
    if (Ogre::LogManager* log = Ogre::LogManager::getSingletonPtr())
        log->logMessage(line, Ogre::LML_NORMAL);
}

void LogToConsole(const std::string& line)
{
    CMessageSystem::Instance().Post(Msg::ConsoleLine, "%s%s", line.c_str(), "light red");
}

std::string TopMessage(lua_State* L)
{
    const char* text = lua_tostring(L, -1);
    // lua_tostring gives null for an error value that is neither string nor number, such as a
    // table, and that becomes an empty message.
    return text != nullptr ? text : std::string();
}
} // namespace

scriptLoader::scriptLoader() = default;

scriptLoader::~scriptLoader()
{
    // Closing here frees the interpreter together with every value and bound reference the scripts
    // still hold.
    Close();
}

scriptLoader& scriptLoader::Instance()
{
    return Loki::SingletonHolder<scriptLoader>::Instance();
}

void scriptLoader::SetScriptFolder(const std::string& folder)
{
    folder_ = folder;
}

void scriptLoader::SetDesktop(std::unique_ptr<ScriptDesktop> desktop)
{
    desktop_ = std::move(desktop);
}

void scriptLoader::Close()
{
    if (L_ != nullptr)
        lua_close(L_);
    L_ = nullptr;
}

void scriptLoader::Init()
{
    // Closing first makes Init a full restart: globals and bound objects of the previous
    // interpreter do not survive into the new one.
    Close();
    // A desktop given through SetDesktop is kept; only a missing one is replaced by the default
    // window desktop.
    if (!desktop_)
        desktop_ = std::make_unique<PetWindowScriptDesktop>();
    L_ = luaL_newstate();
    luaL_openlibs(L_); // the base library first, then the others

    // The bindings are registered after luabind::open, and the folder is listed last, once the
    // interpreter is fully set up.
    OpenLua51Compatibility(L_);
    luabind::open(L_);
    luabind::set_pcall_callback(&LuaErrorHandler);
    budget_.Install(L_);
    RegisterAllScriptBindings(L_, desktop_.get());
    ListScripts();
}

void scriptLoader::ListScripts()
{
    scripts_.clear();
    // The slash makes folder_ + file name a path, so "scripts" becomes "scripts/"; an empty folder
    // stays empty and names resolve from the working directory.
    if (!folder_.empty() && folder_.back() != '/')
        folder_ += '/';
    std::error_code error;
    // The error_code overload turns a missing or unreadable folder into a log line and an empty
    // list instead of an exception.
    std::filesystem::directory_iterator entries(folder_, error);
    if (error)
    {
        LogToEngine("scriptLoader: cannot list the script folder " + folder_ + ": " + error.message());
        return;
    }
    for (const auto& entry : entries)
    {
        // When the entry's type cannot be read, is_directory reports false, and the entry is still
        // judged by its name.
        if (entry.is_directory(error))
            continue;
        const std::string name = entry.path().filename().string();
        const auto dot = name.rfind('.');
        // Only a last extension of exactly lua counts: a.lua is listed, while a.lua.bak and a.LUA
        // are not.
        if (dot != std::string::npos && name.compare(dot + 1, std::string::npos, "lua") == 0)
            scripts_.push_back(name);
    }
    // Byte-wise sorting fixes the run order, which the directory iterator does not guarantee.
    std::sort(scripts_.begin(), scripts_.end());
}

void scriptLoader::Restart()
{
    Init();
}

int scriptLoader::RunAllScripts()
{
    for (const std::string& name : scripts_)
        RunScript(name);
    // The count covers every listed script, including those that failed and were skipped.
    return static_cast<int>(scripts_.size());
}

bool scriptLoader::RunScript(const std::string& fileName)
{
    if (L_ == nullptr)
        return false;
    // The name is checked before any path is built from it, so nothing outside folder_ is opened.
    if (!IsScriptNameInsideFolder(fileName))
    {
        LogToConsole("script refused, it is not inside the script folder: " + fileName);
        return false;
    }
    // The saved height lets the stack be restored after a failed load, a failed run or a
    // successful one.
    const int top = lua_gettop(L_);
    const std::string path = folder_ + fileName;
    // The budget scope lives until the function returns, so it covers both loading and running the
    // file.
    const ScriptBudget::Scope scope(L_, fileName);
    // The interpreter's message names the file and the line; the script is skipped and the next one runs.
    const bool ran = luaL_loadfile(L_, path.c_str()) == LUA_OK && lua_pcall(L_, 0, LUA_MULTRET, 0) == LUA_OK;
    if (!ran)
    {
        // Either failure leaves its message on the stack top, so one read serves the loader's
        // error and the runtime error.
        const std::string line = "script skipped: " + TopMessage(L_);
        LogToEngine(line);
        LogToConsole(line);
    }
    // This drops whatever the chunk returned (LUA_MULTRET) as well as any error message.
    lua_settop(L_, top);
    return ran;
}

bool scriptLoader::ProtectedCall(const std::string& name, const std::function<int(lua_State*)>& pushArguments,
                                 int results, int& top, std::string& error)
{
    if (L_ == nullptr)
    {
        error = "no script interpreter";
        return false;
    }
    // top is handed back so the caller can drop the results once it has read them.
    top = lua_gettop(L_);
    // The handler sits at index top + 1, under the function, which is the message-handler index
    // given to lua_pcall below.
    lua_pushcfunction(L_, LuaErrorHandler);
    lua_getglobal(L_, name.c_str());
    int arguments = 0;
    try
    {
        // The pusher returns how many values it pushed above the function; lua_pcall takes exactly
        // that many as arguments.
        arguments = pushArguments(L_);
    }
    catch (const std::exception& e)
    {
        // An argument luabind cannot convert (an unregistered class) never reaches the script.
        lua_settop(L_, top);
        error = e.what();
        return false;
    }
    const ScriptBudget::Scope scope(L_, name);
    // With the handler in place, a failure leaves a single message at the top, which is read
    // before the stack is reset.
    if (lua_pcall(L_, arguments, results, top + 1) != LUA_OK)
    {
        error = TopMessage(L_);
        lua_settop(L_, top);
        // A call stopped for running too long is worth a line the user sees, whatever the caller reports.
        if (ScriptBudget::IsStopped(error))
        {
            LogToEngine(name + ": " + error);
            LogToConsole(name + ": " + error);
        }
        return false;
    }
    // On success the handler is removed so only the results remain above top; for example,
    // CallToyFunction's one result ends up at top + 1.
    lua_remove(L_, top + 1);
    return true;
}

bool scriptLoader::CallWithDog(const std::string& name, const ArgumentPusher& pushDog)
{
    int top = 0;
    std::string error;
    const auto push = [&pushDog](lua_State* L)
    {
        pushDog(L);
        // Returning 1 tells ProtectedCall that the dog is the function's only argument.
        return 1;
    };
    if (!ProtectedCall(name, push, 0, top, error))
    {
        const std::string line = name + " scriptLoader::CallFunction luabind call_function failed: " + error;
        LogToEngine(line);
        CMessageSystem::Instance().Post(Msg::Warning, "%s%s", kCallFailedCaption, line.c_str());
        return false;
    }
    // This is the caller's half of the contract with ProtectedCall: the stack goes back to where
    // it was before the call.
    lua_settop(L_, top);
    // lastFunction_ changes only after a call that raised no error.
    lastFunction_ = name;
    return true;
}

void scriptLoader::CallWithDogAndParam(const std::string& name, const std::string& param, const ArgumentPusher& pushDog)
{
    int top = 0;
    std::string error;
    const auto push = [&pushDog, &param](lua_State* L)
    {
        pushDog(L);
        // Pushing with an explicit size keeps a parameter that contains zero bytes whole.
        lua_pushlstring(L, param.data(), param.size());
        return 2;
    };
    if (!ProtectedCall(name, push, 0, top, error))
    {
        const std::string line = name + "scriptLoader::CallFunction luabind call_function failed:" + error;
        LogToEngine(line);
        CMessageSystem::Instance().Post(Msg::Warning, "%s%s", kCallFailedCaption, line.c_str());
        return;
    }
    lua_settop(L_, top);
    lastFunction_ = name;
}

int scriptLoader::CallToyFunction(const std::string& name, CToy* toy)
{
    int top = 0;
    std::string error;
    const auto push = [toy](lua_State* L)
    {
        PushPointer(L, toy);
        return 1;
    };
    if (!ProtectedCall(name, push, 1, top, error))
        return -1;
    // Only a true result says yes; nil or a number is a hook that ran without saying so.
    const int answer = lua_isboolean(L_, -1) && lua_toboolean(L_, -1) ? 1 : 0;
    lua_settop(L_, top);
    return answer;
}

void scriptLoader::LoadStateTransitOdds(StateTransitOdds& odds)
{
    int top = 0;
    std::string error;
    // The scripts fill a fresh table: a reload must not keep the odds of states it no longer names, and a
    // failing reload keeps the old odds whole.
    StateTransitOdds fresh;
    const auto push = [&fresh](lua_State* L)
    {
        PushPointer(L, &fresh);
        return 1;
    };
    if (ProtectedCall("LoadStateTransitOdds", push, 0, top, error))
    {
        lua_settop(L_, top);
        // The caller's table is replaced only after the whole script call succeeded; on the
        // failure path below it keeps its old contents.
        odds = std::move(fresh);
        return;
    }
    // The message joins the fixed prefix, the script's error text and the luabind description, in
    // that order.
    const std::string text = " scriptLoader.h luabind call_function failed:" + error + kLuabindErrorDescription;
    LogToEngine(text);
    hl::Services::current().messageBox->show(text, kCallFailedCaption, hl::MB_OK);
    // Unlike PostExitRequest, this path creates no default desktop, so without one no exit is
    // requested.
    if (desktop_)
        desktop_->PostExitRequest();
    throw ScriptCallError(text);
}

void scriptLoader::PostExitRequest()
{
    // Creating the default desktop on demand lets an exit be requested even before Init.
    if (!desktop_)
        desktop_ = std::make_unique<PetWindowScriptDesktop>();
    desktop_->PostExitRequest();
}

bool scriptLoader::GetTable(const std::string& global, ScriptStrings& out) const
{
    return LuaTableReader(L_).ReadList(global, out);
}

bool scriptLoader::GetTable2D(const std::string& global, ScriptStrings2D& out) const
{
    return LuaTableReader(L_).ReadList2D(global, out);
}

bool scriptLoader::GetTable3D(const std::string& global, ScriptStrings3D& out) const
{
    return LuaTableReader(L_).ReadList3D(global, out);
}

bool scriptLoader::GetTable(const std::string& global, ScriptStrings3D& out) const
{
    return LuaTableReader(L_).ReadPairs(global, out);
}

bool scriptLoader::DoString(const std::string& text)
{
    // Without Init there is no interpreter, and nothing runs.
    if (L_ == nullptr)
        return false;
    try
    {
        ::DoString(L_, text);
        return true;
    }
    catch (const std::string& e)
    {
        // Only a thrown std::string is reported here and turned into false; other exceptions pass
        // to the caller.
        PrintScriptError("ERROR: \"" + e + "\"", ".\\Src\\ScriptLoader", 267);
    }
    return false;
}
