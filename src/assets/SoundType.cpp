/*
 * Turns a sound type into a fixed name, used in log lines; a value outside the enum gives
 * "Unknown".
 */
#include "assets/SoundType.h"

namespace assets {

std::string_view soundTypeName(SoundType type) {
    switch (type) {
        case SoundType::Unknown: return "Unknown";
        case SoundType::URL: return "URL";
        case SoundType::S3: return "S3";
        case SoundType::Legacy: return "Legacy";
        case SoundType::Upload: return "Upload";
    }
    return "Unknown";
}

}  // namespace assets
