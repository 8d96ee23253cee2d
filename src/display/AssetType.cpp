/*
 * Turns asset kinds into their manifest names and back, with the switch as the one source of names
 * for both directions.
 */
#include "display/AssetType.h"

namespace display {

std::string assetTypeName(AssetType type) {
    switch (type) {
        case AssetType::BINARY: return "BINARY";
        case AssetType::FONT: return "FONT";
        case AssetType::IMAGE: return "IMAGE";
        case AssetType::MUSIC: return "MUSIC";
        case AssetType::SOUND: return "SOUND";
        case AssetType::TEXT: return "TEXT";
    }
    return "BINARY";
}

std::optional<AssetType> assetTypeFromName(const std::string& name) {
    // Names match exactly, so "text" finds nothing. A new kind must join this list too.
    for (AssetType t : {AssetType::BINARY, AssetType::FONT, AssetType::IMAGE, AssetType::MUSIC, AssetType::SOUND,
                        AssetType::TEXT})
        if (assetTypeName(t) == name) return t;
    return std::nullopt;
}

}  // namespace display
