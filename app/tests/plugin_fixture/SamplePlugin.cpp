// A plug-in library for the loader's tests. It writes what happens to it, one line per event prefixed with its
// name, to the journal file named by HL_PLUGIN_JOURNAL, so that the order across several libraries shows.
#include "app/plugins/PluginEntry.h"

#include <cstdio>
#include <cstdlib>

#ifndef SAMPLE_PLUGIN_NAME
#error "SAMPLE_PLUGIN_NAME names the library in the journal"
#endif

namespace
{
void Journal(const char* event, float dt = -1.f)
{
    const char* path = std::getenv("HL_PLUGIN_JOURNAL");
    if (!path)
        return;
    if (FILE* file = std::fopen(path, "a"))
    {
        if (dt >= 0.f)
            std::fprintf(file, "%s %s %.2f\n", SAMPLE_PLUGIN_NAME, event, dt);
        else
            std::fprintf(file, "%s %s\n", SAMPLE_PLUGIN_NAME, event);
        std::fclose(file);
    }
}

// Activates itself, as a plug-in must to get frame calls, and posts one log line on its first shown frame.
class SamplePlugin : public CPluginUI
{
public:
    explicit SamplePlugin(CMessageProxy* proxy) : CPluginUI(7), proxy_(proxy) { Activate(); }
    ~SamplePlugin() override { Journal("delete"); }

    void PreUpdate(float dt) override { Journal("pre", dt); }
    void Update(float dt) override
    {
        Journal("update", dt);
        if (posted_)
            return;
        // Every kind of format code: text, signed, double, unsigned and one the bus does not know.
        posted_ = proxy_->Post(this, 28, "%s%d%f%x%q%s", SAMPLE_PLUGIN_NAME, -7, 0.25, 4294967295u, "green");
    }
    void PostUpdate(float dt) override { Journal("post", dt); }
    void OnActivate() override { Journal("activate"); }

private:
    CMessageProxy* proxy_;
    bool posted_ = false;
};

__attribute__((destructor)) void OnUnload()
{
    Journal("unload");
}
} // namespace

HL_PLUGIN_EXPORT CPluginUI* Create(CMessageProxy* proxy)
{
    Journal("create");
    return new SamplePlugin(proxy);
}
