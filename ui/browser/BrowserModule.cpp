#include "ui/browser/BrowserModule.h"

#include <QCoreApplication>
#include <QLibrary>

#include <GL/glx.h>

#include <cstdlib>
#include <unistd.h>

namespace
{
const char* const kNoBrowserLine = "CShapeMessageDlg::OnInitDialog:brower can not be got!";
CreateBrowserPaneFn factory = nullptr;
bool triedLoad = false;

CreateBrowserPaneFn LoadFactory(const BrowserPaneConfig& config)
{
    if (triedLoad)
        return factory;
    triedLoad = true;
    // The engine's own sandbox cannot run as root; it reads its flags once, when it starts.
    if (::geteuid() == 0 && !std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"))
        ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox", 0);
    QLibrary library(BrowserModule::ModulePath());
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    factory = reinterpret_cast<CreateBrowserPaneFn>(library.resolve(kCreateBrowserPaneSymbol));
    if (!factory && config.log)
    {
        // The windows' own line for a missing browser, then the loader's reason.
        config.log(kNoBrowserLine, "red");
        config.log("the browser module cannot be loaded: " + library.errorString().toStdString(), "red");
    }
    return factory;
}
} // namespace

GlContextKeeper::GlContextKeeper()
    : display_(glXGetCurrentDisplay()), drawable_(glXGetCurrentDrawable()), context_(glXGetCurrentContext())
{
}

GlContextKeeper::~GlContextKeeper()
{
    if (context_ && glXGetCurrentContext() != static_cast<GLXContext>(context_))
        glXMakeCurrent(static_cast<Display*>(display_), drawable_, static_cast<GLXContext>(context_));
}

namespace BrowserModule
{
QString ModulePath()
{
    if (const char* path = std::getenv("TUMBLEKIN_BROWSER_MODULE"); path && *path)
        return QString::fromLocal8Bit(path);
    return QCoreApplication::applicationDirPath() + QStringLiteral("/libhl_browser_pane.so");
}

bool Loaded()
{
    return factory != nullptr;
}

std::unique_ptr<IBrowserPane> CreatePane(QWidget* parent, const BrowserPaneConfig& config)
{
    CreateBrowserPaneFn create = LoadFactory(config);
    return std::unique_ptr<IBrowserPane>(create ? create(parent, &config) : nullptr);
}
} // namespace BrowserModule
