/*
 * Layers optional formatting fields: merging copies over the ones that are set, and resolving
 * merges a format onto a full set of defaults.
 */
#include "display/TextFormat.h"

namespace display {

void TextFormat::merge(const TextFormat& o) {
    // Tests presence, not value, so a size of 0 or a bold of false still overrides.
    if (o.font) font = o.font;
    if (o.size) size = o.size;
    if (o.color) color = o.color;
    if (o.bold) bold = o.bold;
    if (o.italic) italic = o.italic;
    if (o.underline) underline = o.underline;
    if (o.url) url = o.url;
    if (o.target) target = o.target;
    if (o.align) align = o.align;
    if (o.leftMargin) leftMargin = o.leftMargin;
    if (o.rightMargin) rightMargin = o.rightMargin;
    if (o.indent) indent = o.indent;
    if (o.leading) leading = o.leading;
    if (o.letterSpacing) letterSpacing = o.letterSpacing;
}

TextFormat TextFormat::resolved() const {
    TextFormat r("Times New Roman", 12, 0x000000, false, false, false, "", "", TextFormatAlign::LEFT, 0, 0, 0, 0);
    // Set separately because the constructor has no letter spacing parameter.
    r.letterSpacing = 0;
    r.merge(*this);
    return r;
}

}  // namespace display
