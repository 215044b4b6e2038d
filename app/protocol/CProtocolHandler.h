#pragma once
#include "platform/WinTypes.h"

#include <string>
#include <vector>

class CMessageSystem;
class IProtocolHost;

/// Carries out the commands of the "tumblekin://" URL protocol that web pages, the user's browser and the
/// content updater send to the pet window: script events for the pet and numbered actions, most of which
/// become messages on the bus. Runs on the render thread.
///
/// A command comes from outside the client, so: script names it carries reach only functions the content
/// scripts defined; file names must stay inside the content folder; pages to open must be http or https;
/// the installer updater gets the list index only when it is all digits, as its own argument.
class CProtocolHandler
{
public:
    /// The bus and the host outlive the handler. `contentFolder` is where the file names of download
    /// reports are taken from.
    CProtocolHandler(CMessageSystem& bus, IProtocolHost& host, std::string contentFolder);

    /// Logs the command and carries it out; anything it does not understand is ignored.
    void HandlDogProtocal(HWND window, const std::string& command);

    /// The values read for an action's keys; `complete` when every key was found in order.
    struct Values
    {
        std::vector<std::string> values;
        bool complete = false;
    };

private:
    struct Entry;
    static const Entry kActions[];

    void RunAction(int id, const std::string& params);
    void Log(const std::string& line, const char* colour);

    void HideMainMenu(const Values& v);
    void OpenMainMenuPage(const Values& v);
    void RaiseLogin(const Values& v);
    void SetCoat(const Values& v);
    void CallScript(const Values& v);
    void ReloadScripts(const Values& v);
    void PutItemOn(const Values& v);
    void TakeItemOff(const Values& v);
    void AttachMesh(const Values& v);
    void DetachMesh(const Values& v);
    void TimedItem(const Values& v);
    void TakeOffCategory(const Values& v);
    void PlaySound(const Values& v);
    void TrayBalloon(const Values& v);
    void TakeOffAll(const Values& v);
    void CareAction(const Values& v);
    void NamedEffect(const Values& v);
    void StopNamedEffect(const Values& v);
    void PetAction(const Values& v);
    void PauseGrowth(const Values& v);
    void WriteStatistics(const Values& v);
    void UploadStatistics(const Values& v);
    void StartToy(const Values& v);
    void TireToy(const Values& v);
    void Reconnect(const Values& v);
    void Login(const Values& v);
    void StartInstallerUpdater(const Values& v);
    void SlideOutTip(const Values& v);
    void Console(const Values& v);
    void DownloadFailed(const Values& v);
    void DownloadDone(const Values& v);

    /// Whether every blank-separated name of `files` lies inside the content folder.
    bool FilesInsideContent(const std::string& files);

    CMessageSystem& bus_;
    IProtocolHost& host_;
    std::string contentFolder_;
};
