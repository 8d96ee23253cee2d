#pragma once
// Where a sound lives; the location rules are in SoundLibrary::pathTo.

#include <string_view>

namespace assets {

enum class SoundType { Unknown = 0, URL = 1, S3 = 2, Legacy = 3, Upload = 4 };

// The value's name alone ("Legacy").
std::string_view soundTypeName(SoundType type);

}  // namespace assets
