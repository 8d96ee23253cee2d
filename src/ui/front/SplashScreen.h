#pragma once
// The animated screen that covers the game while it loads at start-up: a dark
// panel of the given size with the packaged logo in its centre and, behind the
// logo, a ribbon of faint strands that grows across the screen from left to
// right, one band per frame (twelve bands). It knows nothing of loading: the
// world writes the two progress counters and waits for "complete", dispatched
// once, on the first frame after the ribbon is done when loading has caught up
// (currentProgress >= totalProgress) and more than minDisplaySecs have passed
// since creation. After that the splash ignores frames.
//
// The strands go into one raster that every splash shares (`canvas`, drawn
// with additive blending), stroked straight into it band by band, so a frame
// costs one band's strokes however many bands lie below, and a waiting splash
// a blit. `cleanup` drops the shared canvas; the next splash makes a new one.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "display/Point.h"
#include "ui/LoadingScreen.h"

#include "ui/front/RibbonCanvas.h"

namespace display {
class Event;
}  // namespace display

namespace ui {

class SplashScreen : public LoadingScreen {
public:
    static std::shared_ptr<SplashScreen> create(int32_t width, int32_t height);

    std::vector<std::vector<display::Point>> circles;
    int32_t circleCount = 12;
    int32_t subdiv = 10;
    // Factor the noise amplitude shrinks by after each subdivision pass.
    double scale = 0.6;
    // Base radius of every ring and first noise amplitude.
    double maxSize = 70;
    std::vector<double> randosX;
    std::vector<double> randosY;
    // Horizontal distance between neighbouring ring centres.
    double step = 0;
    double xOffset = 0;
    double yOffset = 0;
    // Running start angle of the rings, radians.
    double twist = 0;
    double maxTwist = 0.6;
    // Strands per band (consecutive point indices).
    int32_t ribbonWidth = 400;
    int32_t currentLine = 0;
    int32_t currentCircle = 0;
    // A frame draws strands only while this is positive.
    int32_t linesPerFrame = 20;
    // Horizontal length in pixels of one segment of a strand.
    int32_t segLen = 8;
    display::Point curPoint;
    display::Point nexPoint;
    int32_t totalPoints = 0;
    int32_t startPoint = 0;
    int32_t endPoint = 0;
    // Strand colour, RGB in the low 24 bits.
    int32_t color = 0;
    // Seconds since application start at creation.
    double startTime = 0;
    double minDisplaySecs = 0.1;

    // The ribbon every splash draws into (null before the first splash and after cleanup).
    static std::shared_ptr<RibbonCanvas> canvas;

    // The per-frame step ("enterFrame").
    void think(display::Event& event);
    // Draws one strand from point lineIndex of ring circleIndex to the same point of the next ring.
    void drawCurve(int32_t lineIndex, int32_t circleIndex);
    std::vector<display::Point> makeCircle(double angle);
    std::vector<double> buildOffsets(const std::vector<double>& values, double amplitude);

    static double lerp(double a, double b, double t) { return (1 - t) * a + t * b; }
    // A cosine ease from a to b that leaves and arrives with zero slope.
    static double cosInterp(double a, double b, double t);
    // Drops the shared canvas (neither clears it nor detaches it).
    static void cleanup();

    // Segments of the band being drawn (0 between frames).
    size_t pendingSegments() const;

    std::string className() const override { return "SplashScreen"; }

    SplashScreen();

private:
    void build(int32_t width, int32_t height);
    static double now();
};

}  // namespace ui
