/*
 * Implements the network client: one TetherlineSession owns the link, and the four channel objects
 * share it. Login, FetchPets and SendAction send a frame numbered by NextRequestId and wait for
 * the answer with Request. Re-login and heartbeat answers are only recorded by Dispatch on the
 * frame-handler thread, under mutex_, and reach the caller's records when the caller runs
 * ApplyAnswers. Pushes are handed to the registered receiver while that mutex is held.
 */
#include "platform/tetherline/TetherlineClient.h"

#include "platform/tetherline/RecordCodec.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Lies outside the answer codes Login documents (0, -1, -2, -3), so callers see it as no answer.
constexpr int kNoAnswer = -100;

WireFrame MakeFrame(FrameType type, WireWriter& w)
{
    WireFrame f;
    f.type = type;
    f.payload = std::move(w.Payload());
    return f;
}

/// Reads an answer after its request number; a malformed answer counts as none.
template <class Read> int ReadAnswer(const WireFrame& answer, Read read)
{
    // Skips the request number at the front of the answer. Any WireError from the lambda,
    // including one from ReadDogs, is reported as kNoAnswer.
    try
    {
        WireReader r(answer.payload);
        r.U32();
        return read(r);
    }
    catch (const WireError&)
    {
        return kNoAnswer;
    }
}

class SessionChannel : public ISessionChannel
{
public:
    explicit SessionChannel(std::shared_ptr<TetherlineSession> s) : s_(std::move(s)) {}
    int Login(PetUser* user, const std::string& name, const std::string& digest) override
    {
        return s_->Login(user, name, digest);
    }
    void ReLogin(PetUser* user, const std::string& name, const std::string& digest) override
    {
        s_->ReLogin(user, name, digest);
    }
    int CheckLogin(int* loginFlag, std::string name) override { return s_->CheckLogin(loginFlag, name); }
    int Reserved(int, int) override { return 0; }
    void Logout(std::int64_t userId) override
    {
        WireWriter w;
        w.I64(userId);
        s_->Link().Send(MakeFrame(FrameType::Logout, w));
    }
    void ApplyAnswers() override { s_->ApplyAnswers(); }
    std::optional<int> TakeReLoginRefusal() override { return s_->TakeReLoginRefusal(); }
    // The destructor is private, so Release is the only way to end a channel; the session lives on
    // while the client or another channel holds it.
    void Release() override { delete this; }

private:
    ~SessionChannel() = default;
    std::shared_ptr<TetherlineSession> s_;
};

class MessageChannel : public IMessageChannel
{
public:
    explicit MessageChannel(std::shared_ptr<TetherlineSession> s) : s_(std::move(s)) {}
    int Reserved(int, int) override { return 0; }
    void SendText(const std::string& text) override
    {
        WireWriter w;
        // Text longer than kMaxText bytes is cut to its first kMaxText bytes.
        w.Text(text.substr(0, WireFrame::kMaxText));
        s_->Link().Send(MakeFrame(FrameType::SendText, w));
    }
    void Release() override { delete this; }

private:
    ~MessageChannel() = default;
    std::shared_ptr<TetherlineSession> s_;
};

class PetDataChannel : public IPetDataChannel
{
public:
    explicit PetDataChannel(std::shared_ptr<TetherlineSession> s) : s_(std::move(s)) {}
    // *out is assigned only after the whole dog list has been read. When no answer comes, or the
    // answer is malformed, the method returns -100 and leaves *out as it was.
    int FetchPets(std::vector<PetDog>* out, std::int64_t userId) override
    {
        TlsLink& link = s_->Link();
        const std::uint32_t id = link.NextRequestId();
        WireWriter w;
        w.U32(id).I64(userId);
        const auto answer = link.Request(MakeFrame(FrameType::FetchPets, w), id);
        if (!answer)
            return kNoAnswer;
        return ReadAnswer(*answer,
                          [out](WireReader& r)
                          {
                              const int result = r.I32();
                              *out = RecordCodec::ReadDogs(r);
                              return result;
                          });
    }
    int Reserved(int, int, int) override { return 0; }
    int SendAction(std::int64_t dogId, int code) override
    {
        TlsLink& link = s_->Link();
        const std::uint32_t id = link.NextRequestId();
        WireWriter w;
        w.U32(id).I64(dogId).I32(code);
        const auto answer = link.Request(MakeFrame(FrameType::SendAction, w), id);
        if (!answer)
            return kNoAnswer;
        return ReadAnswer(*answer, [](WireReader& r) { return r.I32(); });
    }
    void Release() override { delete this; }

private:
    ~PetDataChannel() = default;
    std::shared_ptr<TetherlineSession> s_;
};

class CallbackChannel : public ICallbackChannel
{
public:
    explicit CallbackChannel(std::shared_ptr<TetherlineSession> s) : s_(std::move(s)) {}
    void Register(ICallbackReceiver* receiver, std::int64_t userId) override
    {
        // The receiver is set before the Register frame goes out, so a push that follows the
        // registration is not dropped for want of one.
        s_->SetReceiver(receiver);
        WireWriter w;
        w.I64(userId);
        s_->Link().Send(MakeFrame(FrameType::Register, w));
    }
    int IsAlive() override { return s_->Link().IsOpen() ? 1 : 0; }
    void Release() override
    {
        // SetReceiver takes mutex_, which OnFrame holds for the whole of a callback. Once it
        // returns, no callback is running and later frames find no receiver.
        s_->SetReceiver(nullptr);
        delete this;
    }

private:
    ~CallbackChannel() = default;
    std::shared_ptr<TetherlineSession> s_;
};
} // namespace

TetherlineSession::TetherlineSession(const TetherlineOptions& options, std::shared_ptr<ConnectionCodeQueue> codes)
    : link_(std::make_unique<TlsLink>(options, std::move(codes)))
{
    // The handler captures this, so frames must stop before the session is destroyed; the
    // destructor closes the link for that.
    link_->SetFrameHandler([this](const WireFrame& f) { OnFrame(f); });
}

TetherlineSession::~TetherlineSession()
{
    Close();
}

// Only the first call connects, and later calls ignore their server and port and report IsOpen.
// For example, CreateSessionChannel("a", 1) connects, and a later CreateCallbackChannel("b", 2)
// shares the link to a. A failed first Connect is not tried again here.
bool TetherlineSession::Open(const std::string& server, unsigned short port)
{
    std::lock_guard<std::mutex> lock(openMutex_);
    if (!opened_)
    {
        opened_ = true;
        return link_->Connect(server, port);
    }
    return link_->IsOpen();
}

// The answer holds the request number, the result and a user record. The record is read even on
// failure, so a short record gives -100, and *user changes only when the result is above 0.
int TetherlineSession::Login(PetUser* user, const std::string& name, const std::string& digest)
{
    const std::uint32_t id = link_->NextRequestId();
    WireWriter w;
    w.U32(id).Text(name).Text(digest);
    const auto answer = link_->Request(MakeFrame(FrameType::Login, w), id);
    if (!answer)
        return kNoAnswer;
    return ReadAnswer(*answer,
                      [user](WireReader& r)
                      {
                          const int result = r.I32();
                          PetUser filled;
                          RecordCodec::Read(r, filled);
                          if (result > 0)
                              *user = filled;
                          return result;
                      });
}

// The target and request number are stored before the frame is sent, so an answer that arrives at
// once is matched. Any unapplied answer to an earlier re-login is dropped. *user must stay valid
// until ApplyAnswers has used the answer.
void TetherlineSession::ReLogin(PetUser* user, const std::string& name, const std::string& digest)
{
    const std::uint32_t id = link_->NextRequestId();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        reLoginTarget_ = user;
        reLoginRequest_ = id;
        reLoginAnswer_.reset();
    }
    WireWriter w;
    w.U32(id).Text(name).Text(digest);
    link_->Send(MakeFrame(FrameType::ReLogin, w));
}

int TetherlineSession::CheckLogin(int* loginFlag, const std::string& name)
{
    const std::uint32_t id = link_->NextRequestId();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        checkTarget_ = loginFlag;
        checkRequest_ = id;
        checkAnswered_ = false;
    }
    WireWriter w;
    w.U32(id).Text(name);
    return link_->Send(MakeFrame(FrameType::CheckLogin, w)) ? 1 : 0;
}

// For example, an answer of (-2, record) sets the target's id to 0 and keeps -2 for
// TakeReLoginRefusal, while (7, record) copies the whole record into the target.
void TetherlineSession::ApplyAnswers()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (reLoginAnswer_ && reLoginTarget_ != nullptr)
    {
        // A refused re-login leaves the user logged out, so that the next attempt starts afresh.
        if (reLoginAnswer_->first > 0)
            *reLoginTarget_ = reLoginAnswer_->second;
        else
        {
            reLoginTarget_->id = 0;
            reLoginRefusal_ = reLoginAnswer_->first;
        }
        reLoginAnswer_.reset();
        reLoginTarget_ = nullptr;
    }
    if (checkAnswered_ && checkTarget_ != nullptr)
    {
        *checkTarget_ = 1;
        checkAnswered_ = false;
        checkTarget_ = nullptr;
    }
}

std::optional<int> TetherlineSession::TakeReLoginRefusal()
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::optional<int> refusal;
    // Swapping leaves the stored refusal empty, so each refusal is returned only once.
    refusal.swap(reLoginRefusal_);
    return refusal;
}

void TetherlineSession::SetReceiver(ICallbackReceiver* receiver)
{
    std::lock_guard<std::mutex> lock(mutex_);
    receiver_ = receiver;
}

void TetherlineSession::Close()
{
    SetReceiver(nullptr);
    link_->Close();
}

void TetherlineSession::OnFrame(const WireFrame& frame)
{
    // mutex_ is held while receiver callbacks run. A callback must not call methods that lock it,
    // such as ApplyAnswers or SetReceiver, because locking a std::mutex twice on one thread is
    // undefined.
    std::lock_guard<std::mutex> lock(mutex_);
    Dispatch(frame);
}

void TetherlineSession::Dispatch(const WireFrame& frame)
{
    WireReader r(frame.payload);
    switch (frame.type)
    {
    case FrameType::LoginResult:
    {
        const std::uint32_t id = r.U32();
        const int result = r.I32();
        PetUser user;
        RecordCodec::Read(r, user);
        // An answer is kept only if it matches the latest ReLogin and its target is still set;
        // older answers and repeats after ApplyAnswers are dropped.
        if (id == reLoginRequest_ && reLoginTarget_ != nullptr)
            reLoginAnswer_.emplace(result, user);
        return;
    }
    case FrameType::CheckResult:
        // && stops at a mismatched number, so the result is read only for the pending check, and
        // only a result above 0 counts.
        if (r.U32() == checkRequest_ && r.I32() > 0)
            checkAnswered_ = true;
        return;
    case FrameType::PushPets:
    {
        // The list is read whole and checked for trailing bytes before the receiver sees it, so a
        // malformed push throws before any callback runs.
        const auto dogs = RecordCodec::ReadDogs(r);
        r.ExpectEnd();
        if (receiver_ != nullptr)
            receiver_->updateDog(dogs);
        return;
    }
    case FrameType::PushMessages:
    {
        const auto messages = RecordCodec::ReadMessages(r);
        r.ExpectEnd();
        if (receiver_ != nullptr)
            receiver_->OnMessageList(messages);
        return;
    }
    case FrameType::PushCommand:
    {
        const std::string name = r.Text(255);
        const std::string text = r.Text();
        r.ExpectEnd();
        if (receiver_ != nullptr)
            receiver_->OnCommand(name, text);
        return;
    }
    case FrameType::PushElsewhere:
        if (receiver_ != nullptr)
            receiver_->sendReLogin();
        return;
    case FrameType::PushNotify:
        if (receiver_ != nullptr)
            receiver_->OnNotify();
        return;
    default:
        // Late answers to requests that stopped waiting, and frames only a server receives.
        return;
    }
}

TetherlineClient::TetherlineClient(const TetherlineOptions& options)
    : codes_(std::make_shared<ConnectionCodeQueue>()), session_(std::make_shared<TetherlineSession>(options, codes_))
{
}

TetherlineClient::~TetherlineClient() = default;

IMessageChannel* TetherlineClient::CreateMessageChannel(const std::string& server, unsigned short port)
{
    return session_->Open(server, port) ? new MessageChannel(session_) : nullptr;
}

ISessionChannel* TetherlineClient::CreateSessionChannel(const std::string& server, unsigned short port)
{
    return session_->Open(server, port) ? new SessionChannel(session_) : nullptr;
}

IPetDataChannel* TetherlineClient::CreatePetDataChannel(const std::string& server, unsigned short port)
{
    return session_->Open(server, port) ? new PetDataChannel(session_) : nullptr;
}

ICallbackChannel* TetherlineClient::CreateCallbackChannel(const std::string& server, unsigned short port)
{
    return session_->Open(server, port) ? new CallbackChannel(session_) : nullptr;
}

// Channels still holding the session keep it alive, but its link is closed and its receiver
// cleared.
void TetherlineClient::Release()
{
    session_->Close();
    delete this;
}

TetherlineOptions TetherlineOptions::FromEnvironment()
{
    TetherlineOptions options;
    if (const char* ca = std::getenv("TUMBLEKIN_NET_CA_FILE"))
        options.caFile = ca;
    return options;
}

INetClient* CreateTetherline()
{
    return CreateTetherline(TetherlineOptions::FromEnvironment());
}

INetClient* CreateTetherline(const TetherlineOptions& options)
{
    return new TetherlineClient(options);
}
