#pragma once
// The node palette of the behaviour window: nine categories of node kinds in a
// fixed order, each entry a display name, an icon name and a description, and
// for three categories the entries hidden for object classes of the interface
// layer and of the background layer. The display name is the key of the node
// factory: classPath() maps every palette name (and the few names the bundle
// buttons and older data use) to exactly one node class path.

#include <optional>
#include <string>
#include <vector>

namespace ui::behavior {

class Palette {
public:
    struct Entry {
        const char* name;
        const char* icon;
        const char* description;
    };
    struct Category {
        const char* title;
        std::vector<Entry> entries;
        // Positions left out for a class with uiGlobalLayer, with bgGlobalLayer.
        std::vector<int> uiHidden;
        std::vector<int> bgHidden;
    };

    // Icons of the palette: "/assets/icons/behaviors/16px/" + icon + ".png".
    static constexpr const char* ICON_PATH = "/assets/icons/behaviors/16px/";
    // A background-layer class gets only the first five categories.
    static constexpr int BG_CATEGORIES = 5;

    static const std::vector<Category>& categories();
    // The node class path of a display name; none for an unknown name.
    static std::optional<std::string> classPath(const std::string& displayName);
    // The help page a display name's tooltip links to; none for the
    // multiplayer kinds, which have no page.
    static std::optional<std::string> helpSnippet(const std::string& displayName);
    static std::string iconPath(const std::string& icon) { return ICON_PATH + icon + ".png"; }
};

}  // namespace ui::behavior
