// The bytes are a guide task as the pet server sends it: a Lua text meant to leave a table "task" of step
// texts. Any text runs in its bounded sandbox, and its steps, or the text read as one step, parse into
// names and arguments of the two known kinds.
#include "ui/guide/CTaskSystem.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
void CheckStep(const Func& step)
{
    for (const Param& p : step.params)
        if (p.kind != Param::kQuoted && p.kind != Param::kBare)
            std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CTaskSystem* tasks = []
    {
        auto* t = new CTaskSystem;
        t->SetWarningSink([](const std::string&, const std::string&) {});
        return t;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckStep(CTaskSystem::ParseStep(text));
    if (tasks->LoadTaskScript(text))
        for (const Func& step : tasks->GetTaskList())
            CheckStep(step);
    tasks->ClearTasks();
    return 0;
}
