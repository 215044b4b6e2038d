/*
 * Applies the shared relative-path check of hl::IsRelativeNameUnderRoot to sound names.
 */
#include "presentation/sound/SoundPath.h"

#include "platform/RelativePath.h"

bool SoundPath::IsSafe(const std::string& path)
{
    return hl::IsRelativeNameUnderRoot(path);
}
