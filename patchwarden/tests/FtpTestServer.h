#pragma once
// A pyftpdlib server on 127.0.0.1 for one test, started and stopped by it.
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

class FtpTestServer
{
public:
    /// Serves root, to anonymous users or only to the given account; rate limits transfers to that many bytes a
    /// second when not 0.
    explicit FtpTestServer(const std::string& root, int rate = 0, const std::string& user = "",
                           const std::string& password = "")
    {
        std::vector<std::string> args{"/usr/bin/python3", HL_FTP_SERVER_SCRIPT, root, "--limit", "120"};
        if (rate)
            args.insert(args.end(), {"--rate", std::to_string(rate)});
        if (!user.empty())
            args.insert(args.end(), {"--user", user, "--password", password});
        Start(args);
    }
    /// A server whose SIZE answers size for every file, whatever it holds.
    struct LyingSize
    {
        long size;
    };
    FtpTestServer(const std::string& root, LyingSize lie)
    {
        Start({"/usr/bin/python3", HL_FTP_SERVER_SCRIPT, root, "--limit", "120", "--size", std::to_string(lie.size)});
    }
#ifdef HL_TRICKLE_FTP_SERVER_SCRIPT
    /// A server that takes any login and trickles every transfer at one byte a second after its "150".
    struct Trickling
    {
    };
    FtpTestServer(Trickling, const std::string& root)
    {
        Start({"/usr/bin/python3", HL_TRICKLE_FTP_SERVER_SCRIPT, root, "120"});
    }
#endif
    ~FtpTestServer()
    {
        Kill();
    }
    FtpTestServer(const FtpTestServer&) = delete;
    FtpTestServer& operator=(const FtpTestServer&) = delete;

    int Port() const
    {
        return port_;
    }
    /// Ends the server at once, as a crash would.
    void Kill()
    {
        if (pid_ > 0)
        {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            ::close(stdin_);
        }
        pid_ = -1;
    }

private:
    void Start(std::vector<std::string> args)
    {
        int out[2];
        int in[2];
        if (::pipe(out) != 0 || ::pipe(in) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0)
        {
            ::dup2(out[1], 1);
            ::dup2(in[0], 0);
            ::close(out[0]);
            ::close(in[1]);
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(in[0]);
        stdin_ = in[1];
        std::FILE* reader = ::fdopen(out[0], "r");
        if (reader && std::fscanf(reader, "%d", &port_) != 1)
            port_ = 0;
        if (reader)
            std::fclose(reader);
    }

    pid_t pid_ = -1;
    int stdin_ = -1;
    int port_ = 0;
};
