#pragma once
// Character and paragraph formatting of text. Every field is optional: an unset
// field leaves the value it is merged onto unchanged.

#include <cstdint>
#include <optional>
#include <string>

namespace display {

struct TextFormatAlign {
    static constexpr const char* LEFT = "left";
    static constexpr const char* CENTER = "center";
    static constexpr const char* RIGHT = "right";
    static constexpr const char* JUSTIFY = "justify";
};

class TextFormat {
public:
    TextFormat() = default;
    TextFormat(std::optional<std::string> font, std::optional<double> size = std::nullopt,
               std::optional<uint32_t> color = std::nullopt, std::optional<bool> bold = std::nullopt,
               std::optional<bool> italic = std::nullopt, std::optional<bool> underline = std::nullopt,
               std::optional<std::string> url = std::nullopt, std::optional<std::string> target = std::nullopt,
               std::optional<std::string> align = std::nullopt, std::optional<double> leftMargin = std::nullopt,
               std::optional<double> rightMargin = std::nullopt, std::optional<double> indent = std::nullopt,
               std::optional<double> leading = std::nullopt)
        : font(std::move(font)), size(size), color(color), bold(bold), italic(italic), underline(underline),
          url(std::move(url)), target(std::move(target)), align(std::move(align)), leftMargin(leftMargin),
          rightMargin(rightMargin), indent(indent), leading(leading) {}

    std::optional<std::string> font;
    std::optional<double> size;        // pixels
    std::optional<uint32_t> color;     // 0xRRGGBB
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<std::string> url;
    std::optional<std::string> target;
    std::optional<std::string> align;  // TextFormatAlign
    std::optional<double> leftMargin;
    std::optional<double> rightMargin;
    std::optional<double> indent;
    std::optional<double> leading;     // extra pixels between lines
    std::optional<double> letterSpacing;

    // The fields set in `over` replace these.
    void merge(const TextFormat& over);
    // This format with every unset field at the text defaults
    // ("Times New Roman" 12 px black, left, no margins).
    TextFormat resolved() const;
};

}  // namespace display
