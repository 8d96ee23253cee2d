/*
 * Draws a shared BitmapData at its own size; without data, or once the data is disposed, it draws
 * nothing.
 */
#include "display/Bitmap.h"

#include "display/Renderer.h"

namespace display {

Bitmap::Bitmap(std::shared_ptr<BitmapData> bitmapData, const std::string& pixelSnapping, bool smoothing)
    : _bitmapData(std::move(bitmapData)), _pixelSnapping(pixelSnapping), _smoothing(smoothing) {}

Bitmap::~Bitmap() = default;

void Bitmap::renderContent(Renderer& renderer) {
    if (!_bitmapData || _bitmapData->isDisposed()) return;
    renderer.drawBitmap(*_bitmapData, _bitmapData->get_rect(), Matrix(), _smoothing);
}

void Bitmap::hashContent(RenderHash& h) const {
    h.add(_smoothing);
    if (!_bitmapData) return h.add(uint64_t(0));
    h.add(_bitmapData->drawSerial());
    // An edit to the shared data raises its version, so the hash changes although no field of this
    // object did.
    h.add(_bitmapData->version());
    h.add(_bitmapData->isDisposed());
}

Rectangle Bitmap::contentBounds() const {
    if (!_bitmapData) return {};
    return _bitmapData->get_rect();
}

}  // namespace display
