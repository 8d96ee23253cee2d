#pragma once
// Where effects built against the view read its size and the level's scroll at
// construction. The world installs a provider; until then the view is the
// logical stage (960 x 640) with no scroll.

#include <functional>

namespace shaders {

class ViewContext {
public:
    struct State {
        double viewWidth = 960;
        double viewHeight = 640;
        double scrollX = 0;
        double scrollY = 0;
    };
    using Provider = std::function<State()>;

    static State current();
    static void setProvider(Provider provider);
    static void reset();
};

}  // namespace shaders
