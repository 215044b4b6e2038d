#pragma once
#include <string>
#include <vector>

/// A start that failed because the engine could not find a content file. Patchwarden's update before the start
/// fetches what the install's content list names and the disk lacks; a file still missing here could not be had,
/// and the user is told which file it is and what to do.
class CMissingStartContent
{
public:
    struct Setup
    {
        /// The install root, seen from the client's working folder (Binaries).
        std::string installRoot = "..";
    };

    explicit CMissingStartContent(Setup setup) : setup_(std::move(setup)) {}
    CMissingStartContent() : CMissingStartContent(Setup{}) {}

    /// The resource the engine could not find, as its error names it; empty for errors of other kinds.
    static std::string MissingResource(const std::string& engineError);
    /// The resource's file as the user finds it ("Content/model/dog_hsq.mesh"): the name of a resource folder's
    /// file in the content's file list, or the bare name when the list does not know it.
    std::string FileOf(const std::string& resource) const;

    /// The box's text for a missing file: which file, and what the user can do.
    static std::string MissingText(const std::string& file);
    /// The folders (relative to Content/, each ending in "/") that a resources.cfg makes resource locations.
    static std::vector<std::string> ResourceFolders(const std::string& resourcesCfg);

private:
    std::string InstallRoot() const;
    /// The list's names under the resource folders.
    std::vector<std::string> ListedNames() const;

    Setup setup_;
};
