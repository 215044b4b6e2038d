#pragma once
#include "bus/BaseAction.h"

#include <deque>
#include <functional>
#include <map>
#include <string>

class CMessageSystem;

/// Handler of ids 32 to 37, the client's on-demand content loader. Requests for content files (id 33) are
/// answered at once when the files are there; otherwise Patchwarden is started with "-d" to fetch the
/// missing ones and the request waits for its report (34 arrived, 35 failed). Id 36 uploads a file through
/// Patchwarden's "-post" mode. A file that arrived while the client runs is made known to the 3D engine before
/// anyone is answered, so the requester finds it.
///
/// Every name that comes from a request or a report is a path below the content folder (the upload path
/// one below the install root): names that would leave it, or that Patchwarden would read as an option,
/// are refused.
class CFileAction : public BaseAction
{
public:
    /// Parses one script resource again; throws when the engine refuses it.
    using ScriptReload = std::function<void(const std::string& resource)>;

    static constexpr int kMaterialAttempts = 3;
    static constexpr unsigned kMaterialRetryMs = 1000;

    CFileAction();
    ~CFileAction() override;

    /// The program-wide handler (created on first use); its install root is the system's work directory.
    static CFileAction& Instance();

    /// The install root (Patchwarden's folder, holding Content/), without a trailing '/'.
    void SetInstallRoot(std::string root) { installRoot_ = std::move(root); }
    std::string ContentFolder() const;
    std::string PatchwardenPath() const;
    /// Material and particle scripts are parsed by the 3D engine unless a test replaces them.
    void SetMaterialReload(ScriptReload reload) { materialReload_ = std::move(reload); }
    void SetParticleReload(ScriptReload reload) { particleReload_ = std::move(reload); }
    /// Makes a content file (relative to the content folder) that is on the disk known to the 3D engine: the
    /// engine lists its resource folders once, at the start, so a file that arrived later is otherwise not found.
    void SetContentIndex(ScriptReload index) { contentIndex_ = std::move(index); }

    /// A relative name that stays below its folder and cannot be taken for a command-line option.
    static bool IsContentName(const std::string& name);

    void ProcessMessages(CMessageSystem* bus) override;

    void RequestDownload(const ParamList& params, CMessageSystem* bus);
    void OnDownloadDone(const ParamList& params, CMessageSystem* bus);
    void OnDownloadFailed(const ParamList& params);
    void RequestUpload(const ParamList& params);

    void AddPendingRequest(const std::string& file, const ActionMessage& message);
    bool TakePendingRequest(const std::string& file, ActionMessage& out);
    /// Number of requests waiting for the file.
    std::size_t PendingFor(const std::string& file) const;

    void ReloadMaterial(const std::string& name);

protected:
    void Act(int id, const ParamList& params) override;

private:
    void ReloadParticle(const std::string& name);
    void MakeKnown(const std::string& name);
    void StartPatchwarden(const std::vector<std::string>& args);
    void Log(const std::string& text);

    std::map<std::string, std::deque<ActionMessage>> pending_;
    std::string installRoot_;
    ScriptReload materialReload_;
    ScriptReload particleReload_;
    ScriptReload contentIndex_;
    CMessageSystem* bus_ = nullptr;
};
