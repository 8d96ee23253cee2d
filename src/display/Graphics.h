#pragma once
// Vector drawing commands, recorded and rasterised with Cairo into a cached raster
// (see VectorPainter). Fills use the even-odd rule and close at endFill() or the
// next begin*Fill(); strokes drawn while a fill is open are painted over that fill.
// lineStyle() with a NaN thickness turns the line off.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/Matrix.h"
#include "display/VectorPainter.h"

namespace display {

class BitmapData;

class Graphics : public VectorPainter {
public:
    Graphics();
    ~Graphics() override;

    void clear();
    void beginFill(uint32_t color = 0, double alpha = 1);
    void beginBitmapFill(std::shared_ptr<BitmapData> bitmap, std::optional<Matrix> matrix = std::nullopt,
                         bool repeat = true, bool smooth = false);
    // type "linear" or "radial"; ratios 0..255; spread "pad", "reflect" or "repeat".
    void beginGradientFill(const std::string& type, std::vector<uint32_t> colors, std::vector<double> alphas,
                           std::vector<double> ratios, std::optional<Matrix> matrix = std::nullopt,
                           const std::string& spreadMethod = "pad", const std::string& interpolationMethod = "rgb",
                           double focalPointRatio = 0);
    void endFill();
    // caps "none"/"round"/"square" (empty = round); joints "round"/"bevel"/"miter" (empty = round).
    void lineStyle(double thickness = std::numeric_limits<double>::quiet_NaN(), uint32_t color = 0,
                   double alpha = 1, bool pixelHinting = false, const std::string& scaleMode = "normal",
                   const std::string& caps = "", const std::string& joints = "", double miterLimit = 3);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double controlX, double controlY, double anchorX, double anchorY);
    void cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double ax, double ay);
    void drawRect(double x, double y, double width, double height);
    // ellipseHeight NaN = ellipseWidth.
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       double ellipseHeight = std::numeric_limits<double>::quiet_NaN());
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double width, double height);
    // Triangles with the current fill; uvtData (u, v pairs, 0..1 of the bitmap size)
    // map a bitmap fill onto each triangle. Empty indices = consecutive vertices.
    // culling "none", "positive" or "negative".
    void drawTriangles(std::vector<double> vertices, std::vector<int> indices = {}, std::vector<double> uvtData = {},
                       const std::string& culling = "none");

    bool isEmpty() const { return _commands.empty(); }

    // VectorPainter
    Rectangle paintBounds() const override;
    void paint(cairo_t* cr, const PaintOptions& options) const override;
    // Also changes when the pixels of a bitmap a fill paints from change.
    uint64_t paintVersion() const override { return _fillBitmaps.empty() ? _version : versionWithFills(); }

    // Whether a local point lies in a fill (alpha-0 fills included) or on a stroke.
    bool hitTest(double x, double y) const;

    struct Command;

private:
    void push(Command c);
    uint64_t versionWithFills() const;

    std::vector<std::shared_ptr<const Command>> _commands;
    uint64_t _version;
    // Each bitmap a fill paints from, once: its pixels are part of the picture.
    std::vector<std::shared_ptr<const BitmapData>> _fillBitmaps;
    mutable std::optional<Rectangle> _bounds;
};

}  // namespace display
