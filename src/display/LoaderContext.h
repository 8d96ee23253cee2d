#pragma once
// Options of an image load; accepted for compatibility, no effect here.

namespace display {

struct LoaderContext {
    bool checkPolicyFile = false;
};

}  // namespace display
