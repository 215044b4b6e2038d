/*
 * Turns a task's Lua text into a queue of steps and drives them one per frame. LoadTaskScript runs
 * the text in a fresh script state, reads the strings of its step table and parses each with
 * ParseStep, ParseParams and ClassifyParam into a name and arguments. Update resolves the front
 * step's name against the registry filled by AddFunction, calls the step, and pops it once it
 * reports done. Clear empties both the registry and the queue, so steps must be registered again
 * before a later task can run.
 */
#include "ui/guide/CTaskSystem.h"

CTaskSystem::CTaskSystem() = default;

CTaskSystem::~CTaskSystem()
{
    Clear();
}

// A null step or a repeated name is refused, so the first registration of a name stays. The index
// stored for a name is the step's position in functions_, which Update later caches in each Func.
bool CTaskSystem::AddFunction(const std::string& name, std::unique_ptr<GFuncBase> step)
{
    if (!step || functionIndex_.count(name) != 0)
        return false;
    functionIndex_[name] = static_cast<int>(functions_.size());
    functions_.push_back(std::move(step));
    return true;
}

bool CTaskSystem::LoadTaskScript(const std::string& luaText)
{
    lastError_.clear();
    // Each task gets a fresh state, so nothing one task's text leaves behind reaches the next.
    if (!script_.Open())
    {
        lastError_ = "cannot create a Lua state";
        Warn("WARNING", "Lua Script is wrong!");
        return false;
    }
    std::string runError;
    const bool ran = script_.RunString(luaText, runError);
    std::vector<std::string> texts;
    std::string readError;
    // A text that fails after it defined its table keeps that table; the error is still told in the log.
    if (script_.ReadStepTexts(texts, readError))
    {
        // Once the table has been read, a run error is kept only for the log. The steps are
        // appended behind whatever is still queued.
        lastError_ = runError;
        for (const std::string& text : texts)
            taskList_.push_back(ParseStep(text));
        return true;
    }
    // On failure the run error is reported when the text itself failed; a read error is reported
    // only when the text ran cleanly.
    lastError_ = ran ? readError : runError;
    Warn("WARNING", "Lua Script is wrong!");
    return false;
}

Func CTaskSystem::ParseStep(const std::string& entry)
{
    Func step;
    const size_t open = entry.find('(');
    if (open == std::string::npos)
    {
        // No argument list: the whole entry names the step.
        step.name = entry;
        return step;
    }
    step.name = entry.substr(0, open);
    step.params = ParseParams(entry.substr(open));
    return step;
}

std::vector<Param> CTaskSystem::ParseParams(const std::string& rest)
{
    std::vector<Param> params;
    // Position 0 holds the '(' that ParseStep left at the front, so scanning starts after it. For
    // example, "(a, 'b')" gives the pieces "a" and " 'b'": each is cut at the next comma or, for
    // the last one, at ')'.
    size_t start = 1;
    for (;;)
    {
        size_t end = rest.find(',', start);
        if (end == std::string::npos)
            end = rest.find(')', start);
        if (end == std::string::npos)
            break;
        std::string piece = rest.substr(start, end - start);
        const int kind = ClassifyParam(piece);
        // Pieces made only of blanks, such as the empty one in "()", are dropped, so a step
        // written without arguments gets an empty vector.
        if (kind != 0)
        {
            Param param;
            param.text = piece;
            param.kind = kind;
            params.push_back(param);
        }
        start = end + 1;
    }
    return params;
}

int CTaskSystem::ClassifyParam(std::string& piece)
{
    // Only spaces are trimmed here, not other blank characters.
    const size_t first = piece.find_first_not_of(' ');
    if (first == std::string::npos)
        return 0;
    const size_t last = piece.find_last_not_of(' ');
    piece = piece.substr(first, last - first + 1);
    if (piece[0] == '\'' || piece[0] == '"')
    {
        // The first and last characters are dropped as the quotes, so 'hi' becomes hi. A piece
        // made of one quote character alone gives an empty text.
        piece = piece.size() >= 2 ? piece.substr(1, piece.size() - 2) : std::string();
        return Param::kQuoted;
    }
    return Param::kBare;
}

void CTaskSystem::Update()
{
    if (taskList_.empty())
        return;
    Func& front = taskList_.front();
    // The name is looked up once and its index is cached in the Func. An unknown name drops the
    // step with a warning, so the next frame moves on to the following step.
    if (front.index == -1)
    {
        const auto found = functionIndex_.find(front.name);
        if (found == functionIndex_.end())
        {
            const std::string name = front.name;
            taskList_.pop_front();
            Warn("宝贝提示", "不能找到:" + name + " !");
            return;
        }
        front.index = found->second;
    }
    if (front.index < 0 || front.index >= static_cast<int>(functions_.size()))
        return;
    // The step may clear the list itself (the guide's Finish step stops the guide).
    const bool done = functions_[front.index]->Call(front.params);
    // The emptiness check covers a step that emptied the list itself, which leaves nothing to pop.
    if (done && !taskList_.empty())
        taskList_.pop_front();
}

void CTaskSystem::ClearTasks()
{
    taskList_.clear();
}

void CTaskSystem::Clear()
{
    // This removes the registered steps as well as the queued ones. The guide calls it in its
    // constructor before it registers its steps, and again in its destructor.
    functionIndex_.clear();
    functions_.clear();
    ClearTasks();
}

void CTaskSystem::Warn(const std::string& caption, const std::string& text)
{
    if (warn_)
        warn_(caption, text);
}
