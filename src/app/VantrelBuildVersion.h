#pragma once
// The client's build number; the release-notes check compares the user's last
// seen build with it.

#include <cstdint>

struct VantrelBuildVersion {
    static constexpr int32_t version = 3144;
};
