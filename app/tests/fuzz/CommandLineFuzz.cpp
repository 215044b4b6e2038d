// The bytes are the client's command line (it also comes from desktop links and the updaters). Whatever
// it sets must save to the settings file and read back unchanged.
#include "app/settings/CSystemSetting.h"
#include "app/settings/SettingsArchive.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CSystemSetting settings("/nonexistent");
    settings.ParseCommandLine(std::string(reinterpret_cast<const char*>(data), size));
    settings.currentAccount.ScramblePassword();
    const auto saved = SettingsArchive::Encode(settings);
    CSystemSetting again("/nonexistent");
    if (SettingsArchive::Decode(saved, again) != SettingsArchive::ReadResult::Complete ||
        SettingsArchive::Encode(again) != saved)
        std::abort();
    again.currentAccount.UnscramblePassword();
    settings.currentAccount.UnscramblePassword();
    // Server and port are not kept in the file; the account and the switches are.
    if (again.currentAccount.name != settings.currentAccount.name ||
        again.currentAccount.password != settings.currentAccount.password || again.ogre != settings.ogre ||
        again.savePassword != settings.savePassword || again.autoLogin != settings.autoLogin ||
        again.logging != settings.logging)
        std::abort();
    return 0;
}
