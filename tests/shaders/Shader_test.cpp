// The parameter model shared by every effect: declarations, defaults, writes,
// the plain drawing rule of the bases, and how a draw is checked.

#include <gtest/gtest.h>

#include <numbers>

#include "EffectTestImage.h"
#include "shaders/Blur.h"
#include "shaders/Calibration.h"
#include "shaders/DisplayObjectShader.h"
#include "shaders/DotScreen.h"
#include "shaders/EffectTable.h"
#include "shaders/FilmShader.h"
#include "shaders/FrameworkGraphicsShader.h"
#include "shaders/Glitch.h"
#include "shaders/GrayScale.h"
#include "shaders/GraphicsShader.h"
#include "shaders/Hexagonate.h"
#include "shaders/HueShift.h"
#include "shaders/Invert.h"
#include "shaders/Pixelated.h"
#include "shaders/Scanline.h"
#include "shaders/Shockwave.h"
#include "shaders/Threshold.h"
#include "shaders/ViewContext.h"
#include "shaders/Wavy.h"
#include "util/Log.h"

namespace shaders::test {
namespace {

// One row of expectations: the table name, the class it builds and the starting values of its
// parameters. The views point at string literals, which outlive the rows.
struct DefaultCase {
    std::string_view name;
    std::string_view className;
    std::vector<std::pair<std::string_view, std::vector<double>>> values;
};

TEST(EffectTable, FifteenEffectsBuildWithTheirDefaults) {
    // The hexagon's texSize and the shockwave's centre are taken from the view at construction, so
    // a provider left installed by another test would change the defaults expected below.
    ViewContext::reset();
    const double pi = std::numbers::pi;
    const std::vector<DefaultCase> cases = {
        {"retro tv", "Scanline", {{"scanlines", {100}}, {"curve", {6}}}},
        {"glitch", "Glitch",
         {{"uTime", {0}}, {"shake_power", {0.03}}, {"shake_rate", {0.2}}, {"shake_speed", {5}},
          {"shake_block_size", {30}}, {"shake_color_rate", {0.02}}}},
        {"dot screen", "DotScreen", {{"scale", {pi / 3}}, {"angle", {4.5}}, {"center", {0, 0}}, {"texSize", {400, 400}}}},
        {"blur", "Blur", {{"textureSize", {256}}}},
        {"shockwave", "Shockwave", {{"uTime", {0}}, {"center", {0, 0}}, {"sx", {10}}, {"sy", {0.8}}, {"speed", {1}}}},
        {"wavy", "Wavy", {{"speed", {10}}, {"wavy", {10}}, {"depth", {0.01}}}},
        {"film", "FilmShader", {{"nIntensity", {0.5}}, {"sIntensity", {0.3}}, {"sCount", {400}}, {"grayscale", {0}}}},
        {"hexagon", "Hexagonate", {{"scale", {5}}, {"center", {0, 0}}, {"texSize", {960, 640}}}},
        {"grayscale", "GrayScale", {}},
        {"pixelize", "Pixelated", {{"pixelization", {2048}}}},
        {"invert", "Invert", {}},
        {"color shift", "HueShift", {{"colorShift", {0.5}}}},
        {"threshold", "Threshold", {{"thresh", {0.5}}}},
        {"hq2x", "Hq2x", {}},
        {"calibration", "Calibration", {{"brightness", {0.15}}, {"contrast", {1.2}}, {"saturation", {1.5}}}},
    };
    // Stops here on a wrong count, which keeps names()[i] in range for the 15 rows below. The rows
    // also fix the order of the table.
    ASSERT_EQ(EffectTable::names().size(), 15u);
    for (size_t i = 0; i < cases.size(); ++i) {
        const DefaultCase& c = cases[i];
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(EffectTable::names()[i], c.name);
        auto effect = EffectTable::create(c.name);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->className(), c.className);
        ASSERT_NE(effect->data("uTime"), nullptr) << "every effect declares uTime";
        for (const auto& [param, want] : c.values) {
            const ShaderParameter* p = effect->data(param);
            ASSERT_NE(p, nullptr) << param;
            // The sizes have to agree before the loop indexes both vectors. A parameter without a
            // value would otherwise be read past its end.
            ASSERT_EQ(p->value.size(), want.size()) << param;
            for (size_t k = 0; k < want.size(); ++k) EXPECT_DOUBLE_EQ(p->value[k], want[k]) << param;
        }
        // Only the two that reset the clock at construction have a time before the first frame.
        const bool timed = c.className == "Glitch" || c.className == "Shockwave";
        EXPECT_EQ(effect->data("uTime")->isSet(), timed);
    }
    // An unknown name yields a null pointer, so callers have to check the result before using it.
    EXPECT_EQ(EffectTable::create("sepia"), nullptr);
}

TEST(ShaderParameters, DeclaredInProgramOrderPerBase) {
    Threshold onProgramBase;
    Blur onFrameworkBase;
    GrayScale onDisplayObjectBase;
    // Collects the names in the order parameters() returns them, so the comparisons below fail on
    // a changed order as well as on a changed name.
    auto names = [](const Shader& s) {
        std::vector<std::string> out;
        for (const ShaderParameter* p : s.parameters()) out.push_back(p->name());
        return out;
    };
    // Threshold lists its own thresh before uTime, while Blur lists uTime before its own
    // textureSize. The prefixes differ too: the first base mixes triangle_ and openfl_ names, the
    // second uses openfl_ throughout.
    EXPECT_EQ(names(onProgramBase),
              (std::vector<std::string>{"triangle_Alpha", "triangle_ColorMultiplier", "triangle_ColorOffset",
                                        "openfl_Position", "openfl_TextureCoord", "openfl_Matrix",
                                        "triangle_HasColorTransform", "openfl_TextureSize", "bitmap", "thresh",
                                        "uTime"}));
    EXPECT_EQ(names(onFrameworkBase),
              (std::vector<std::string>{"openfl_Alpha", "openfl_ColorMultiplier", "openfl_ColorOffset",
                                        "openfl_Position", "openfl_TextureCoord", "openfl_Matrix",
                                        "openfl_HasColorTransform", "openfl_TextureSize", "bitmap", "uTime",
                                        "textureSize"}));
    // Index 8 is the image slot, called bitmap on the other two bases. With a shorter list at()
    // throws instead of reading past the end.
    EXPECT_EQ(names(onDisplayObjectBase).at(8), "openfl_Texture");
    EXPECT_EQ(onProgramBase.data("triangle_ColorMultiplier")->components(), 4);
    EXPECT_EQ(onProgramBase.data("openfl_Matrix")->components(), 16);
    EXPECT_TRUE(onProgramBase.data("bitmap")->isImageInput());
}

TEST(ShaderParameters, ArgumentZeroIsTakenAsZero) {
    // A zero argument must not be mistaken for one left out: Threshold(0) has to hold 0, not its
    // default of 0.5. The same goes for each effect built below.
    Threshold threshold(0);
    HueShift hue(0);
    Calibration calibration(0, 0, 0);
    Pixelated pixelated(0);
    Blur blur(0);
    Wavy wavy(0, 0, 0);
    FilmShader film(0, 0, 0, false);
    Glitch glitch(0, 0, 0, 0, 0);
    Scanline scanline(0, 0);
    EXPECT_EQ(threshold.thresh.value, std::vector<double>{0});
    EXPECT_EQ(hue.colorShift.value, std::vector<double>{0});
    EXPECT_EQ(calibration.brightness.value, std::vector<double>{0});
    EXPECT_EQ(calibration.contrast.value, std::vector<double>{0});
    EXPECT_EQ(calibration.saturation.value, std::vector<double>{0});
    EXPECT_EQ(pixelated.pixelization.value, std::vector<double>{0});
    EXPECT_EQ(blur.textureSize.value, std::vector<double>{0});
    EXPECT_EQ(wavy.depth.value, std::vector<double>{0});
    EXPECT_EQ(film.nIntensity.value, std::vector<double>{0});
    EXPECT_EQ(film.sCount.value, std::vector<double>{0});
    EXPECT_EQ(glitch.shake_block_size.value, std::vector<double>{0});
    EXPECT_EQ(scanline.curve.value, std::vector<double>{0});
    // A middle argument left out keeps its default while the others are taken.
    Calibration partial(0.5, std::nullopt, 2);
    EXPECT_EQ(partial.contrast.value, std::vector<double>{1.2});
    EXPECT_EQ(partial.saturation.value, std::vector<double>{2});
    FilmShader greyFilm(0.5, 0.3, 400, true);
    // The flag is stored as a number like other parameters, so true becomes 1.
    EXPECT_EQ(greyFilm.grayscale.value, std::vector<double>{1});
}

TEST(ShaderParameters, OnlyDeclaredValuesCanBeWritten) {
    Invert invert;
    // Collects the log lines written from here on, so the refusals below can be checked by message
    // as well as by return value.
    util::log::Capture cap;
    EXPECT_TRUE(invert.setParameter("uTime", {2.5}));
    EXPECT_EQ(invert.uTime.value, std::vector<double>{2.5});
    EXPECT_FALSE(invert.setParameter("thresh", {0.3}));
    EXPECT_TRUE(cap.contains("Invert has no parameter thresh"));
    // bitmap is declared, yet it takes a picture rather than numbers, so the write is refused with
    // a different message.
    EXPECT_FALSE(invert.setParameter("bitmap", {1}));
    EXPECT_TRUE(cap.contains("bitmap is an image input"));
    // The refused write must not have added the parameter on the side.
    EXPECT_EQ(invert.data("thresh"), nullptr);
}

TEST(ShaderParameters, ViewBuiltEffectsReadTheViewAtConstruction) {
    ViewContext::State view{1200, 800, 100, -50};
    // The lambda holds view by reference, so assigning to view changes what effects built later
    // will see. It also means the provider must be removed before view goes out of scope.
    ViewContext::setProvider([&] { return view; });
    Shockwave wave(600, 400);
    Hexagonate hex;
    // The view's offset is added before dividing by its size: (600 + 100) / 1200 is about 0.583
    // and (400 - 50) / 800 is 0.4375.
    EXPECT_DOUBLE_EQ(wave.center.value[0], 700.0 / 1200);
    EXPECT_DOUBLE_EQ(wave.center.value[1], 350.0 / 800);
    EXPECT_EQ(hex.texSize.value, (std::vector<double>{1200, 800}));
    // Later view changes reach only effects built afterwards.
    view = {480, 320, 0, 0};
    EXPECT_EQ(hex.texSize.value, (std::vector<double>{1200, 800}));
    EXPECT_EQ(Hexagonate().texSize.value, (std::vector<double>{480, 320}));
    // A view of no size must not put the centre at infinity.
    view = {0, 0, 0, 0};
    // Plain division by the view size would give 10 / 0, which is infinite. Only a finite centre
    // is required here, not a particular value.
    Shockwave degenerate(10, 10);
    EXPECT_TRUE(std::isfinite(degenerate.center.value[0]));
    EXPECT_TRUE(std::isfinite(degenerate.center.value[1]));
    // The checks above are EXPECTs, which don't leave the test early, so a failed one still
    // reaches this call and no provider is left referring to a dead local.
    ViewContext::reset();
}

TEST(ShaderParameters, DotScreenStoresPiOverScale) {
    DotScreen dots(2);
    EXPECT_DOUBLE_EQ(dots.scale.value[0], std::numbers::pi / 2);
    dots.setScale(0);
    // Zero is stored as 0 instead of the infinity that pi / 0 would give. DotScreen's drawing then
    // has a finite scale to work with.
    EXPECT_EQ(dots.scale.value, std::vector<double>{0});
}

TEST(ShaderApply, RejectsMisfitOutputAndFrames) {
    Image src = ramp(4, 3);
    Invert invert;
    util::log::Capture cap;
    Image small(3, 3);
    // The frame is the whole 4 x 3 source and the output only 3 x 3, so the draw is refused rather
    // than cropped.
    EXPECT_FALSE(invert.apply(src.input(), small.view()));
    EXPECT_TRUE(cap.contains("does not match the frame"));
    ShaderInput outside = src.input();
    outside.frameX = 2;
    outside.frameWidth = 3;
    // The frame is now 3 x 3 and fits the output, which leaves its position as the reason to
    // refuse: 2 + 3 = 5 columns in a sheet of 4.
    EXPECT_FALSE(invert.apply(outside, small.view()));
    EXPECT_TRUE(cap.contains("is not inside"));
    // Drops the two earlier messages so that the emptiness check covers only the next call. An
    // empty input is refused too, but without a log line.
    cap.clear();
    EXPECT_FALSE(invert.apply(ShaderInput{}, small.view()));
    EXPECT_TRUE(cap.lines().empty());
    EXPECT_EQ(small.px, std::vector<uint32_t>(9, 0u)) << "a refused draw writes nothing";
}

TEST(ShaderApply, InPlaceDrawEqualsSeparateOutput) {
    Image src = ramp(9, 7);
    Blur blur(9);
    Image separate = applyTo(blur, src);
    Image inPlace = src;
    // Blur reads neighbours, so writing results straight over the source would feed blurred pixels
    // into later ones. With size 9 the samples do reach the adjacent columns and rows, which makes
    // such a mix-up visible.
    ASSERT_TRUE(blur.apply(inPlace.input(), inPlace.view()));
    EXPECT_EQ(inPlace.px, separate.px);
    // Drawing also stores the size of the source in this parameter.
    EXPECT_EQ(blur.openfl_TextureSize.value, (std::vector<double>{9, 7}));
}

TEST(BaseRule, ProgramBaseDrawsNothingUntilItsAlphaIsFed) {
    Image src(2, 1, std::vector<uint32_t>{argb(255, 200, 100, 50), argb(128, 64, 32, 0)});
    GraphicsShader base;
    Image out = applyTo(base, src);
    // triangle_Alpha has no value yet, and the draw still succeeds but leaves every pixel
    // transparent black.
    EXPECT_EQ(out.px, (std::vector<uint32_t>{0, 0}));
    base.triangle_Alpha.value = {0.5};
    out = applyTo(base, src);
    // Colours are premultiplied, so alpha scales all four channels: red 200 becomes 100 and the
    // opaque pixel becomes half transparent.
    EXPECT_TRUE(near(out.at(0, 0), {200 / 255.0 * 0.5, 100 / 255.0 * 0.5, 50 / 255.0 * 0.5, 0.5}));
    // With a colour transform: un-premultiply, multiply, add offset / 255, clamp, premultiply.
    base.triangle_Alpha.value = {1};
    base.triangle_HasColorTransform.value = {1};
    base.triangle_ColorMultiplier.value = {0.5, 1, 2, 1};
    base.triangle_ColorOffset.value = {0, 51, 0, 0};
    out = applyTo(base, src);
    const double a = 128 / 255.0;
    // Red 64 under alpha 128 is 0.5 unpremultiplied, halved to 0.25 and stored as about 32. Green
    // is 0.25 + 51 / 255 = 0.45, stored as about 58. Blue stays 0 despite its multiplier of 2.
    EXPECT_TRUE(near(out.at(1, 0), {0.5 * (64 / 255.0) / a * a, (32 / 255.0 / a + 0.2) * a, 0, a}));
}

TEST(BaseRule, FrameworkBasesUseTheFedAlphaAndColourTransform) {
    Image src(3, 1, std::vector<uint32_t>{argb(255, 255, 255, 255), argb(0, 0, 0, 0), argb(102, 51, 0, 102)});
    // Both bases run through the same expectations, so their drawing rules can't drift apart
    // unnoticed.
    for (int which = 0; which < 2; ++which) {
        std::unique_ptr<Shader> s;
        if (which == 0) s = std::make_unique<FrameworkGraphicsShader>();
        else s = std::make_unique<DisplayObjectShader>();
        ShaderInput in = src.input();
        // Here alpha and the colour transform come in with the draw input, unlike the program base
        // above, which is fed through its parameters.
        in.alpha = 0.5f;
        in.hasColorTransform = true;
        in.colorMultiplier[3] = 0.5f;
        in.colorOffset[0] = 255;
        Image out(3, 1);
        ASSERT_TRUE(s->apply(in, out.view()));
        // Red is 1 + 255 / 255, clamped to 1, so the offset doesn't show. Alpha is 1 * 0.5 from
        // the multiplier, and the draw alpha halves the premultiplied result to 0.25.
        EXPECT_TRUE(near(out.at(0, 0), {0.25, 0.25, 0.25, 0.25}));
        EXPECT_EQ(out.at(1, 0), 0u) << "a transparent texel stays transparent black, offsets or not";
        // Alpha 102 is 0.4 and red 51 is 0.2, so unpremultiplied red is 0.5, and the offset lifts
        // it to the clamp at 1. Alpha becomes 0.4 * 0.5 = 0.2, and the draw alpha brings red, blue
        // and alpha to 0.1.
        EXPECT_TRUE(near(out.at(2, 0), {0.1, 0, 0.1, 0.1}));
    }
}

}  // namespace
}  // namespace shaders::test
