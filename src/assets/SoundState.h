#pragma once
// The load and play state of one sound.

namespace assets {

enum class SoundState { Loading = 0, Ready = 1, Playing = 2, Stopped = 3, Failed = 4 };

}  // namespace assets
