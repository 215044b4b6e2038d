#include "app/client/CFrameUi.h"

#include "app/client/CLoginThread.h"
#include "app/settings/CSystemSetting.h"

#include <mutex>
#include <string>

CFrameUi::CFrameUi(std::unique_ptr<CLoginThread> login, CSystemSetting& settings)
    : login_(std::move(login)), settings_(settings)
{
}

CFrameUi::~CFrameUi() = default;

void CFrameUi::ShowLoginDialog()
{
    std::string user, password;
    {
        std::lock_guard<std::recursive_mutex> lock(settings_.Mutex());
        if (!settings_.autoLogin)
            return;
        user = settings_.currentAccount.name;
        password = settings_.currentAccount.password;
    }
    // The stored password already is the digest the server expects.
    if (!user.empty() && !password.empty())
        login_->Start(user, password, false);
}

void CFrameUi::HideMainMenu() {}

void CFrameUi::HideLoginToTray() {}

void CFrameUi::PlaceAskAbovePet() {}

bool CFrameUi::PlaceShapeMessageAbovePet(bool)
{
    return false;
}
