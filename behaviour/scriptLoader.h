#pragma once
#include "behaviour/LuaTableReader.h"
#include "behaviour/ScriptBudget.h"

#include <luabind/object.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class CToy;
class ScriptDesktop;
struct StateTransitOdds;

/// Raised to the caller when the scripts cannot fill the transition odds.
class ScriptCallError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The client's Lua host: opens the interpreter, binds the client's classes, runs the content's
/// behaviour scripts, calls named script functions and reads script tables. Used from one thread.
class scriptLoader
{
public:
    scriptLoader();
    ~scriptLoader();
    scriptLoader(const scriptLoader&) = delete;
    scriptLoader& operator=(const scriptLoader&) = delete;

    /// The program-wide host (created on first use).
    static scriptLoader& Instance();

    /// The folder the scripts are listed and loaded from; "../Content/luascripts/" unless set before Init.
    void SetScriptFolder(const std::string& folder);
    /// Replaces the desktop the script globals and the exit request use; takes effect at the next Init.
    void SetDesktop(std::unique_ptr<ScriptDesktop> desktop);

    /// Opens a new interpreter (closing an open one), binds everything and lists the script folder.
    void Init();
    /// Closes the interpreter (every script value and bound reference dies with it) and runs Init.
    void Restart();
    /// Runs every listed script in list order; returns the number of listed scripts.
    int RunAllScripts();
    /// Loads and runs one script of the script folder. A name that leaves the folder is refused; load
    /// and run errors go to the console (message 28) and the next script carries on.
    bool RunScript(const std::string& fileName);
    /// Calls the script function LoadStateTransitOdds with the odds. On a script error: engine log, the
    /// "Luabind call_function failed" box, the exit request, then ScriptCallError to the caller.
    void LoadStateTransitOdds(StateTransitOdds& odds);

    /// Calls the global function with the dog (nil for a null dog). A script error is logged to the
    /// engine log and posted as message 29; false.
    template <class Dog> bool CallFunction(const std::string& name, Dog* dog)
    {
        return CallWithDog(name, [dog](lua_State* L) { PushPointer(L, dog); });
    }
    bool CallFunction(const std::string& name, std::nullptr_t)
    {
        return CallWithDog(name, [](lua_State* L) { PushPointer<int>(L, nullptr); });
    }
    /// Calls the global function with the dog and a text parameter; errors are reported as above.
    template <class Dog> void CallFunction(const std::string& name, const std::string& param, Dog* dog)
    {
        CallWithDogAndParam(name, param, [dog](lua_State* L) { PushPointer(L, dog); });
    }
    void CallFunction(const std::string& name, const std::string& param, std::nullptr_t)
    {
        CallWithDogAndParam(name, param, [](lua_State* L) { PushPointer<int>(L, nullptr); });
    }
    /// Calls a toy hook with the toy: 1 for true, 0 for false or any other result (a hook that returns
    /// nothing ran all the same), -1 for a script error or a missing function. Nothing is reported.
    int CallToyFunction(const std::string& name, CToy* toy);

    /// Asks the pet's main window to close (WM_USER+100) through the host's desktop.
    void PostExitRequest();

    /// The last function CallFunction called without an error.
    const std::string& GetLastFunction() const { return lastFunction_; }
    const std::vector<std::string>& GetScriptList() const { return scripts_; }
    lua_State* GetLuaState() const { return L_; }

    bool GetTable(const std::string& global, ScriptStrings& out) const;
    bool GetTable2D(const std::string& global, ScriptStrings2D& out) const;
    bool GetTable3D(const std::string& global, ScriptStrings3D& out) const;
    /// Reads the global by key/value pairs rather than by index.
    bool GetTable(const std::string& global, ScriptStrings3D& out) const;

    /// Runs a piece of Lua text; an error is printed with PrintScriptError. True when it ran.
    bool DoString(const std::string& text);

    /// The instruction budget of each call into the scripts (ScriptBudget); takes effect at once.
    void SetInstructionBudget(long instructions) { budget_.SetInstructions(instructions); }

private:
    using ArgumentPusher = std::function<void(lua_State*)>;

    template <class T> static void PushPointer(lua_State* L, T* pointer)
    {
        if (pointer == nullptr)
            lua_pushnil(L);
        else
            luabind::object(L, pointer).push(L);
    }

    bool CallWithDog(const std::string& name, const ArgumentPusher& pushDog);
    void CallWithDogAndParam(const std::string& name, const std::string& param, const ArgumentPusher& pushDog);
    /// Calls the global function under LuaErrorHandler. On success the results lie above `top`; on
    /// failure the stack is back at `top` and `error` holds the message.
    bool ProtectedCall(const std::string& name, const std::function<int(lua_State*)>& pushArguments, int results,
                       int& top, std::string& error);
    void ListScripts();
    void Close();

    lua_State* L_ = nullptr;
    std::vector<std::string> scripts_;
    std::string lastFunction_;
    std::string folder_ = "../Content/luascripts/";
    std::unique_ptr<ScriptDesktop> desktop_;
    ScriptBudget budget_;
};
