#include "platform/tetherline/standin/PetServerStandin.h"

#include "platform/tetherline/PetUser.h"
#include "platform/tetherline/RecordCodec.h"

#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/write.hpp>

#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>

namespace asio = boost::asio;
namespace ssl = boost::asio::ssl;
using asio::ip::tcp;

namespace
{
WireFrame MakeFrame(FrameType type, WireWriter& w)
{
    WireFrame f;
    f.type = type;
    // Moves the writer's payload into the frame instead of copying it.
    f.payload = std::move(w.Payload());
    return f;
}

template <std::size_t N> void CopyText(char (&out)[N], const std::string& text)
{
    // Copies at most N-1 bytes and always terminates the buffer. With N = 4, "abcdef" becomes
    // "abc".
    std::strncpy(out, text.c_str(), N - 1);
    out[N - 1] = '\0';
}
} // namespace

/// One client connection; lives on the server's I/O thread.
class PetServerStandin::Link : public std::enable_shared_from_this<Link>
{
public:
    Link(PetServerStandin& server, tcp::socket socket) : server_(server), stream_(std::move(socket), server.tls_) {}

    void Start()
    {
        // Every handler captures self, so a Link lives until its last pending operation has
        // finished, even after Forget removes it from links_.
        auto self = shared_from_this();
        stream_.async_handshake(ssl::stream_base::server,
                                [self](const boost::system::error_code& ec)
                                {
                                    // A failed handshake removes the link without counting it in
                                    // drops_.
                                    if (ec)
                                        return self->server_.Forget(self, false);
                                    self->ReadHeader();
                                });
    }

    void Send(std::vector<std::uint8_t> bytes)
    {
        if (closed_)
            return;
        outbox_.push_back(std::move(bytes));
        // A queue of one means no write is pending. A longer queue is drained by the WriteNext
        // chain that is already running.
        if (outbox_.size() == 1)
            WriteNext();
    }
    void Send(const WireFrame& frame) { Send(frame.Encode()); }

    /// Writes the bytes, then drops the link.
    void SendThenDrop(std::vector<std::uint8_t> bytes)
    {
        dropAfterWrite_ = true;
        Send(std::move(bytes));
    }

    void Drop(bool counted)
    {
        if (closed_)
            return;
        // Setting closed_ first makes any later Drop, Send or read restart do nothing.
        closed_ = true;
        boost::system::error_code ignored;
        stream_.lowest_layer().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.lowest_layer().close(ignored);
        server_.Forget(shared_from_this(), counted);
    }

    // These are atomic because callers outside the I/O thread read them, for example Registered.
    std::atomic<bool> registered{false};
    std::atomic<std::int64_t> userId{0};

private:
    void ReadHeader()
    {
        auto self = shared_from_this();
        asio::async_read(stream_, asio::buffer(header_),
                         [self](const boost::system::error_code& ec, std::size_t)
                         {
                             if (ec)
                                 return self->Drop(false);
                             try
                             {
                                 self->ReadBody(WireFrame::ParseLength(self->header_));
                             }
                             catch (const WireError&)
                             {
                                 self->Drop(false);
                             }
                         });
    }

    void ReadBody(std::uint32_t length)
    {
        body_.resize(length);
        auto self = shared_from_this();
        asio::async_read(stream_, asio::buffer(body_),
                         [self](const boost::system::error_code& ec, std::size_t)
                         {
                             // A read error or an unknown kind closes the link without answering.
                             if (ec || !WireFrame::IsKnown(self->body_[0]))
                                 return self->Drop(false);
                             WireFrame frame;
                             frame.type = static_cast<FrameType>(self->body_[0]);
                             frame.payload.assign(self->body_.begin() + 1, self->body_.end());
                             try
                             {
                                 self->server_.Handle(self, frame);
                             }
                             catch (const WireError&)
                             {
                                 return self->Drop(false);
                             }
                             // Handle may have dropped this link, for example on a one-shot login
                             // drop, so reading stops in that case.
                             if (!self->closed_)
                                 self->ReadHeader();
                         });
    }

    void WriteNext()
    {
        auto self = shared_from_this();
        asio::async_write(stream_, asio::buffer(outbox_.front()),
                          [self](const boost::system::error_code& ec, std::size_t)
                          {
                              if (ec)
                                  return self->Drop(false);
                              self->outbox_.pop_front();
                              // When the queue empties after SendThenDrop, the drop is counted in
                              // drops_.
                              if (self->dropAfterWrite_ && self->outbox_.empty())
                                  return self->Drop(true);
                              if (!self->outbox_.empty())
                                  self->WriteNext();
                          });
    }

    PetServerStandin& server_;
    ssl::stream<tcp::socket> stream_;
    std::uint8_t header_[WireFrame::kHeaderSize] = {};
    std::vector<std::uint8_t> body_;
    std::deque<std::vector<std::uint8_t>> outbox_;
    bool closed_ = false;
    bool dropAfterWrite_ = false;
};

std::vector<StandinAccount> PetServerStandin::LoadAccounts(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read the accounts file " + path);
    std::vector<StandinAccount> accounts;
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        // Blank lines and lines that start with '#' are skipped, but they still count for the line
        // numbers in error messages.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        StandinAccount a;
        std::string locked;
        // Each line holds name, a 32-character digest, a positive userId and petName. A fifth word
        // "locked" marks the account as locked, and any other fifth word is ignored.
        if (!(fields >> a.name >> a.digest >> a.userId >> a.petName) || a.digest.size() != 32 || a.userId <= 0)
            throw std::runtime_error(path + ":" + std::to_string(number) + ": expected \"name digest userId petName\"");
        a.locked = (fields >> locked) && locked == "locked";
        accounts.push_back(a);
    }
    return accounts;
}

PetServerStandin::PetServerStandin(Options options) : options_(std::move(options)), tls_(ssl::context::tls_server) {}

PetServerStandin::~PetServerStandin()
{
    Stop();
}

void PetServerStandin::Start()
{
    tls_.use_certificate_chain_file(options_.certFile);
    tls_.use_private_key_file(options_.keyFile, ssl::context::pem);
    // Binds only the loopback address. port_ records the port actually bound, which the system
    // picks when options_.port is 0.
    acceptor_ = std::make_unique<tcp::acceptor>(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), options_.port));
    port_ = acceptor_->local_endpoint().port();
    // The first accept is queued before the thread starts, so io_.run() has work and does not
    // return at once.
    Accept();
    thread_ = std::thread([this] { io_.run(); });
}

void PetServerStandin::Stop()
{
    if (!thread_.joinable())
        return;
    asio::post(io_,
               [this]
               {
                   boost::system::error_code ignored;
                   acceptor_->close(ignored);
                   std::set<std::shared_ptr<Link>> links;
                   {
                       std::lock_guard<std::mutex> lock(mutex_);
                       // Works on a copy, because Drop calls Forget, which erases from links_
                       // under the same mutex.
                       links = links_;
                   }
                   for (const auto& link : links)
                       link->Drop(false);
               });
    // Closing the acceptor and every link leaves the I/O thread without work, so it ends by itself.
    thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    // Drops that never ran, such as for links still in their handshake, leave entries behind, so
    // the set is cleared here.
    links_.clear();
}

void PetServerStandin::Accept()
{
    acceptor_->async_accept(
        [this](const boost::system::error_code& ec, tcp::socket socket)
        {
            // An error, such as the acceptor being closed by Stop, ends the accept loop.
            if (ec)
                return;
            auto link = std::make_shared<Link>(*this, std::move(socket));
            {
                std::lock_guard<std::mutex> lock(mutex_);
                links_.insert(link);
            }
            link->Start();
            Accept();
        });
}

void PetServerStandin::Forget(const std::shared_ptr<Link>& link, bool counted)
{
    if (counted)
        ++drops_;
    std::lock_guard<std::mutex> lock(mutex_);
    links_.erase(link);
}

const StandinAccount* PetServerStandin::Find(const std::string& name) const
{
    // With duplicate names, the first account in the file wins.
    for (const StandinAccount& a : options_.accounts)
        if (a.name == name)
            return &a;
    return nullptr;
}

PetDog PetServerStandin::DogOf(const StandinAccount& account)
{
    PetDog dog;
    // The pet id is derived from the user id. For example, user 7 owns pet 70.
    dog.id = account.userId * 10;
    dog.userId = account.userId;
    CopyText(dog.name, account.petName);
    // The status card's first line: the pet's owner.
    CopyText(dog.firstLine, account.name);
    CopyText(dog.statusText, "000000000000000");
    return dog;
}

void PetServerStandin::HandleLogin(const std::shared_ptr<Link>& link, WireReader& r)
{
    const std::uint32_t request = r.U32();
    // A name longer than 31 bytes or a digest longer than 160 throws WireError, and ReadBody then
    // drops the link.
    const std::string name = r.Text(31);
    const std::string digest = r.Text(160);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The digest is recorded even when the login is then dropped or never answered.
        lastDigest_ = digest;
    }
    // A one-shot drop that clears itself, so only the next login is cut off.
    if (dropOnLogin_.exchange(false))
        return link->Drop(true);
    ++logins_;
    // The login is counted but gets no reply, so the client's Request times out.
    if (silentLogins_)
        return;
    PetUser user;
    // A nonzero refusal_ replaces the account check. Otherwise the result is -1 for an unknown
    // name, -2 for a wrong digest, -3 for a locked account and 1 for success.
    int result = refusal_;
    const StandinAccount* account = Find(name);
    if (result == 0)
        result = account == nullptr ? -1 : account->digest != digest ? -2 : account->locked ? -3 : 1;
    if (result > 0)
    {
        user.id = account->userId;
        CopyText(user.name, name);
        CopyText(user.passwordDigest, digest);
        // The account may be in use on another link: that one hears that it logged in elsewhere.
        ForRegistered(
            [&](Link& other)
            {
                if (other.userId == user.id && &other != link.get())
                {
                    other.Send(WireFrame{FrameType::PushElsewhere, {}});
                    // The other link stops receiving pushes. Its userId is kept.
                    other.registered = false;
                }
            });
        link->userId = user.id;
    }
    WireWriter w;
    w.U32(request).I32(result);
    // The user record is written even on failure, as a default PetUser.
    RecordCodec::Write(w, user);
    link->Send(MakeFrame(FrameType::LoginResult, w));
}

void PetServerStandin::Handle(const std::shared_ptr<Link>& link, const WireFrame& frame)
{
    WireReader r(frame.payload);
    switch (frame.type)
    {
    case FrameType::Login:
    case FrameType::ReLogin:
        // Login and ReLogin get the same handling and the same LoginResult answer.
        return HandleLogin(link, r);
    case FrameType::CheckLogin:
    {
        const std::uint32_t request = r.U32();
        ++checks_;
        if (dropOnHeartbeat_.exchange(false))
            return link->Drop(true);
        if (loseHeartbeats_)
            return;
        WireWriter w;
        // Alive (1) only when the link has a logged-in user.
        w.U32(request).I32(link->userId > 0 ? 1 : 0);
        return link->Send(MakeFrame(FrameType::CheckResult, w));
    }
    case FrameType::Logout:
        // Logout takes effect only when the id matches the link's own user.
        if (r.I64() == link->userId)
            link->userId = 0;
        return;
    case FrameType::SendText:
    {
        std::lock_guard<std::mutex> lock(mutex_);
        texts_.push_back(r.Text());
        return;
    }
    case FrameType::FetchPets:
    {
        const std::uint32_t request = r.U32();
        const std::int64_t userId = r.I64();
        std::vector<PetDog> dogs;
        // Returns the pets only when the requested id is this link's user. Any other id gets an
        // empty list with result 0.
        for (const StandinAccount& a : options_.accounts)
            if (a.userId == userId && userId == link->userId)
                dogs.push_back(DogOf(a));
        WireWriter w;
        w.U32(request).I32(0);
        RecordCodec::WriteDogs(w, dogs);
        return link->Send(MakeFrame(FrameType::Pets, w));
    }
    case FrameType::SendAction:
    {
        const std::uint32_t request = r.U32();
        const std::int64_t dog = r.I64();
        const int code = r.I32();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The action is recorded whether or not the link is logged in. The reply reports 1
            // only for a logged-in link.
            actions_.emplace_back(dog, code);
        }
        WireWriter w;
        w.U32(request).I32(link->userId > 0 ? 1 : 0);
        return link->Send(MakeFrame(FrameType::ActionResult, w));
    }
    case FrameType::Register:
    {
        // Registration needs a logged-in link and its own user id. Any other id leaves the link
        // unregistered.
        link->registered = r.I64() == link->userId && link->userId > 0;
        if (!link->registered)
            return;
        if (options_.pushPetOnRegister)
        {
            std::vector<PetDog> dogs;
            for (const StandinAccount& a : options_.accounts)
                if (a.userId == link->userId)
                    dogs.push_back(DogOf(a));
            WireWriter w;
            RecordCodec::WriteDogs(w, dogs);
            link->Send(MakeFrame(FrameType::PushPets, w));
        }
        if (options_.welcome.empty())
            return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The welcome messages go once per user id across all links. A second registration of
            // the same user gets no welcome.
            if (!welcomed_.insert(link->userId).second)
                return;
        }
        WireWriter w;
        RecordCodec::WriteMessages(w, options_.welcome);
        return link->Send(MakeFrame(FrameType::PushMessages, w));
    }
    default:
        // The kinds that reach here are answer and push kinds, which only the server sends. The
        // WireError makes ReadBody drop the link.
        throw WireError("a client sent a server's frame");
    }
}

void PetServerStandin::ForRegistered(const std::function<void(Link&)>& action)
{
    std::set<std::shared_ptr<Link>> links;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The action runs without mutex_ held, because sending can drop a link and Forget then
        // locks mutex_.
        links = links_;
    }
    for (const auto& link : links)
        if (link->registered)
            action(*link);
}

void PetServerStandin::DropAll()
{
    asio::post(io_,
               [this]
               {
                   std::set<std::shared_ptr<Link>> links;
                   {
                       std::lock_guard<std::mutex> lock(mutex_);
                       links = links_;
                   }
                   for (const auto& link : links)
                       link->Drop(true);
               });
}

void PetServerStandin::SendMalformed(Malformed kind)
{
    std::vector<std::uint8_t> bytes;
    switch (kind)
    {
    case Malformed::Oversized:
        // The length prefix is far above kMaxLength, so the client's ParseLength rejects the
        // header.
        bytes = {0xFF, 0xFF, 0xFF, 0x7F, static_cast<std::uint8_t>(FrameType::PushPets)};
        break;
    case Malformed::UnknownKind:
        // Kind 77 lies outside the IsKnown ranges.
        bytes = WireFrame{static_cast<FrameType>(77), {1, 2, 3}}.Encode();
        break;
    case Malformed::CutRecords:
    {
        WireWriter w;
        // The frame announces three records but carries the bytes of only one.
        w.U32(3).Bytes(std::vector<std::uint8_t>(sizeof(PetDog), 0x41).data(), sizeof(PetDog));
        bytes = MakeFrame(FrameType::PushPets, w).Encode();
        break;
    }
    }
    asio::post(io_, [this, bytes] { ForRegistered([&](Link& l) { l.Send(bytes); }); });
}

void PetServerStandin::PushDogs(const std::vector<PetDog>& dogs)
{
    WireWriter w;
    RecordCodec::WriteDogs(w, dogs);
    asio::post(io_, [this, f = MakeFrame(FrameType::PushPets, w)] { ForRegistered([&](Link& l) { l.Send(f); }); });
}

void PetServerStandin::PushDogsCut(const std::vector<PetDog>& dogs)
{
    WireWriter w;
    RecordCodec::WriteDogs(w, dogs);
    auto bytes = MakeFrame(FrameType::PushPets, w).Encode();
    // Half of the encoded frame is sent, so the header announces more bytes than arrive. For
    // example, a 200-byte frame sends 100. Each link is then dropped after the write, so the
    // client's body read ends with an error.
    bytes.resize(bytes.size() / 2);
    asio::post(io_, [this, bytes] { ForRegistered([&](Link& l) { l.SendThenDrop(bytes); }); });
}

void PetServerStandin::PushMessages(const std::vector<PetMessage>& messages)
{
    WireWriter w;
    RecordCodec::WriteMessages(w, messages);
    asio::post(io_, [this, f = MakeFrame(FrameType::PushMessages, w)] { ForRegistered([&](Link& l) { l.Send(f); }); });
}

void PetServerStandin::PushCommand(const std::string& name, const std::string& text)
{
    WireWriter w;
    w.Text(name).Text(text);
    asio::post(io_, [this, f = MakeFrame(FrameType::PushCommand, w)] { ForRegistered([&](Link& l) { l.Send(f); }); });
}

void PetServerStandin::PushElsewhere()
{
    // Unlike the push in HandleLogin, this leaves every link registered.
    asio::post(io_, [this] { ForRegistered([](Link& l) { l.Send(WireFrame{FrameType::PushElsewhere, {}}); }); });
}

int PetServerStandin::Registered() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const auto& link : links_)
        n += link->registered ? 1 : 0;
    return n;
}

std::vector<std::string> PetServerStandin::Texts() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_;
}

std::vector<std::pair<std::int64_t, int>> PetServerStandin::Actions() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return actions_;
}

std::string PetServerStandin::LastDigest() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return lastDigest_;
}
