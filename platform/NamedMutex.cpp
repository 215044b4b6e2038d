#include "platform/NamedMutex.h"

#include "platform/PlatformError.h"
#include "platform/RuntimeDir.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace hl
{
NamedMutex::NamedMutex(const std::string& name)
{
    std::string path;
    try
    {
        path = RuntimeFilePath("mutex-", name, ".lock");
    }
    catch (const PlatformError&)
    {
        return;
    }
    // O_CLOEXEC: a program we start must not inherit the lock and keep it after we end.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0)
        return;
    int rc;
    while ((rc = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR)
    {
    }
    if (rc == 0)
    {
        result_ = Result::Created;
        return;
    }
    result_ = errno == EWOULDBLOCK ? Result::AlreadyExisted : Result::Failed;
    ::close(fd_);
    fd_ = -1;
}

NamedMutex::~NamedMutex()
{
    close();
}

void NamedMutex::close()
{
    // The lock file stays: removing it would let a late opener lock a file nobody else sees.
    if (fd_ >= 0)
    {
        ::close(fd_);
        fd_ = -1;
    }
}
} // namespace hl
