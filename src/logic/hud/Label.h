#pragma once
// The Label node: a line of bitmap-font text on the level's user-interface
// layer. "value" replaces the text (texts as they are, lists joined with ",",
// numbers as "%.15g", none as "null"), "alpha" fades it (percent), "x" and
// "y" move it (y puts the middle of the first line there). Every signal
// leaves unchanged by the output of the same index. A reset shows the saved
// text again at full opacity and at the saved position.
//
// Every label component alive is listed in bmLabelCache, in creation order:
// the world's screenshot draws them into its picture.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "logic/hud/UINode.h"

namespace ui {
class BitmapLabel;
}

namespace logic::hud {

class Label : public UINode {
public:
    using UINode::UINode;
    static constexpr const char* PATH = "logic.hud.Label";
    static std::shared_ptr<Label> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    // Every label component that exists, oldest first.
    static inline std::vector<std::shared_ptr<ui::BitmapLabel>> bmLabelCache;
    // Fonts drawn with the larger size factor.
    static const std::array<const char*, 9> deprecatedFonts;

    int32_t version = 1;
    // The object whose signal reached the node last.
    std::weak_ptr<core::Entity> cachedEntity;
    // An opacity waiting for the component's font; -1 for none.
    double pendingAlpha = -1;

    const std::string& get_text() const { return _initialText; }
    const std::string& set_text(const std::string& text);
    // 24-bit RGB.
    uint32_t get_textColor() const { return _textColor & 0xFFFFFF; }
    uint32_t set_textColor(uint32_t color);
    const std::optional<std::string>& get_fontName() const { return _fontName; }
    const std::optional<std::string>& set_fontName(const std::optional<std::string>& name);
    int32_t get_scale() const { return _scale; }
    int32_t set_scale(int32_t scale);
    const std::optional<std::string>& get_borderStyle() const { return _borderStyle; }
    const std::optional<std::string>& set_borderStyle(const std::optional<std::string>& style);
    int32_t get_borderColor() const { return _borderColor; }
    int32_t set_borderColor(int32_t color);
    int32_t get_borderSize() const { return _borderSize; }
    int32_t set_borderSize(int32_t size);
    const std::optional<std::string>& get_textAlign() const { return _textAlign; }
    const std::optional<std::string>& set_textAlign(const std::optional<std::string>& align);
    int32_t get_maxWidth() const { return _maxWidth; }
    int32_t set_maxWidth(int32_t width);

    // 0.2 for the deprecated fonts, 0.05 for every other.
    double scaleFactor() const;
    bool compOK() const { return static_cast<bool>(comp); }
    // The label component, or none.
    std::shared_ptr<ui::BitmapLabel> label() const;
    void fontReadyCallback();

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void reset(bool editing) override;
    void cleanup(Json* removedNodes = nullptr, Json* removedLinks = nullptr) override;
    void createComponent() override;
    void destroyComponent() override;

    // A font name that may be put into an asset path: letters, digits, "_"
    // and "-", at most 64 characters.
    static bool safeFontName(const std::string& name);

private:
    std::string _initialText = "Label";
    uint32_t _textColor = 0xFFFFFFFF;
    std::optional<std::string> _fontName = std::string("oduda");
    int32_t _scale = 10;
    std::optional<std::string> _borderStyle;
    int32_t _borderColor = 0;
    int32_t _borderSize = 0;
    std::optional<std::string> _textAlign = std::string("left");
    int32_t _maxWidth = 0;

    // Whether the component's font is there to draw with.
    bool hasTextField() const;
    // The opacity of the component's text (glyphs and border).
    void setTextAlpha(double alpha);
    void applySize();
};

}  // namespace logic::hud
