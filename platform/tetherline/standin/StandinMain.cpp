// pet-server-standin: the stand-in pet server as a program, for local runs of the client.
//   pet-server-standin --port N --accounts FILE --cert F --key F [--welcome FILE]
// --welcome sends FILE's Lua text as a guide task to each account when its first client registers.
// Faults on demand are read from standard input, one per line: "drop", "refuse CODE", "lose on|off",
// "malformed", "quit". Guide tasks: "task FILE [TITLE]" sends the Lua text of FILE as a guide task,
// "urlend" reports its page's action as done, "texts" prints the texts the clients sent (their task reports),
// "logins" prints how many login requests arrived.
// Server tips: "tip FILE [TITLE]" sends the HTML of FILE as a tip, shown for 10 seconds.
#include "platform/tetherline/standin/PetServerStandin.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

namespace
{
int Usage()
{
    std::cerr << "usage: pet-server-standin --port N --accounts FILE --cert F --key F [--welcome FILE]\n";
    return 2;
}

PetMessage ServerMessage(std::uint8_t type, const std::string& title, const std::string& body)
{
    PetMessage m;
    m.type = type;
    std::strncpy(m.title, title.c_str(), sizeof m.title - 1);
    std::strncpy(m.body, body.c_str(), sizeof m.body - 1);
    return m;
}

bool ReadFile(const std::string& file, std::string& text)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        std::cerr << "cannot read " << file << "\n";
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void SendTask(PetServerStandin& server, const std::string& file, std::istream& rest)
{
    std::string text;
    if (!ReadFile(file, text))
        return;
    std::string title;
    std::getline(rest >> std::ws, title);
    server.PushMessages({ServerMessage(PetMessage::kGuideTask, title.empty() ? file : title, text)});
}

constexpr std::int16_t kTipShownMs = 10000;

void SendTip(PetServerStandin& server, const std::string& file, std::istream& rest)
{
    std::string html;
    if (file.empty())
    {
        std::cerr << "usage: tip FILE [TITLE]\n";
        return;
    }
    if (!ReadFile(file, html))
        return;
    std::string title;
    std::getline(rest >> std::ws, title);
    PetMessage tip = ServerMessage(0, title, html);
    tip.displayTime = kTipShownMs;
    server.PushMessages({tip});
}

void RunCommands(PetServerStandin& server)
{
    std::string line;
    while (std::getline(std::cin, line))
    {
        std::istringstream words(line);
        std::string command, value;
        words >> command >> value;
        if (command == "quit")
            return;
        if (command == "drop")
            server.DropAll();
        else if (command == "refuse")
            server.SetLoginRefusal(std::atoi(value.c_str()));
        else if (command == "lose")
            server.SetLoseHeartbeats(value == "on");
        else if (command == "task")
            SendTask(server, value, words);
        else if (command == "tip")
            SendTip(server, value, words);
        else if (command == "urlend")
            server.PushMessages({ServerMessage(PetMessage::kGuideUrlEnded, "", "")});
        else if (command == "logins")
            std::cout << "login requests: " << server.Logins() << std::endl;
        else if (command == "texts")
            for (const std::string& text : server.Texts())
                std::cout << "text: " << text << std::endl;
        else if (command == "malformed")
            server.SendMalformed(PetServerStandin::Malformed::UnknownKind);
        else if (!command.empty())
            std::cerr << "unknown command: " << command << "\n";
    }
}
} // namespace

int main(int argc, char** argv)
{
    PetServerStandin::Options options;
    options.pushPetOnRegister = true;
    std::string accounts;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string key = argv[i];
        const char* value = argv[i + 1];
        if (key == "--port")
            options.port = static_cast<unsigned short>(std::atoi(value));
        else if (key == "--accounts")
            accounts = value;
        else if (key == "--cert")
            options.certFile = value;
        else if (key == "--key")
            options.keyFile = value;
        else if (key == "--welcome")
        {
            std::string text;
            if (!ReadFile(value, text))
                return 1;
            options.welcome = {ServerMessage(PetMessage::kGuideTask, "新手入门", text)};
        }
        else
            return Usage();
    }
    if (argc % 2 == 0 || accounts.empty() || options.certFile.empty() || options.keyFile.empty())
        return Usage();
    try
    {
        options.accounts = PetServerStandin::LoadAccounts(accounts);
        PetServerStandin server(options);
        server.Start();
        std::cout << "listening on 127.0.0.1:" << server.Port() << std::endl;
        RunCommands(server);
        server.Stop();
    }
    catch (const std::exception& e)
    {
        std::cerr << "pet-server-standin: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
