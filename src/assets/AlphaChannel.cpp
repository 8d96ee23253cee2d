/*
 * Makes and caches red tints by tenths of alpha, and tests by unscaled class picture size whether
 * an object fits one cell.
 */
#include "assets/AlphaChannel.h"

#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/BitmapData.h"
#include "display/ColorTransform.h"
#include "appstate/Grid.h"
#include "util/Log.h"
#include "util/Numbers.h"

namespace assets {

std::shared_ptr<display::BitmapData> AlphaChannel::getChannel(double alpha) {
    // Truncates to a tenth, so 0.37 gives level 0.3 and index 3, while 1.0 gives index 10 and is
    // refused below.
    double level = util::toInt32(alpha * 10) / 10.0;
    int32_t index = util::toInt32(level * 10);
    if (index < 0 || index > 9) {
        LOG("ERROR: invalid alpha channel requested:", index);
        return nullptr;
    }
    size_t i = static_cast<size_t>(index);
    // The list grows only as far as the requested level, so lower slots may still be null.
    if (channels.size() <= i || !channels[i]) {
        int32_t side = 2 * Grid::get_size();
        auto tint = std::make_shared<display::BitmapData>(side, side, true, 0xFFFF0000);
        if (channels.size() <= i) channels.resize(i + 1);
        channels[i] = tint;
        display::ColorTransform ct;
        ct.alphaMultiplier = level;
        // Scales the opaque red's alpha in place; level 0.3 leaves about 76 of 255.
        tint->colorTransform(tint->get_rect(), ct);
    }
    return channels[i];
}

bool AlphaChannel::canMergeAlpha(const core::Entity& entity) const {
    if (!entity.entityClass) return false;
    double size = Grid::get_size();
    const auto& rect = entity.entityClass->imageRect;
    return rect.width <= size && rect.height <= size;
}

}  // namespace assets
