/*
 * Records drawing calls as a list of commands and replays that list through Cairo, either to paint
 * or to ask whether a point is hit. The drawing methods only clean their arguments and append;
 * pen, line style and open fill exist only while a Replayer walks the list. Each change takes a
 * new version number and drops the cached bounds, so readers can tell that the picture is
 * different. Bitmaps used as fills are also kept in a list of their own, because their pixels can
 * change without any new command.
 */
#include "display/Graphics.h"

#include <algorithm>
#include <cmath>

#include "display/BitmapData.h"
#include "display/HitLayout.h"
#include "display/RenderHash.h"
#include "display/Surface.h"

namespace display {

namespace {
// A new picture is also a new shape to be hit by.
uint64_t nextVersion() {
    // One counter serves every Graphics, so two objects never hold the same version and a number
    // does not come back after a change. The first one given out is 1.
    static uint64_t v = 0;
    HitLayout::changed();
    return ++v;
}
bool finite(std::initializer_list<double> vs) {
    for (double v : vs)
        if (!std::isfinite(v)) return false;
    return true;
}
}  // namespace

// One recorded call, with fields shared by all kinds. The meaning of v depends on the kind:
// coordinates in argument order for paths and shapes, alpha for BeginFill, the focal point for
// BeginGradientFill, and thickness, alpha and miter limit for LineStyle. Recorder and replay must
// agree on these slots.
struct Graphics::Command {
    enum Kind {
        BeginFill, BeginBitmapFill, BeginGradientFill, EndFill, LineStyle, MoveTo, LineTo, CurveTo, CubicTo,
        Rect, RoundRect, Ellipse, Triangles
    };
    explicit Command(Kind k) : kind(k) {}
    Kind kind;
    double v[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    uint32_t color = 0;
    bool flag = false, flag2 = false;
    std::string s1, s2, s3;
    std::shared_ptr<BitmapData> bitmap;
    std::optional<Matrix> matrix;
    std::vector<uint32_t> colors;
    std::vector<double> alphas, ratios, vertices, uvt;
    std::vector<int> indices;
};

Graphics::Graphics() : _version(nextVersion()) {}
Graphics::~Graphics() = default;

// Every recorded call ends here. The command is const from now on, and the version and bounds are
// renewed in the same place, so a new drawing method must go through push() to be noticed.
void Graphics::push(Command c) {
    _commands.push_back(std::make_shared<const Command>(std::move(c)));
    _version = nextVersion();
    _bounds.reset();
}

// Polled where the version is read (once a frame per drawn shape) rather than
// told by the bitmap: a bitmap keeps no list of who paints from it.
uint64_t Graphics::versionWithFills() const {
    // Even without bitmap fills the result is a hash of _version, not _version itself, so the two
    // must not be compared with each other.
    RenderHash h;
    h.add(_version);
    for (auto& b : _fillBitmaps) {
        h.add(b->drawSerial());
        h.add(b->version());
    }
    return h.value;
}

// Line style, pen position and open fill go too, since they are nothing but commands. The version
// moves on rather than back to a start value, so the emptied picture counts as a change.
void Graphics::clear() {
    _commands.clear();
    _fillBitmaps.clear();
    _version = nextVersion();
    _bounds.reset();
}

void Graphics::beginFill(uint32_t color, double alpha) {
    Command c(Command::BeginFill);
    // Only the low 24 bits are kept: 0x80FF0000 is stored as 0xFF0000, and opacity comes from
    // alpha alone. An alpha that is NaN or infinite becomes 1, others are clamped to 0..1.
    c.color = color & 0xFFFFFF;
    c.v[0] = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0;
    push(std::move(c));
}

void Graphics::beginBitmapFill(std::shared_ptr<BitmapData> bitmap, std::optional<Matrix> matrix, bool repeat,
                               bool smooth) {
    // Each bitmap is listed once however many fills use it, and stays listed until clear(),
    // because its commands stay in the list as long. A null bitmap is still recorded as a fill,
    // one that paints nothing.
    if (bitmap && std::find(_fillBitmaps.begin(), _fillBitmaps.end(), bitmap) == _fillBitmaps.end())
        _fillBitmaps.push_back(bitmap);
    Command c(Command::BeginBitmapFill);
    c.bitmap = std::move(bitmap);
    c.matrix = matrix;
    c.flag = repeat;
    c.flag2 = smooth;
    push(std::move(c));
}

void Graphics::beginGradientFill(const std::string& type, std::vector<uint32_t> colors, std::vector<double> alphas,
                                 std::vector<double> ratios, std::optional<Matrix> matrix,
                                 const std::string& spreadMethod, const std::string& interpolationMethod,
                                 double focalPointRatio) {
    Command c(Command::BeginGradientFill);
    c.s1 = type;
    c.s2 = spreadMethod;
    c.s3 = interpolationMethod;
    c.colors = std::move(colors);
    c.alphas = std::move(alphas);
    c.ratios = std::move(ratios);
    c.matrix = matrix;
    // A focal point outside -1..1 is clamped, and one that is not finite becomes 0, the centre.
    c.v[0] = std::isfinite(focalPointRatio) ? std::clamp(focalPointRatio, -1.0, 1.0) : 0;
    push(std::move(c));
}

void Graphics::endFill() { push(Command(Command::EndFill)); }

void Graphics::lineStyle(double thickness, uint32_t color, double alpha, bool pixelHinting,
                         const std::string& scaleMode, const std::string& caps, const std::string& joints,
                         double miterLimit) {
    Command c(Command::LineStyle);
    // Stored as given, because NaN and negative values have a meaning: the replay takes them as
    // "no line". Alpha and miter limit are cleaned here instead.
    c.v[0] = thickness;
    c.v[1] = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0;
    c.v[2] = std::isfinite(miterLimit) ? std::max(miterLimit, 1.0) : 3.0;
    c.color = color & 0xFFFFFF;
    c.flag = pixelHinting;
    c.s1 = caps;
    c.s2 = joints;
    c.s3 = scaleMode;
    push(std::move(c));
}

void Graphics::moveTo(double x, double y) {
    Command c(Command::MoveTo);
    c.v[0] = x;
    c.v[1] = y;
    push(std::move(c));
}

void Graphics::lineTo(double x, double y) {
    Command c(Command::LineTo);
    c.v[0] = x;
    c.v[1] = y;
    push(std::move(c));
}

void Graphics::curveTo(double cx, double cy, double ax, double ay) {
    Command c(Command::CurveTo);
    c.v[0] = cx; c.v[1] = cy; c.v[2] = ax; c.v[3] = ay;
    push(std::move(c));
}

void Graphics::cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double ax, double ay) {
    Command c(Command::CubicTo);
    c.v[0] = c1x; c.v[1] = c1y; c.v[2] = c2x; c.v[3] = c2y; c.v[4] = ax; c.v[5] = ay;
    push(std::move(c));
}

void Graphics::drawRect(double x, double y, double w, double h) {
    Command c(Command::Rect);
    c.v[0] = x; c.v[1] = y; c.v[2] = w; c.v[3] = h;
    push(std::move(c));
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
    // Written as a negation so that NaN takes this way too, along with zero and negative widths. A
    // NaN height copies the width: ew = 10 alone gives corners 10 wide and 10 high.
    if (!(ew > 0)) return drawRect(x, y, w, h);
    if (std::isnan(eh)) eh = ew;
    Command c(Command::RoundRect);
    c.v[0] = x; c.v[1] = y; c.v[2] = w; c.v[3] = h; c.v[4] = ew; c.v[5] = eh;
    push(std::move(c));
}

void Graphics::drawCircle(double x, double y, double r) { drawEllipse(x - r, y - r, 2 * r, 2 * r); }

void Graphics::drawEllipse(double x, double y, double w, double h) {
    Command c(Command::Ellipse);
    c.v[0] = x; c.v[1] = y; c.v[2] = w; c.v[3] = h;
    push(std::move(c));
}

void Graphics::drawTriangles(std::vector<double> vertices, std::vector<int> indices, std::vector<double> uvtData,
                             const std::string& culling) {
    Command c(Command::Triangles);
    c.vertices = std::move(vertices);
    c.indices = std::move(indices);
    c.uvt = std::move(uvtData);
    c.s1 = culling;
    push(std::move(c));
}

// ---------------------------------------------------------------------------
// Replaying the commands: painting and hit testing share one interpreter.

namespace {

// One path step. x and y are the end point, x1 to y2 the two control points of a Curve; the
// aggregate initialisers below rely on this field order, so a Move is written with four zeros
// first.
struct PathOp {
    enum K { Move, Line, Curve, Close } k;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x = 0, y = 0;
};
using Path = std::vector<PathOp>;

struct Fill {
    // Points into the command list being replayed, so it is valid only during run(). Null means
    // that no fill is open.
    const Graphics::Command* cmd = nullptr;  // BeginFill / BeginBitmapFill / BeginGradientFill
};

// Line settings as a value of their own, so that a stroke waiting for its fill keeps the style it
// was drawn with when the current one changes.
struct Line {
    bool on = false;
    double thickness = 0, alpha = 1, miter = 3;
    uint32_t color = 0;
    std::string caps, joints;
};

void addPath(cairo_t* cr, const Path& p) {
    for (auto& op : p) {
        switch (op.k) {
            case PathOp::Move: cairo_move_to(cr, op.x, op.y); break;
            case PathOp::Line: cairo_line_to(cr, op.x, op.y); break;
            case PathOp::Curve: cairo_curve_to(cr, op.x1, op.y1, op.x2, op.y2, op.x, op.y); break;
            case PathOp::Close: cairo_close_path(cr); break;
        }
    }
}

void rgba(cairo_t* cr, uint32_t c, double a) {
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0, a);
}

// Walks the commands once, holding the pen, the open fill and the line style. Each drawn segment
// goes into both fillPath and strokePath: a change of line style ends the stroke path but not the
// fill, so the two are cut at different places. In hit mode nothing is painted and only `hit` is
// set.
struct Replayer {
    Replayer(cairo_t* c, PaintOptions o) : cr(c), opts(o) {}
    cairo_t* cr;
    PaintOptions opts;
    bool hitMode = false;
    double hx = 0, hy = 0;
    bool hit = false;

    Fill fill;
    Line line;
    Path fillPath, strokePath;
    std::vector<std::pair<Line, Path>> pendingStrokes;
    double penX = 0, penY = 0;
    // Keeps bitmap surfaces alive while Cairo patterns use them.
    std::vector<std::shared_ptr<Surface>> keep;

    // Sets the fill's paint as the source; false when it cannot paint.
    bool setFillSource(const Graphics::Command& c) {
        switch (c.kind) {
            case Graphics::Command::BeginFill: rgba(cr, c.color, c.v[0]); return true;
            case Graphics::Command::BeginBitmapFill: {
                if (!c.bitmap) return false;
                // The pixels are looked up at replay, not when the fill was recorded, so the
                // bitmap's present content is painted.
                auto s = c.bitmap->surface();
                if (!s) return false;
                keep.push_back(s);
                // Wraps the pixels without copying them, with rows of exactly width * 4 bytes. The
                // pattern takes its own reference to the wrapper, which is why ours can be dropped
                // right after.
                cairo_surface_t* cs = cairo_image_surface_create_for_data(
                    reinterpret_cast<unsigned char*>(s->pixels()), CAIRO_FORMAT_ARGB32, s->width(), s->height(),
                    s->width() * 4);
                cairo_pattern_t* pat = cairo_pattern_create_for_surface(cs);
                cairo_surface_destroy(cs);
                if (c.matrix) {
                    // The recorded matrix maps bitmap to local space, but Cairo wants the way from
                    // local space to the pattern. With a scale of 2 the pattern gets 0.5, so local
                    // x = 10 reads bitmap x = 5. A matrix without an inverse cannot paint.
                    Matrix inv = *c.matrix;
                    if (!inv.invert()) {
                        cairo_pattern_destroy(pat);
                        return false;
                    }
                    cairo_matrix_t cm = {inv.a, inv.b, inv.c, inv.d, inv.tx, inv.ty};
                    cairo_pattern_set_matrix(pat, &cm);
                }
                // Outside the bitmap, REPEAT tiles it and PAD goes on with its edge pixels.
                cairo_pattern_set_extend(pat, c.flag ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
                cairo_pattern_set_filter(pat, c.flag2 ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
                cairo_set_source(cr, pat);
                cairo_pattern_destroy(pat);
                return true;
            }
            case Graphics::Command::BeginGradientFill: {
                if (c.colors.empty()) return false;
                cairo_pattern_t* pat;
                // Before the matrix the gradient spans -819.2 to 819.2 around the origin. In a
                // radial one the inner circle has radius 0 and sits at the focal point: 0.5 puts
                // it at x = 409.6.
                if (c.s1 == "radial")
                    pat = cairo_pattern_create_radial(c.v[0] * 819.2, 0, 0, 0, 0, 819.2);
                else
                    pat = cairo_pattern_create_linear(-819.2, 0, 819.2, 0);
                for (size_t i = 0; i < c.colors.size(); ++i) {
                    // Missing ratios are spread evenly over 0..255 by index: three colours without
                    // ratios get 0, 127.5 and 255. A single colour gets 0, which avoids dividing
                    // by zero.
                    double ratio = i < c.ratios.size() ? c.ratios[i] : (c.colors.size() == 1 ? 0 : 255.0 * i / (c.colors.size() - 1));
                    double a = i < c.alphas.size() ? c.alphas[i] : 1;
                    if (!std::isfinite(ratio)) ratio = 0;
                    if (!std::isfinite(a)) a = 1;
                    uint32_t col = c.colors[i];
                    cairo_pattern_add_color_stop_rgba(pat, std::clamp(ratio, 0.0, 255.0) / 255.0,
                                                      ((col >> 16) & 0xFF) / 255.0, ((col >> 8) & 0xFF) / 255.0,
                                                      (col & 0xFF) / 255.0, std::clamp(a, 0.0, 1.0));
                }
                if (c.matrix) {
                    Matrix inv = *c.matrix;
                    if (!inv.invert()) {
                        cairo_pattern_destroy(pat);
                        return false;
                    }
                    cairo_matrix_t cm = {inv.a, inv.b, inv.c, inv.d, inv.tx, inv.ty};
                    cairo_pattern_set_matrix(pat, &cm);
                }
                cairo_pattern_set_extend(pat, c.s2 == "reflect" ? CAIRO_EXTEND_REFLECT
                                              : c.s2 == "repeat" ? CAIRO_EXTEND_REPEAT
                                                                 : CAIRO_EXTEND_PAD);
                cairo_set_source(cr, pat);
                cairo_pattern_destroy(pat);
                return true;
            }
            default: return false;
        }
    }

    // Depends on the transformation in force on cr, since a hairline's width is measured back from
    // device space: under a scale of 2 it is 0.5 local units. Caps and joints with a name not
    // listed here come out round.
    void applyLine(const Line& l) {
        double w = l.thickness;
        if (w <= 0) {
            // Hairline: one device pixel whatever the scale.
            double dx = 1, dy = 0;
            cairo_device_to_user_distance(cr, &dx, &dy);
            w = std::sqrt(dx * dx + dy * dy);
        }
        cairo_set_line_width(cr, w);
        cairo_set_line_cap(cr, l.caps == "none" ? CAIRO_LINE_CAP_BUTT
                                : l.caps == "square" ? CAIRO_LINE_CAP_SQUARE
                                                     : CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, l.joints == "miter" ? CAIRO_LINE_JOIN_MITER
                                : l.joints == "bevel" ? CAIRO_LINE_JOIN_BEVEL
                                                      : CAIRO_LINE_JOIN_ROUND);
        cairo_set_miter_limit(cr, l.miter);
    }

    // Cairo holds one current path per context, shared with the fills, so it is emptied before and
    // after. In hit mode the line settings still matter, because cairo_in_stroke() tests against
    // the width, caps and joints.
    void strokeNow(const Line& l, const Path& p) {
        if (p.empty()) return;
        cairo_new_path(cr);
        addPath(cr, p);
        applyLine(l);
        if (hitMode) {
            if (cairo_in_stroke(cr, hx, hy)) hit = true;
        } else {
            rgba(cr, l.color, l.alpha);
            cairo_stroke(cr);
        }
        cairo_new_path(cr);
    }

    // Ends the stroke path collected so far. With a fill open the stroke waits in pendingStrokes,
    // otherwise the fill painted later would cover its inner half; without one it is drawn at
    // once. The new path starts at the pen, so the next lineTo() carries on from there.
    void flushStroke() {
        // A path of moves alone has nothing to draw; round caps could otherwise leave dots.
        bool drawable = std::any_of(strokePath.begin(), strokePath.end(), [](auto& o) { return o.k != PathOp::Move; });
        if (line.on && drawable) {
            if (fill.cmd) pendingStrokes.push_back({line, strokePath});
            else strokeNow(line, strokePath);
        }
        strokePath.clear();
        strokePath.push_back({PathOp::Move, 0, 0, 0, 0, penX, penY});
    }

    void closeFill() {
        // Must come before fill.cmd is cleared: the last stroke then still joins the pending ones
        // and is drawn over the fill.
        flushStroke();
        if (fill.cmd) {
            bool drawable = std::any_of(fillPath.begin(), fillPath.end(), [](auto& o) { return o.k != PathOp::Move; });
            if (drawable) {
                cairo_new_path(cr);
                addPath(cr, fillPath);
                cairo_close_path(cr);
                // Under the even-odd rule overlapping parts of one fill cancel out: a rectangle
                // drawn inside another one in the same fill leaves a hole.
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                if (hitMode) {
                    // Only the geometry counts here. The paint is not looked at, so a fill with
                    // alpha 0 can be hit.
                    if (cairo_in_fill(cr, hx, hy)) hit = true;
                } else if (setFillSource(*fill.cmd)) {
                    cairo_fill(cr);
                }
                cairo_new_path(cr);
            }
        }
        // Strokes come after the fill, in the order they were drawn and each with its own style.
        for (auto& [l, p] : pendingStrokes) strokeNow(l, p);
        pendingStrokes.clear();
        fillPath.clear();
        fill.cmd = nullptr;
    }

    void moveTo(double x, double y) {
        penX = x;
        penY = y;
        // An open fill closes the previous subpath and starts a new one here.
        fillPath.push_back({PathOp::Move, 0, 0, 0, 0, x, y});
        strokePath.push_back({PathOp::Move, 0, 0, 0, 0, x, y});
    }

    void lineTo(double x, double y) {
        // The fill path is empty after closeFill() when no new fill was begun. It then needs a
        // start point, and the pen is where this segment begins.
        if (fillPath.empty()) fillPath.push_back({PathOp::Move, 0, 0, 0, 0, penX, penY});
        fillPath.push_back({PathOp::Line, 0, 0, 0, 0, x, y});
        strokePath.push_back({PathOp::Line, 0, 0, 0, 0, x, y});
        penX = x;
        penY = y;
    }

    void curve(double x1, double y1, double x2, double y2, double x, double y) {
        if (fillPath.empty()) fillPath.push_back({PathOp::Move, 0, 0, 0, 0, penX, penY});
        PathOp op{PathOp::Curve, x1, y1, x2, y2, x, y};
        fillPath.push_back(op);
        strokePath.push_back(op);
        penX = x;
        penY = y;
    }

    // A closed shape: joins the fill as its own subpath and is stroked closed.
    void shape(const Path& p) {
        fillPath.insert(fillPath.end(), p.begin(), p.end());
        strokePath.insert(strokePath.end(), p.begin(), p.end());
        // The pen stays where it was; the stroke path continues from there.
        strokePath.push_back({PathOp::Move, 0, 0, 0, 0, penX, penY});
        fillPath.push_back({PathOp::Move, 0, 0, 0, 0, penX, penY});
    }

    // Four cubic curves, one per quarter, with control points at k times the radius from each
    // quarter's end, which follows an ellipse closely. The box 0, 0, 20, 10 gives radii 10 and 5
    // and starts at its rightmost point (20, 5).
    static Path ellipsePath(double x, double y, double w, double h) {
        const double k = 0.5522847498307936;
        double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry;
        return {{PathOp::Move, 0, 0, 0, 0, cx + rx, cy},
                {PathOp::Curve, cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry},
                {PathOp::Curve, cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy},
                {PathOp::Curve, cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry},
                {PathOp::Curve, cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy},
                {PathOp::Close}};
    }

    static Path roundRectPath(double x, double y, double w, double h, double ew, double eh) {
        // ew and eh are the full size of the corner ellipse, so they are halved, and capped at
        // half the side so that two corners cannot overlap. With w = 30 and ew = 40 the radius is
        // 15 rather than 20, and the straight top edge shrinks to nothing.
        double rx = std::min(ew / 2, std::fabs(w) / 2), ry = std::min(eh / 2, std::fabs(h) / 2);
        const double k = 0.5522847498307936;
        double r = x + w, b = y + h;
        return {{PathOp::Move, 0, 0, 0, 0, x + rx, y},
                {PathOp::Line, 0, 0, 0, 0, r - rx, y},
                {PathOp::Curve, r - rx + k * rx, y, r, y + ry - k * ry, r, y + ry},
                {PathOp::Line, 0, 0, 0, 0, r, b - ry},
                {PathOp::Curve, r, b - ry + k * ry, r - rx + k * rx, b, r - rx, b},
                {PathOp::Line, 0, 0, 0, 0, x + rx, b},
                {PathOp::Curve, x + rx - k * rx, b, x, b - ry + k * ry, x, b - ry},
                {PathOp::Line, 0, 0, 0, 0, x, y + ry},
                {PathOp::Curve, x, y + ry - k * ry, x + rx - k * rx, y, x + rx, y},
                {PathOp::Close}};
    }

    // Draws each triangle by itself and at once, without adding to the fill or stroke path, so
    // line styles do not apply. A bitmap fill with texture coordinates is mapped per triangle;
    // other fills, and bitmaps without coordinates, are painted through setFillSource().
    void triangles(const Graphics::Command& c) {
        const auto& v = c.vertices;
        size_t nv = v.size() / 2;
        std::vector<int> idx = c.indices;
        // Without indices the vertices are taken in threes as they come.
        if (idx.empty())
            for (size_t i = 0; i < nv; ++i) idx.push_back(int(i));
        bool textured = fill.cmd && fill.cmd->kind == Graphics::Command::BeginBitmapFill && fill.cmd->bitmap &&
                        c.uvt.size() >= nv * 2;
        // Three values per vertex only when the count fits exactly: 4 vertices with 12 values have
        // stride 3, and the third value is not read; with 8 values the stride is 2.
        size_t uvStride = (c.uvt.size() >= nv * 3 && c.uvt.size() % 3 == 0 && c.uvt.size() / 3 == nv) ? 3 : 2;
        if (textured && uvStride == 3 && c.uvt.size() < nv * 3) textured = false;
        // One or two indices left over at the end are ignored. An index out of range or a point
        // that is not finite drops just its own triangle.
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            int i0 = idx[t], i1 = idx[t + 1], i2 = idx[t + 2];
            if (i0 < 0 || i1 < 0 || i2 < 0 || size_t(i0) >= nv || size_t(i1) >= nv || size_t(i2) >= nv) continue;
            double x0 = v[2 * i0], y0 = v[2 * i0 + 1], x1 = v[2 * i1], y1 = v[2 * i1 + 1], x2 = v[2 * i2],
                   y2 = v[2 * i2 + 1];
            if (!finite({x0, y0, x1, y1, x2, y2})) continue;
            // Twice the signed area. With y pointing down, (0,0), (10,0), (0,10) runs clockwise
            // and gives 100, so "positive" culls it and "negative" keeps it. Zero means the points
            // lie on one line.
            double area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
            if (area == 0) continue;
            if ((c.s1 == "positive" && area > 0) || (c.s1 == "negative" && area < 0)) continue;
            cairo_new_path(cr);
            cairo_move_to(cr, x0, y0);
            cairo_line_to(cr, x1, y1);
            cairo_line_to(cr, x2, y2);
            cairo_close_path(cr);
            if (hitMode) {
                if (cairo_in_fill(cr, hx, hy)) hit = true;
                cairo_new_path(cr);
                continue;
            }
            if (!fill.cmd) {
                cairo_new_path(cr);
                continue;
            }
            if (!textured) {
                if (setFillSource(*fill.cmd)) cairo_fill(cr);
                cairo_new_path(cr);
                continue;
            }
            auto s = fill.cmd->bitmap->surface();
            if (!s) {
                cairo_new_path(cr);
                continue;
            }
            // Texture coordinates are fractions of the bitmap, turned into pixels here. Values
            // beyond 0..1 wrap around, because the pattern below repeats.
            double W = s->width(), H = s->height();
            auto uv = [&](int i, double& u, double& vv) {
                u = c.uvt[uvStride * i] * W;
                vv = c.uvt[uvStride * i + 1] * H;
            };
            double u0, v0, u1, v1, u2, v2;
            uv(i0, u0, v0);
            uv(i1, u1, v1);
            uv(i2, u2, v2);
            // Texture space -> local: solve the affine map taking (u_i, v_i) to (x_i, y_i).
            double du1 = u1 - u0, dv1 = v1 - v0, du2 = u2 - u0, dv2 = v2 - v0;
            // Zero when the three texture points lie on one line; no single map exists then and
            // the triangle is skipped.
            double det = du1 * dv2 - du2 * dv1;
            if (det == 0 || !std::isfinite(det)) {
                cairo_new_path(cr);
                continue;
            }
            double dx1 = x1 - x0, dy1 = y1 - y0, dx2 = x2 - x0, dy2 = y2 - y0;
            // With a 10 x 10 bitmap mapped fully onto (0,0), (20,0), (0,20), det is 100 and m.a =
            // 20 * 10 / 100 = 2: one texel covers two local units. Cairo gets the inverse, 0.5.
            Matrix m;
            m.a = (dx1 * dv2 - dx2 * dv1) / det;
            m.c = (dx2 * du1 - dx1 * du2) / det;
            m.b = (dy1 * dv2 - dy2 * dv1) / det;
            m.d = (dy2 * du1 - dy1 * du2) / det;
            m.tx = x0 - m.a * u0 - m.c * v0;
            m.ty = y0 - m.b * u0 - m.d * v0;
            Matrix inv = m;
            if (!inv.invert()) {
                cairo_new_path(cr);
                continue;
            }
            keep.push_back(s);
            // Clips only ever shrink in Cairo, so without this save and the restore below the next
            // triangle would be cut to its overlap with this one. The restore also brings back the
            // antialiasing mode.
            cairo_save(cr);
            // Aliased clip so neighbouring triangles meet without hairline seams.
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
            cairo_clip(cr);
            cairo_surface_t* cs = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(s->pixels()),
                                                                      CAIRO_FORMAT_ARGB32, s->width(), s->height(),
                                                                      s->width() * 4);
            cairo_pattern_t* pat = cairo_pattern_create_for_surface(cs);
            cairo_surface_destroy(cs);
            cairo_matrix_t cm = {inv.a, inv.b, inv.c, inv.d, inv.tx, inv.ty};
            cairo_pattern_set_matrix(pat, &cm);
            cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
            cairo_pattern_set_filter(pat, fill.cmd->flag2 ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
            cairo_set_source(cr, pat);
            cairo_pattern_destroy(pat);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    }

    // Meant for one pass per Replayer, as the pen, paths and `hit` start from their initial values
    // and are not reset here. The pen begins at 0, 0.
    void run(const std::vector<std::shared_ptr<const Graphics::Command>>& cmds) {
        cairo_set_antialias(cr, opts.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        strokePath.push_back({PathOp::Move, 0, 0, 0, 0, 0, 0});
        for (auto& cp : cmds) {
            const auto& c = *cp;
            switch (c.kind) {
                case Graphics::Command::BeginFill:
                case Graphics::Command::BeginBitmapFill:
                case Graphics::Command::BeginGradientFill:
                    // Paints what the previous fill collected, and throws away path drawn while no
                    // fill was open, so that it does not become part of the new one. The new fill
                    // starts at the pen, which does not move.
                    closeFill();
                    fill.cmd = &c;
                    fillPath.push_back({PathOp::Move, 0, 0, 0, 0, penX, penY});
                    break;
                case Graphics::Command::EndFill: closeFill(); break;
                case Graphics::Command::LineStyle:
                    // What was drawn so far must get the old style, so it is closed off before the
                    // fields change.
                    flushStroke();
                    // Zero is a valid thickness and gives the hairline; negative, NaN and infinite
                    // ones switch the line off. Widths above 255 are cut, so 300 draws as 255.
                    line.on = std::isfinite(c.v[0]) && c.v[0] >= 0;
                    line.thickness = line.on ? std::min(c.v[0], 255.0) : 0;
                    line.alpha = c.v[1];
                    line.miter = c.v[2];
                    line.color = c.color;
                    line.caps = c.s1;
                    line.joints = c.s2;
                    break;
                case Graphics::Command::MoveTo:
                    // Coordinates that are not finite drop the whole command and leave the pen
                    // where it was, so the next segment starts from the last good point.
                    if (finite({c.v[0], c.v[1]})) moveTo(c.v[0], c.v[1]);
                    break;
                case Graphics::Command::LineTo:
                    if (finite({c.v[0], c.v[1]})) lineTo(c.v[0], c.v[1]);
                    break;
                case Graphics::Command::CurveTo: {
                    if (!finite({c.v[0], c.v[1], c.v[2], c.v[3]})) break;
                    double x0 = penX, y0 = penY, cx = c.v[0], cy = c.v[1], x = c.v[2], y = c.v[3];
                    // Cairo has only cubic curves. The same curve comes from control points two
                    // thirds of the way from each end to the single one: from (0,0) by (30,60) to
                    // (60,0) they are (20,40) and (40,40).
                    curve(x0 + 2.0 / 3 * (cx - x0), y0 + 2.0 / 3 * (cy - y0), x + 2.0 / 3 * (cx - x),
                          y + 2.0 / 3 * (cy - y), x, y);
                    break;
                }
                case Graphics::Command::CubicTo:
                    if (finite({c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5]}))
                        curve(c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5]);
                    break;
                case Graphics::Command::Rect: {
                    double x = c.v[0], y = c.v[1], w = c.v[2], h = c.v[3];
                    if (!finite({x, y, w, h})) break;
                    shape({{PathOp::Move, 0, 0, 0, 0, x, y},
                           {PathOp::Line, 0, 0, 0, 0, x + w, y},
                           {PathOp::Line, 0, 0, 0, 0, x + w, y + h},
                           {PathOp::Line, 0, 0, 0, 0, x, y + h},
                           {PathOp::Close}});
                    break;
                }
                case Graphics::Command::RoundRect:
                    if (finite({c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5]}))
                        shape(roundRectPath(c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5]));
                    break;
                case Graphics::Command::Ellipse:
                    if (finite({c.v[0], c.v[1], c.v[2], c.v[3]})) shape(ellipsePath(c.v[0], c.v[1], c.v[2], c.v[3]));
                    break;
                case Graphics::Command::Triangles: triangles(c); break;
            }
        }
        // Ends the drawing as endFill() would, so a fill left open and the last stroke are painted
        // too.
        closeFill();
    }
};

}  // namespace

// Box around all that is recorded, in local coordinates, kept until the next change. Curves are
// covered through their control points, which enclose them, so the box can be larger than what is
// seen. Segments count even when neither a fill nor a line is set.
Rectangle Graphics::paintBounds() const {
    if (_bounds) return *_bounds;
    double l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
    double maxHalf = 0, lineHalf = 0;
    bool lineOn = false;
    double px = 0, py = 0;
    auto add = [&](double x, double y, bool stroked) {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        double h = stroked && lineOn ? lineHalf : 0;
        // Widened by half the line in force at this command: with thickness 4, a point at x = 10
        // reaches from 8 to 12.
        l = std::min(l, x - h); r = std::max(r, x + h);
        t = std::min(t, y - h); b = std::max(b, y + h);
    };
    for (auto& cp : _commands) {
        const auto& c = *cp;
        switch (c.kind) {
            case Command::LineStyle:
                lineOn = std::isfinite(c.v[0]) && c.v[0] >= 0;
                // Thin lines and hairlines count as at least one unit wide.
                lineHalf = lineOn ? std::max(c.v[0], 1.0) / 2 : 0;
                maxHalf = std::max(maxHalf, lineHalf);
                break;
            case Command::MoveTo: px = c.v[0]; py = c.v[1]; break;
            case Command::LineTo:
                // The start point is added only once something is drawn from it, so a lone
                // moveTo() does not enlarge the box.
                add(px, py, true);
                add(c.v[0], c.v[1], true);
                px = c.v[0]; py = c.v[1];
                break;
            case Command::CurveTo:
                add(px, py, true);
                add(c.v[0], c.v[1], true);
                add(c.v[2], c.v[3], true);
                px = c.v[2]; py = c.v[3];
                break;
            case Command::CubicTo:
                add(px, py, true);
                add(c.v[0], c.v[1], true);
                add(c.v[2], c.v[3], true);
                add(c.v[4], c.v[5], true);
                px = c.v[4]; py = c.v[5];
                break;
            case Command::Rect:
            case Command::RoundRect:
            case Command::Ellipse:
                add(c.v[0], c.v[1], true);
                // Opposite corners are enough, and add() sorts them, so negative widths and
                // heights work.
                add(c.v[0] + c.v[2], c.v[1] + c.v[3], true);
                break;
            case Command::Triangles:
                for (size_t i = 0; i + 1 < c.vertices.size(); i += 2) add(c.vertices[i], c.vertices[i + 1], false);
                break;
            default: break;
        }
    }
    (void)maxHalf;
    // With no point added the limits are still infinite and the wrong way round, which gives an
    // empty rectangle.
    Rectangle res = l <= r && t <= b ? Rectangle(l, t, r - l, b - t) : Rectangle();
    _bounds = res;
    return res;
}

// Draws under the transformation already set on cr. Antialiasing, source and line settings are
// changed and not put back, so a caller that needs its own must save them around this call.
void Graphics::paint(cairo_t* cr, const PaintOptions& options) const {
    Replayer r(cr, options);
    r.run(_commands);
}

bool Graphics::hitTest(double x, double y) const {
    if (_commands.empty()) return false;
    Rectangle b = paintBounds();
    // Spares the replay for points outside the box. In this negated form a NaN coordinate is a
    // miss as well.
    if (!(x >= b.x && y >= b.y && x <= b.get_right() && y <= b.get_bottom())) return false;
    // Cairo needs a surface to make a context, but its fill and stroke tests ignore the surface's
    // size, so one pixel is enough for any point.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(s);
    Replayer r(cr, PaintOptions{});
    r.hitMode = true;
    r.hx = x;
    r.hy = y;
    r.run(_commands);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return r.hit;
}

}  // namespace display
