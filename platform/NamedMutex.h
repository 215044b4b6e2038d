#pragma once
#include <string>

namespace hl
{
/// A process-wide named mutex: <runtime>/mutex-NAME.lock held with flock for the life of the object.
class NamedMutex
{
public:
    enum class Result
    {
        Created,        ///< we hold it now
        AlreadyExisted, ///< another process holds it
        Failed          ///< the lock file could not be opened
    };

    explicit NamedMutex(const std::string& name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    Result result() const { return result_; }
    /// Lets go of the lock early (CloseHandle).
    void close();

private:
    int fd_ = -1;
    Result result_ = Result::Failed;
};
} // namespace hl
