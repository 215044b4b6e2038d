#pragma once
#include <functional>
#include <string>
#include <vector>

/// A start that failed because the engine could not find a content file (deleted by the user: the update fetches
/// only files present on both sides). The file is asked for through Patchwarden's on-demand download, as the
/// client asks for any content it lacks, and once it has arrived the client starts again; when it cannot be had,
/// the user is told which file is missing and what to do.
class CMissingStartContent
{
public:
    struct Setup
    {
        /// The install root, seen from the client's working folder (Binaries).
        std::string installRoot = "..";
        /// Runs Patchwarden in the install root with these arguments and waits for its end (bounded).
        std::function<void(const std::string& installRoot, const std::vector<std::string>& args)> runPatchwarden =
            RunPatchwarden;
    };

    explicit CMissingStartContent(Setup setup) : setup_(std::move(setup)) {}
    CMissingStartContent() : CMissingStartContent(Setup{}) {}

    /// The resource the engine could not find, as its error names it; empty for errors of other kinds.
    static std::string MissingResource(const std::string& engineError);
    /// The content names (relative to Content/) to ask for when resource is missing: the resource's own file in a
    /// resource folder, as the content's file list names it, and the other files of that folder that the list
    /// names and that cannot be opened (a deleted folder comes back in one download). Empty when the list does
    /// not name the resource's file.
    std::vector<std::string> NamesToAsk(const std::string& resource) const;
    /// Asks Patchwarden for the names and waits for it; true when the resource's file opens afterwards.
    bool Fetch(const std::string& resource, const std::vector<std::string>& names);
    /// The resource's file as the user finds it ("Content/model/dog_hsq.mesh"), or the bare name when the list
    /// does not know it.
    std::string FileOf(const std::string& resource) const;

    /// The box's text for a missing file: which file, and what the user can do.
    static std::string MissingText(const std::string& file);
    /// The folders (relative to Content/, each ending in "/") that a resources.cfg makes resource locations.
    static std::vector<std::string> ResourceFolders(const std::string& resourcesCfg);

    /// Patchwarden's on-demand download may wait for its server for a while; after this it is ended.
    static constexpr int kDownloadBoundSeconds = 120;
    static void RunPatchwarden(const std::string& installRoot, const std::vector<std::string>& args);

private:
    std::string ContentFolder() const;
    /// The list's names under the resource folders.
    std::vector<std::string> ListedNames() const;

    Setup setup_;
};
