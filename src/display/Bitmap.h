#pragma once
// Shows a BitmapData (shared: several Bitmaps may show the same data, and changes
// to the data show at the next frame). Hit area: its whole rectangle.

#include <memory>
#include <string>

#include "display/BitmapData.h"
#include "display/DisplayObject.h"
#include "display/HitLayout.h"

namespace display {

class Bitmap : public DisplayObject {
public:
    explicit Bitmap(std::shared_ptr<BitmapData> bitmapData = nullptr, const std::string& pixelSnapping = "auto",
                    bool smoothing = false);
    ~Bitmap() override;

    const std::shared_ptr<BitmapData>& get_bitmapData() const { return _bitmapData; }
    virtual void set_bitmapData(std::shared_ptr<BitmapData> data) { HitLayout::set(_bitmapData, std::move(data)); }
    bool get_smoothing() const { return _smoothing; }
    void set_smoothing(bool v) { _smoothing = v; }
    const std::string& get_pixelSnapping() const { return _pixelSnapping; }
    void set_pixelSnapping(std::string v) { _pixelSnapping = std::move(v); }

    std::string className() const override { return "Bitmap"; }
    void renderContent(Renderer& renderer) override;
    void hashContent(RenderHash& h) const override;
    Rectangle contentBounds() const override;

private:
    std::shared_ptr<BitmapData> _bitmapData;
    std::string _pixelSnapping;
    bool _smoothing;
};

}  // namespace display
