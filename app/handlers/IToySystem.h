#pragma once
#include <string>
#include <vector>

/// The toy registry as the toy handler uses it. Until the toys exist every operation does nothing and no
/// toy lists any files.
class IToySystem
{
public:
    virtual ~IToySystem() = default;
    /// Starts the toy registered under the type word, unless the pet is busy or a toy runs.
    virtual void StartToy(const std::string& type, const std::string& name, int familiarity, int energy)
    {
        (void)type;
        (void)name;
        (void)familiarity;
        (void)energy;
    }
    virtual void StopToy() {}
    /// The running toy enters its ending stage and stops within 8 seconds.
    virtual void TireToy() {}
    /// The content files (relative to the content folder) the toy of that name needs; empty when unknown.
    virtual void GetToyFiles(std::vector<std::string>& out, const std::string& name)
    {
        (void)name;
        out.clear();
    }
};
