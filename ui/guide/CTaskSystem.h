#pragma once
#include "ui/guide/TaskFunc.h"
#include "ui/guide/TaskScriptState.h"

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

/// Runs the steps of a guide task: reads the task's Lua text into a list of steps and calls the front step
/// once per frame, by name, from a registry of callable steps. The Lua text only defines the global table
/// "task" (one string per step, in call form "Name(arg, 'arg')"); no client function is reachable from it.
///
/// Used on the user-interface thread only; the user guide queues work from other threads to it.
class CTaskSystem
{
public:
    /// Shows a warning to the user: caption and text.
    using WarningSink = std::function<void(const std::string& caption, const std::string& text)>;

    CTaskSystem();
    ~CTaskSystem();

    void SetWarningSink(WarningSink sink) { warn_ = std::move(sink); }

    template <class T>
    bool RegisterMemberFunction(const std::string& name, typename MemberGFunc<T>::Method method, T* object)
    {
        return AddFunction(name, std::make_unique<MemberGFunc<T>>(method, object));
    }
    /// False, dropping the step, when the name is already registered.
    bool AddFunction(const std::string& name, std::unique_ptr<GFuncBase> step);

    /// Runs the text in a fresh sandboxed state and appends the steps of its table "task", also when the text
    /// failed after defining it. False, with nothing added and the "Lua Script is wrong!" warning, when there
    /// is no such table or it has more steps than a task may have.
    bool LoadTaskScript(const std::string& luaText);
    /// Calls the front step; removes it when it is done.
    void Update();
    void ClearTasks();
    void Clear();

    const std::list<Func>& GetTaskList() const { return taskList_; }
    /// The error of the last LoadTaskScript (also of one whose table was kept), for the log; empty when none.
    const std::string& GetLastError() const { return lastError_; }

    // Parsing of one entry of the table, exposed for the tests.
    static Func ParseStep(const std::string& entry);
    static std::vector<Param> ParseParams(const std::string& rest);
    /// 0: drop the piece; 1 quoted, 2 bare. Cleans the piece in place.
    static int ClassifyParam(std::string& piece);

private:
    void Warn(const std::string& caption, const std::string& text);

    std::list<Func> taskList_;
    std::map<std::string, int> functionIndex_;
    std::vector<std::unique_ptr<GFuncBase>> functions_;
    TaskScriptState script_;
    WarningSink warn_;
    std::string lastError_;
};
