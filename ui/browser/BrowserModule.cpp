#include "ui/browser/BrowserModule.h"

#include "ui/browser/WebHostPane.h"

#include <QCoreApplication>
#include <QLibrary>

#include <GL/glx.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace
{
const char* const kNoBrowserLine = "CShapeMessageDlg::OnInitDialog:brower can not be got!";
CreateBrowserPaneFn factory = nullptr;
bool triedLoad = false;
QtMessageHandler otherMessages = nullptr;
std::mutex engineLogMutex;
std::function<void(const std::string&)> engineLog;

bool FromWebEngine(const char* category)
{
    return category && (std::strncmp(category, "qt.webengine", 12) == 0 || std::strcmp(category, "js") == 0);
}

void RouteMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (!FromWebEngine(context.category))
    {
        if (otherMessages)
            otherMessages(type, context, text);
        return;
    }
    const std::lock_guard<std::mutex> lock(engineLogMutex);
    if (engineLog)
        engineLog(std::string(context.category) + ": " + text.toStdString());
}

CreateBrowserPaneFn LoadFactory(const BrowserPaneConfig& config)
{
    if (triedLoad)
        return factory;
    triedLoad = true;
    // The engine's own sandbox cannot run as root; it reads its flags once, when it starts.
    if (::geteuid() == 0 && !std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"))
        ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox", 0);
    // The engine reports on itself at its start and warns as it goes; that is for the debug console.
    otherMessages = qInstallMessageHandler(RouteMessage);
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

bool InHost()
{
    // A module named explicitly is loaded into the client, as is the engine when the host is switched off.
    const char* module = std::getenv("TUMBLEKIN_BROWSER_MODULE");
    const char* host = std::getenv("TUMBLEKIN_WEB_HOST");
    return !(module && *module) && !(host && std::strcmp(host, "0") == 0);
}

std::unique_ptr<IBrowserPane> CreatePane(QWidget* parent, const BrowserPaneConfig& config)
{
    if (InHost())
        return WebHostPane::Create(parent, config);
    // The engine, as it starts, makes a GL context of its own current; the caller (often in the middle of the
    // pet's frame) goes on in the one it had.
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    const GLXContext context = glXGetCurrentContext();
    CreateBrowserPaneFn create = LoadFactory(config);
    std::unique_ptr<IBrowserPane> pane(create ? create(parent, &config) : nullptr);
    if (context && glXGetCurrentContext() != context)
        glXMakeCurrent(display, drawable, context);
    return pane;
}

void SetEngineLog(std::function<void(const std::string&)> sink)
{
    WebHostPane::SetEngineLog(sink);
    const std::lock_guard<std::mutex> lock(engineLogMutex);
    engineLog = std::move(sink);
}
} // namespace BrowserModule
