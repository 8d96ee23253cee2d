#pragma once
// Kinds of packaged asset, as named in the manifest ("TEXT", "IMAGE", ...).

#include <optional>
#include <string>

namespace display {

enum class AssetType { BINARY, FONT, IMAGE, MUSIC, SOUND, TEXT };

std::string assetTypeName(AssetType type);
std::optional<AssetType> assetTypeFromName(const std::string& name);

}  // namespace display
