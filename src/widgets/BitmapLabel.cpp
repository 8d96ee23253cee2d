/*
 * Draws a label with a bitmap font made of a glyph sheet and an XML description, loaded one after
 * the other. set_fontName starts the sheet, loadFontDef follows with the XML, and buildFont puts
 * the finished font into a cache shared by name across labels. Until then draw only logs and
 * returns; afterwards it creates the text field on first use and copies the label's settings into
 * it. `loading` covers the whole chain, so each way out of it must clear the flag.
 */
#include "widgets/BitmapLabel.h"

#include <cmath>

#include "appstate/BuilderState.h"
#include "appstate/Config.h"
#include "display/Assets.h"
#include "display/BitmapData.h"
#include "display/BitmapTextField.h"
#include "display/Event.h"
#include "display/IOErrorEvent.h"
#include "display/SecurityErrorEvent.h"
#include "display/Tilemap.h"
#include "display/URLLoader.h"
#include "display/URLRequest.h"
#include "widgets/AssetLoader.h"
#include "util/Codec.h"
#include "util/Log.h"
#include "widgets/Style.h"

namespace ui {

std::map<std::string, std::shared_ptr<display::BitmapFont>> BitmapLabel::fontCache;

namespace {
// Uses find, not operator[], so asking for an unknown font leaves no null entry in the cache.
std::shared_ptr<display::BitmapFont> cachedFont(const std::string& name) {
    auto it = BitmapLabel::fontCache.find(name);
    return it == BitmapLabel::fontCache.end() ? nullptr : it->second;
}
}  // namespace

std::shared_ptr<BitmapLabel> BitmapLabel::create(const Parent& parent, const std::string& text,
                                                 FontReadyCallback fontReadyCallback, bool sharedTilemap, double x,
                                                 double y) {
    // construct and set_fontName run after the shared pointer exists, because adding children and
    // listeners needs it.
    std::shared_ptr<BitmapLabel> label(new BitmapLabel(text, std::move(fontReadyCallback), sharedTilemap));
    label->construct(parent, x, y);
    // The name is already current: this loads the font only when it is not cached yet.
    label->set_fontName(widgets::Style::BITMAP_FONT);
    return label;
}

BitmapLabel::BitmapLabel(const std::string& text, FontReadyCallback callback, bool shared)
    : widgets::Label(text, 1, true),
      fontReadyCallback(std::move(callback)),
      sharedTilemap(shared),
      _fontName(widgets::Style::BITMAP_FONT),
      _color(static_cast<uint32_t>(widgets::Style::LABEL_TEXT)),
      _size(widgets::Style::BITMAP_FONT_SIZE) {}

// For example, "gothic" with "png" gives "/fonts/gothic/gothic.png"; the sheet and its XML differ
// only in the extension.
std::string BitmapLabel::fontPath(const std::string& name, const std::string& extension) {
    return "/fonts/" + name + "/" + name + "." + extension;
}

// Built on the first call and returned by reference for the life of the process. set_fontName
// checks only the spelling of a name, not whether it is in this list or the next.
const std::vector<std::string>& BitmapLabel::fontNames() {
    static const std::vector<std::string> names{
        "acidic",     "anagram",   "arkhip",      "baloo",       "benjamin",    "bigfish",    "bison",   "cookies",
        "DDIN",       "digital7",  "fancypants",  "felt",        "flavors",     "gothic",     "graffiti",
        "hammerhead", "heavydata", "helvchildren", "hydrophilia", "ink",        "komika",     "kontanter",
        "lavender",   "littlecutie", "magenta",   "makhina",     "maxwell",     "moby",       "montserrat",
        "oduda",      "polaris",   "prime",       "titan",       "sensei",      "showguide",  "squid",
        "typewriter2", "woodennickel"};
    return names;
}

const std::vector<std::string>& BitmapLabel::moreFontNames() {
    static const std::vector<std::string> names{
        "04b09",     "04b19",      "04b30",     "alkhemikal", "attacker",  "awesome",    "bangalore",
        "bitbox1",   "bitbox2",    "comicoro",  "commonpixel", "compass",  "cruelty",    "edition12",
        "efforts",   "equipment",  "expression", "fraktur",   "futile",    "grapesoda",  "hachicro",
        "helvetipxl", "homicide",  "humankind", "hungry",     "improbable", "kiwisoda",  "marksman",
        "matchup",   "memory",     "mines",     "mordred",    "nightmare", "oldpixel",   "owrekynge",
        "pentagram", "pixelate",   "poiiz",     "rivalry",    "scriptorium", "seraphim", "serpent",
        "shattered", "softball",   "spacedust", "targets",    "venice",    "wasted",     "zapper",
        "zelda",     "zombie"};
    return names;
}

// Accepts 1 to 64 ASCII letters, digits, "_" and "-". Dots and slashes are refused, so a name such
// as "../x" cannot change the folder in fontPath. The explicit ranges do not depend on the locale,
// as isalnum would.
bool BitmapLabel::isValidFontName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

void BitmapLabel::resetFontCache() { fontCache.clear(); }

std::string BitmapLabel::toString() const { return "[BitmapLabel](" + _fontName + "):" + _text; }

const std::string& BitmapLabel::set_fontName(const std::string& requested) {
    // A change during a load is ignored: the sheet under way belongs to _fontName, and buildFont
    // would otherwise cache it under the new name.
    if (loading) return requested;
    std::string name = requested;
    if (!isValidFontName(name)) {
        // The name goes into a request path: saved data must not choose what is fetched.
        LOG("ERROR - font name refused, using ", widgets::Style::BITMAP_FONT, ": ", name);
        name = widgets::Style::BITMAP_FONT;
    }
    // Both tests are needed. create passes the name already set by the constructor, which must
    // still start a load when the font is not cached.
    if (name == _fontName && cachedFont(name)) return requested;
    // The field was created for the old font, so it goes now and draw makes another from the new
    // one.
    if (bmTextField) {
        bmTextField->dispose();
        bmTextField.reset();
    }
    _fontName = name;
    if (cachedFont(name)) {
        invalidate();
        updateBorderStyle();
        return requested;
    }
    LOG("font for new fontname not cached:", name);
    // The listener comes off first, so a late completion of the previous sheet cannot start
    // loadFontDef for the new name.
    if (assetLoader) {
        assetLoader->removeEventListener(util::AssetLoader::LOAD_COMPLETE, selfAs<BitmapLabel>(),
                                         &BitmapLabel::loadFontDef);
        assetLoader->cleanup();
    }
    assetLoader = util::AssetLoader::create();
    // Queued without the cache flag, so the sheet stays in this loader's own map. The tag "font"
    // is the same for every font and would collide in the shared cache, which goes by tag.
    assetLoader->enqueue(fontPath(name, "png"), std::string("font"));
    assetLoader->addEventListener(util::AssetLoader::LOAD_COMPLETE, selfAs<BitmapLabel>(), &BitmapLabel::loadFontDef,
                                  false, 0, true);
    // Set before load, because a load that completes inside the call ends in buildFont or
    // failLoad, which clear the flag; setting it afterwards would block later font changes.
    loading = true;
    // Keep the loader: a packaged sheet completes the load inside this call.
    auto loader = assetLoader;
    loader->load();
    return requested;
}

// Runs when the sheet's batch ends, even if the sheet failed; getBitmapData then supplies its red
// placeholder.
void BitmapLabel::loadFontDef(display::Event&) {
    // The digest below covers this whole address, base included, whereas AssetLoader takes the
    // sheet's digest from the path alone. Packaged names have to follow both forms. With no base
    // configured, the address starts with the text "null".
    std::string url = util::Config::getKey(util::Config::ASSETS).value_or("null") + fontPath(_fontName, "xml");
    if (BuilderState::bundled) {
        std::string key = util::md5Hex(url) + ".xml";
        LOG("check cache :", key, " for url:", url);
        std::string id = "assets/" + key;
        if (display::Assets::exists(id, display::AssetType::TEXT)) {
            if (auto text = display::Assets::getText(id)) {
                LOG("font xml cache hit:", *text);
                // A packaged description finishes the font here, without a URLLoader.
                buildFont(*text);
                return;
            }
        }
        LOG("font xml cache miss:", key, " => null");
    }
    LOG("font image loaded, loading font XML:", url);
    // Closes an earlier description request before its loader is replaced.
    if (fontDefLoader) fontDefLoader->close();
    fontDefLoader = std::make_shared<display::URLLoader>();
    auto me = selfAs<BitmapLabel>();
    fontDefLoader->addEventListener(display::Event::COMPLETE, me, &BitmapLabel::fontDefLoadHandler, false, 0, true);
    fontDefLoader->addEventListener(display::IOErrorEvent::IO_ERROR, me, &BitmapLabel::errorHandler, false, 0, true);
    fontDefLoader->addEventListener(display::SecurityErrorEvent::SECURITY_ERROR, me, &BitmapLabel::errorHandler,
                                    false, 0, true);
    fontDefLoader->load(display::URLRequest(url));
}

void BitmapLabel::fontDefLoadHandler(display::Event&) {
    LOG("font load complete, initializing bitmap font");
    // With no loader left the text is empty, and buildFont is left to deal with it like other
    // unusable XML.
    std::string text = fontDefLoader ? fontDefLoader->data : std::string();
    buildFont(text);
}

// Both kinds of error end the load the same way; only the log text differs.
void BitmapLabel::errorHandler(display::Event& event) {
    if (event.get_type() == display::SecurityErrorEvent::SECURITY_ERROR)
        LOG("Unable to load font def.");
    else
        LOG("ERROR: unable to load font XML:", event.toString());
    failLoad();
}

void BitmapLabel::failLoad() {
    // The load is over: the label draws nothing, but a later font change may load again.
    loading = false;
}

void BitmapLabel::buildFont(const std::string& xml) {
    // cleanup drops the loader, and the glyph sheet can be read only through it.
    if (!assetLoader) {
        LOG("ERROR - bitmap font ", _fontName, ": the glyph sheet loader is gone");
        failLoad();
        return;
    }
    std::string error;
    auto font = display::BitmapFont::create(assetLoader->getBitmapData("font"), xml, error);
    if (!font) {
        LOG("ERROR - bitmap font ", _fontName, ": ", error);
        failLoad();
        return;
    }
    // Only a font that was built gets into the cache, so after a failure the next set_fontName
    // with this name loads again.
    fontCache[_fontName] = font;
    loading = false;
    LOG("font init complete:", _fontName);
    // Other labels using this font are not told; they find it in the cache at their next draw.
    invalidate();
    updateBorderStyle();
}

// A shared label draws into the font's own tilemap, requested at the full WIDTH x HEIGHT;
// otherwise it gets a private one of the label's size. Negative sizes become 0 before the cast to
// int.
void BitmapLabel::createTextField(const std::shared_ptr<display::BitmapFont>& font) {
    if (sharedTilemap) {
        tilemap = font->tilemap(BuilderState::WIDTH, BuilderState::HEIGHT);
    } else {
        tilemap = std::make_shared<display::Tilemap>(static_cast<int>(std::max(0.0, _width)),
                                                     static_cast<int>(std::max(0.0, _height)), font->tileset(), true);
    }
    bmTextField = display::BitmapTextField::create(font, _text, tilemap);
    addChild(bmTextField);
}

void BitmapLabel::addChildren() {
    // With the font not cached yet there is no field to make; draw creates it once the font has
    // arrived.
    if (auto font = cachedFont(_fontName)) {
        createTextField(font);
        bmTextField->set_size(_size);
        bmTextField->set_maxWidth(maxWidth);
    }
}

void BitmapLabel::setSize(double w, double h) { widgets::Label::setSize(w, h); }

// An auto-sized label with a field reports the measured text, not _width, which draw refreshes
// only when it runs. get_height does the same.
double BitmapLabel::get_width() const {
    return bmTextField && _autoSize ? bmTextField->get_textWidth() : _width;
}

double BitmapLabel::get_height() const {
    return bmTextField && _autoSize ? bmTextField->get_textHeight() : _height;
}

void BitmapLabel::draw() {
    Component::draw();
    auto font = cachedFont(_fontName);
    if (!font) {
        LOG("cannot draw: no font cached for bitmap font:", _fontName, " this:", toString());
        return;
    }
    // First draw with this font, or the first since set_fontName or cleanup disposed of the field.
    if (!bmTextField) {
        createTextField(font);
        if (fontReadyCallback) {
            // Moved out and cleared before the call, so it runs once even if the callback causes
            // another draw.
            auto callback = std::move(fontReadyCallback);
            fontReadyCallback = nullptr;
            callback(font);
        }
        if (!bmTextField) return;  // the callback changed the font
    }
    // The local pointer keeps the field alive to the end of the method, whatever happens to the
    // member.
    auto field = bmTextField;
    // Immediate updates stay off while several properties change, so the field need not rebuild
    // after each setter.
    field->set_updateImmediately(false);
    field->set_maxWidth(maxWidth);
    field->set_textColor(_color);
    field->set_useTextColor(true);
    field->set_size(_size);
    updateBorderStyle();
    field->set_text(_text);
    // Switched on and off again between setting and measuring, so that the sizes read below belong
    // to the new text; the next group of changes is then held back as well.
    field->set_updateImmediately(true);
    field->set_updateImmediately(false);
    double margin = field->get_borderMargin();
    if (_autoSize) {
        _width = field->get_textWidth();
        _height = field->get_textHeight();
        // The margin counts on both sides: a text 50.2 wide with a margin of 2 gets a tilemap 51 +
        // 4 = 55 wide.
        field->get_tilemap()->set_width(std::ceil(_width) + 2 * margin);
        field->get_tilemap()->set_height(std::ceil(_height) + 2 * margin);
    } else {
        field->get_tilemap()->set_width(_width + 2 * margin);
        field->get_tilemap()->set_height(_height + 2 * margin);
        // Wrapping needs a limit, so a maxWidth of 0 leaves it alone.
        if (maxWidth > 0) field->set_wordWrap(true);
        field->set_autoSize(false);
        field->set_width(_width);
        field->set_height(_height);
    }
    field->set_updateImmediately(true);
    // The label's x is the anchor of the text: at a width of 81, "right" moves the field to -81
    // and "center" to -40. Another value leaves the field where it is.
    if (_textAlign == "left") field->set_x(0);
    else if (_textAlign == "right") field->set_x(-std::trunc(get_width()));
    else if (_textAlign == "center") field->set_x(-std::trunc(get_width() / 2));
}

// Copies the border settings to the field in one batch. The previous update flag is restored, not
// forced on, because draw calls this in the middle of its own held-back changes.
void BitmapLabel::updateBorderStyle() {
    if (!bmTextField) return;
    auto field = bmTextField;
    bool immediate = field->get_updateImmediately();
    field->set_updateImmediately(false);
    field->set_borderStyle(_borderStyle);
    field->set_borderColor(_borderColor);
    field->set_borderSize(_borderSize);
    field->set_borderQuality(1);
    // A shadow falls to the right and down by the border size; the other styles leave the offset
    // untouched.
    if (_borderStyle == display::BitmapFont::Border::Shadow) field->set_shadowOffset(_borderSize, _borderSize);
    field->set_updateImmediately(immediate);
}

uint32_t BitmapLabel::set_color(uint32_t c) {
    if (c != _color) {
        _color = c;
        if (bmTextField) bmTextField->set_textColor(c);
        // Stored with full alpha, so 0x00FF00 becomes 0xFF00FF00; draw later hands this form to
        // the field.
        _color = c | 0xFF000000u;
        invalidate();
    }
    return c;
}

std::string BitmapLabel::get_borderStyle() const {
    switch (_borderStyle) {
        case display::BitmapFont::Border::Shadow: return BORDER_STYLE_SHADOW;
        case display::BitmapFont::Border::Outline: return BORDER_STYLE_OUTLINE;
        default: return BORDER_STYLE_NONE;
    }
}

const std::string& BitmapLabel::set_borderStyle(const std::string& s) {
    // A string that is neither outline nor shadow means no border, so get_borderStyle may return a
    // different text from the one set here.
    auto style = s == BORDER_STYLE_OUTLINE  ? display::BitmapFont::Border::Outline
                 : s == BORDER_STYLE_SHADOW ? display::BitmapFont::Border::Shadow
                                            : display::BitmapFont::Border::None;
    if (style != _borderStyle) {
        _borderStyle = style;
        updateBorderStyle();
        invalidate();
    }
    return s;
}

uint32_t BitmapLabel::set_borderColor(uint32_t c) {
    if (c != _borderColor) {
        _borderColor = c;
        updateBorderStyle();
        invalidate();
    }
    return c;
}

double BitmapLabel::set_borderSize(double v) {
    _borderSize = v;
    // Goes straight to an existing field without asking for a redraw; with no field yet, draw
    // applies the stored size when it makes one.
    if (bmTextField) updateBorderStyle();
    return v;
}

double BitmapLabel::set_size(double v) {
    _size = v;
    if (bmTextField) bmTextField->set_size(v);
    // Draws at once where other setters invalidate, so with the font cached an auto-sized label
    // has its new measurements when this returns.
    draw();
    return v;
}

const std::string& BitmapLabel::set_textAlign(const std::string& s) {
    if (s != _textAlign) {
        _textAlign = s;
        invalidate();
    }
    return s;
}

// Listeners are removed before the description loader is closed and both loaders are released, so
// nothing from the old load reaches the label. The cached font stays for other labels, and a later
// draw can make a new field from it.
void BitmapLabel::cleanup() {
    auto me = selfAs<BitmapLabel>();
    if (assetLoader) assetLoader->removeEventListener(util::AssetLoader::LOAD_COMPLETE, me, &BitmapLabel::loadFontDef);
    if (fontDefLoader) {
        fontDefLoader->removeEventListener(display::Event::COMPLETE, me, &BitmapLabel::fontDefLoadHandler);
        fontDefLoader->removeEventListener(display::IOErrorEvent::IO_ERROR, me, &BitmapLabel::errorHandler);
        fontDefLoader->removeEventListener(display::SecurityErrorEvent::SECURITY_ERROR, me,
                                           &BitmapLabel::errorHandler);
    }
    if (fontDefLoader) fontDefLoader->close();
    assetLoader.reset();
    fontDefLoader.reset();
    // The load ended without buildFont or failLoad, so the flag is cleared here; otherwise
    // set_fontName would ignore later changes.
    loading = false;
    if (bmTextField) {
        bmTextField->dispose();
        bmTextField.reset();
    }
}

}  // namespace ui
