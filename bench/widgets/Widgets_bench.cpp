// The cost of a frame of an editor screen that nothing changes: a 768 x 320
// stage holding four windows full of widgets (about 30 widgets and 150 display
// objects each). After the first draw every widget is clean, so a frame is an
// empty draw pass plus compositing cached rasters and skin tiles.
//
// References in the same run: an empty frame (clear only) and one frame-sized
// opaque bitmap blit. Also measured: the same screen when one label changes
// its text every frame (a kit label, rasterised by Pango, and a bitmap-font
// label, laid out as glyph tiles), when a caret blinks, and when one window is
// dragged every frame.
//
// Heap allocations of a still frame (the frame loop's enter-frame broadcast,
// queued widget drawing and the render) are counted by replacing the global
// operator new; the reference is the same frame of an empty stage.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

#include "AllocationCount.h"
#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/Shape.h"
#include "display/Sprite.h"
#include "display/Stage.h"
#include "display/Surface.h"
#include "support/CaptionFont.h"
#include "widgets/BitmapLabel.h"
#include "widgets/CheckBox.h"
#include "widgets/ColorChooser.h"
#include "widgets/ComboBox.h"
#include "widgets/HBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/List.h"
#include "widgets/Panel.h"
#include "widgets/ProgressBar.h"
#include "widgets/PushButton.h"
#include "widgets/RadioButton.h"
#include "widgets/ScrollBar.h"
#include "widgets/ScrollPane.h"
#include "widgets/Slider.h"
#include "widgets/Style.h"
#include "widgets/Text.h"
#include "widgets/TextArea.h"
#include "widgets/VBox.h"
#include "widgets/WheelMenu.h"
#include "widgets/WindowComponent.h"

using namespace widgets;

namespace {

constexpr int W = 768, H = 320;

void captionFont() {
    std::string error;
    if (auto font = testsupport::captionFont(error)) ui::BitmapLabel::fontCache["din_ui"] = font;
}

struct Screen {
    std::shared_ptr<display::Stage> stage = display::Stage::create(W, H, 0x222222);
    display::Surface frame{W, H};
    std::shared_ptr<Label> changing;
    std::shared_ptr<InputText> input;
    std::shared_ptr<WindowComponent> dragged;
    std::shared_ptr<WheelMenu> menu;
    int windows = 0;

    explicit Screen(int windowCount) {
        Style::setStyle("nord-dark");
        captionFont();
        auto root = std::make_shared<display::Sprite>();
        stage->addChild(root);
        for (int i = 0; i < windowCount; ++i) addWindow(root, 4 + (i % 2) * 380, 4 + (i / 2) * 158);
        Component::drawAll();
        // Two frames: rasters built, and the text area's bar updated.
        stage->enterFrame(0);
        Component::drawAll();
        stage->render(frame);
        stage->render(frame);
    }

    void addWindow(const std::shared_ptr<display::Sprite>& root, double x, double y) {
        auto window = WindowComponent::create(root, x, y, "Window " + std::to_string(++windows), 376, 154);
        if (!dragged) dragged = window;
        auto columns = HBox::create(window, 6, 4);
        auto left = VBox::create(columns);
        left->set_spacing(3);
        auto label = Label::create(left, 0, 0, "Label 0");
        if (!changing) changing = label;
        PushButton::create(left, 0, 0, "Push");
        CheckBox::create(left, 0, 0, "Check")->setSize(100, 24);
        RadioButton::create(left, 0, 0, "Radio");
        HSlider::create(left)->set_value(30);
        ProgressBar::create(left)->set_value(0.4);
        auto right = VBox::create(columns);
        right->set_spacing(3);
        auto input = InputText::create(right, 0, 0, "Input");
        input->setSize(150, 24);
        if (!this->input) this->input = input;
        auto area = TextArea::create(right, 0, 0, "one\ntwo\nthree\nfour\nfive\nsix");
        area->setSize(150, 50);
        auto row = HBox::create(right);
        auto pane = ScrollPane::create(row);
        pane->setSize(100, 40);
        pane->contentHeight = 120;
        Panel::create(pane, 0, 0, 90, 120);
        VScrollBar::create(row)->setSize(10, 40);
        Label::create(right, 0, 0, "Another label");
    }

    // A window of choosers: a colour chooser, two combo boxes, a list of 200
    // items and a shown wheel menu (with its drop shadow).
    std::shared_ptr<List> addChoiceWindow(double x, double y) {
        auto root = std::static_pointer_cast<display::DisplayObjectContainer>(stage->getChildAt(0));
        auto window = WindowComponent::create(root, x, y, "Choices", 376, 154);
        auto columns = HBox::create(window, 6, 4);
        auto left = VBox::create(columns);
        left->set_spacing(3);
        ColorChooser::create(left, 0, 0, 0x5E81AC);
        ComboBox::create(left, 0, 0, "Colour", listItemsOf({"Red", "Green", "Blue"}))->set_selectedItem("Green");
        ComboBox::create(left, 0, 0, "Nothing");
        auto items = std::make_shared<ListItems>();
        for (int i = 0; i < 200; ++i) items->push_back("Item " + std::to_string(i));
        auto list = List::create(columns, 0, 0, items, 150, 0);
        list->maxHeight = 140;
        list->removeItemAt(199);  // rebuilds the rows for the lower bound
        auto menu = WheelMenu::create(window, 4, 60, 40, 8);
        const char* labels[] = {"Edit", "Cancel", "Delete", "Clone"};
        for (int i = 0; i < 4; ++i) menu->setItem(i, std::string(labels[i]), i);
        menu->show(300, 75);
        this->menu = menu;
        Component::drawAll();
        stage->enterFrame(0);
        Component::drawAll();
        stage->render(frame);
        stage->render(frame);
        return list;
    }

    // A one-pixel bar in the first window's input field, drawn once.
    std::shared_ptr<display::Shape> addCaret() {
        auto caret = std::make_shared<display::Shape>();
        caret->get_graphics().beginFill(0xECEFF4);
        caret->get_graphics().drawRect(0, 0, 1, 14);
        caret->set_x(30);
        caret->set_y(5);
        input->addChild(caret);
        still();
        return caret;
    }

    void still() {
        Component::drawAll();
        stage->render(frame);
    }
};

void BM_EmptyFrame(benchmark::State& state) {
    auto stage = display::Stage::create(W, H, 0x222222);
    display::Surface frame(W, H);
    for (auto _ : state) {
        Component::drawAll();
        stage->invalidate();  // a reference that draws every frame
        stage->render(frame);
        benchmark::DoNotOptimize(frame.pixels());
    }
}
BENCHMARK(BM_EmptyFrame);

void BM_OneBitmapBlit(benchmark::State& state) {
    auto stage = display::Stage::create(W, H, 0x222222);
    auto data = std::make_shared<display::BitmapData>(W, H, false, 0xFF434C5E);
    stage->addChild(std::make_shared<display::Bitmap>(data));
    display::Surface frame(W, H);
    stage->render(frame);
    for (auto _ : state) {
        Component::drawAll();
        stage->invalidate();  // a reference that draws every frame
        stage->render(frame);
        benchmark::DoNotOptimize(frame.pixels());
    }
}
BENCHMARK(BM_OneBitmapBlit);

void BM_StillWidgetWindows(benchmark::State& state) {
    Screen screen(4);
    for (auto _ : state) {
        screen.still();
        benchmark::DoNotOptimize(screen.frame.pixels());
    }
    state.counters["widgetsQueued"] = double(Component::queuedCount());
}
BENCHMARK(BM_StillWidgetWindows);

void BM_OneLabelChangesEachFrame(benchmark::State& state) {
    Screen screen(4);
    int n = 0;
    for (auto _ : state) {
        screen.changing->set_text("Label " + std::to_string(++n % 1000));
        screen.still();
        benchmark::DoNotOptimize(screen.frame.pixels());
    }
}
BENCHMARK(BM_OneLabelChangesEachFrame);

// An editor's caret blinks: a one-pixel bar in the first window's input
// field shows and hides every frame.
void BM_CaretBlinksEachFrame(benchmark::State& state) {
    Screen screen(4);
    auto caret = screen.addCaret();
    bool shown = true;
    for (auto _ : state) {
        shown = !shown;
        caret->set_visible(shown);
        screen.still();
        benchmark::DoNotOptimize(screen.frame.pixels());
    }
}
BENCHMARK(BM_CaretBlinksEachFrame);

void BM_OneBitmapLabelChangesEachFrame(benchmark::State& state) {
    Screen screen(4);
    // Beside the kit label of the case above, so both redraw the same area.
    auto caption = ui::BitmapLabel::create(screen.changing->get_parent(), "Caption 0", nullptr, false);
    screen.still();
    int n = 0;
    for (auto _ : state) {
        caption->set_text("Caption " + std::to_string(++n % 1000));
        screen.still();
        benchmark::DoNotOptimize(screen.frame.pixels());
    }
}
BENCHMARK(BM_OneBitmapLabelChangesEachFrame);

void BM_OneWindowMovesEachFrame(benchmark::State& state) {
    Screen screen(4);
    int n = 0;
    for (auto _ : state) {
        screen.dragged->move(4 + (++n % 20), 4);
        screen.still();
        benchmark::DoNotOptimize(screen.frame.pixels());
    }
}
BENCHMARK(BM_OneWindowMovesEachFrame);

// The wheel menu shown (1) or hidden (0, the reference for its drop shadow).
void BM_StillChoiceWindows(benchmark::State& state) {
    Screen screen(3);
    screen.addChoiceWindow(384, 162);
    if (!state.range(0)) screen.menu->hide();
    screen.still();
    for (auto _ : state) {
        screen.still();
        benchmark::DoNotOptimize(screen.frame.pixels());
    }
    state.counters["widgetsQueued"] = double(Component::queuedCount());
}
BENCHMARK(BM_StillChoiceWindows)->Arg(1)->Arg(0);

// A label changes every frame beside the wheel menu, shown (1) or hidden (0):
// the frame is drawn again, the menu's shadow need not be.
void BM_ChoiceWindowsLabelChanges(benchmark::State& state) {
    Screen screen(3);
    screen.addChoiceWindow(384, 162);
    if (!state.range(0)) screen.menu->hide();
    screen.still();
    int n = 0;
    for (auto _ : state) {
        screen.changing->set_text("Label " + std::to_string(++n % 1000));
        screen.still();
        benchmark::DoNotOptimize(screen.frame.pixels());
    }
}
BENCHMARK(BM_ChoiceWindowsLabelChanges)->Arg(1)->Arg(0);

// The still screen drawn whole every frame anyway (what a still frame cost
// before the stage learnt to skip it): the render walk itself.
void BM_RedrawnWidgetWindows(benchmark::State& state) {
    Screen screen(4);
    for (auto _ : state) {
        screen.stage->invalidate();
        screen.still();
        benchmark::DoNotOptimize(screen.frame.pixels());
    }
}
BENCHMARK(BM_RedrawnWidgetWindows);

// Heap allocations in one frame (enter-frame broadcast, queued drawing,
// render) after the first frames: four windows, still, drawn whole again or
// with a caret blinking (drawn again in places), and an empty stage.
void countFrameAllocations(benchmark::State& state, Screen* screen, const std::function<void()>& change = {}) {
    auto empty = display::Stage::create(W, H, 0x222222);
    display::Stage& stage = screen ? *screen->stage : *empty;
    display::Surface frame(W, H);
    display::Surface& target = screen ? screen->frame : frame;
    int64_t now = 0;
    auto step = [&] {
        stage.enterFrame(now += 16);
        Component::drawAll();
        if (change) change();
        stage.render(target);
    };
    for (int i = 0; i < 3; ++i) step();
    long total = 0, frames = 0;
    for (auto _ : state) {
        long before = benchalloc::count();
        step();
        total += benchalloc::count() - before;
        ++frames;
    }
    state.counters["allocsPerFrame"] = frames ? double(total) / double(frames) : 0;
}

void BM_AllocationsStillWidgetWindows(benchmark::State& state) {
    Screen screen(4);
    countFrameAllocations(state, &screen);
}
BENCHMARK(BM_AllocationsStillWidgetWindows);

void BM_AllocationsRedrawnWidgetWindows(benchmark::State& state) {
    Screen screen(4);
    countFrameAllocations(state, &screen, [&] { screen.stage->invalidate(); });
}
BENCHMARK(BM_AllocationsRedrawnWidgetWindows);

void BM_AllocationsCaretBlinks(benchmark::State& state) {
    Screen screen(4);
    auto caret = screen.addCaret();
    countFrameAllocations(state, &screen, [&] { caret->set_visible(!caret->get_visible()); });
}
BENCHMARK(BM_AllocationsCaretBlinks);

void BM_AllocationsEmptyStage(benchmark::State& state) { countFrameAllocations(state, nullptr); }
BENCHMARK(BM_AllocationsEmptyStage);

// The list refills its rows from a new offset every frame (a wheel step).
void BM_ListScrollsEachFrame(benchmark::State& state) {
    Screen screen(3);
    auto list = screen.addChoiceWindow(384, 162);
    auto bar = list->get_scrollbar();
    int n = 0;
    for (auto _ : state) {
        bar->set_value(++n % 100);
        list->fillItems();
        screen.still();
        benchmark::DoNotOptimize(screen.frame.pixels());
    }
}
BENCHMARK(BM_ListScrollsEachFrame);

}  // namespace
