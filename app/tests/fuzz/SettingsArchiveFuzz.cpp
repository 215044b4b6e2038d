// The bytes are a "hearthling.cfg" as found on disk, written by any version or damaged. Reading it may
// only fail cleanly; settings read in full must save and read back to the same bytes, so a user never
// loses them to one save.
#include "app/settings/CSystemSetting.h"
#include "app/settings/SettingsArchive.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> disk(data, data + size);
    const std::vector<std::uint8_t> bytes = SettingsArchive::FromDisk(disk);
    if (SettingsArchive::FromDisk(SettingsArchive::ToDisk(bytes)) != bytes)
        std::abort();

    CSystemSetting settings("/nonexistent");
    if (SettingsArchive::Decode(bytes, settings) != SettingsArchive::ReadResult::Complete)
        return 0;
    settings.currentAccount.UnscramblePassword();
    settings.currentAccount.ScramblePassword();
    const std::vector<std::uint8_t> saved = SettingsArchive::Encode(settings);
    CSystemSetting again("/nonexistent");
    if (SettingsArchive::Decode(saved, again) != SettingsArchive::ReadResult::Complete ||
        SettingsArchive::Encode(again) != saved)
        std::abort();
    return 0;
}
