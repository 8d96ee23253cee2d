/*
 * Shows GTK's native open dialog from inside the program's own frame loop, with GTK loaded at run
 * time. choose() builds the dialog and hangs a listener on ENTER_FRAME; each frame pump() gives
 * GTK a bounded turn, and the response handler merely records the result. pump() then reads the
 * path, closes the dialog and calls the answer. A non-null _dialog marks a request in progress and
 * guarantees that GTK is loaded. Refused, failed and cancelled requests are answered through
 * answerLater() with no path.
 */
#include "platform/DesktopFileChooser.h"

#include <gtk/gtk.h>

#include <cctype>
#include <utility>

#include "display/Event.h"
#include "display/EventDispatcher.h"
#include "display/Listener.h"
#include "util/Log.h"
#include "util/SharedLibrary.h"

namespace platform {

namespace {

// GTK's functions this file calls. GLib's and GDK's come through GTK's handle,
// which reaches the libraries GTK itself depends on.
struct GtkApi {
    // decltype takes just the type from GTK's headers, so each pointer matches its real signature
    // without the program linking to the library.
    decltype(&::gtk_disable_setlocale) disableSetlocale = nullptr;
    decltype(&::gtk_init_check) initCheck = nullptr;
    decltype(&::gtk_file_chooser_native_new) nativeNew = nullptr;
    decltype(&::gtk_native_dialog_set_modal) setModal = nullptr;
    decltype(&::gtk_native_dialog_show) show = nullptr;
    decltype(&::gtk_native_dialog_hide) hide = nullptr;
    decltype(&::gtk_native_dialog_destroy) destroy = nullptr;
    decltype(&::gtk_file_chooser_add_filter) addFilter = nullptr;
    decltype(&::gtk_file_chooser_set_local_only) setLocalOnly = nullptr;
    decltype(&::gtk_file_chooser_get_filename) getFilename = nullptr;
    decltype(&::gtk_file_filter_new) filterNew = nullptr;
    decltype(&::gtk_file_filter_set_name) filterSetName = nullptr;
    decltype(&::gtk_file_filter_add_pattern) filterAddPattern = nullptr;
    decltype(&::gdk_display_get_default) defaultDisplay = nullptr;
    decltype(&::gdk_display_flush) flushDisplay = nullptr;
    decltype(&::g_signal_connect_data) connect = nullptr;
    decltype(&::g_signal_handler_disconnect) disconnect = nullptr;
    decltype(&::g_object_unref) unref = nullptr;
    decltype(&::g_free) free = nullptr;
    decltype(&::g_main_context_iteration) iterate = nullptr;
};

bool bindGtk(util::SharedLibrary& l, GtkApi& api, std::string& error) {
    // The chain stops at the first name that fails to bind, leaving the later pointers null, so
    // the table is usable only when this returns true.
    return l.bind("gtk_disable_setlocale", api.disableSetlocale, error) &&
           l.bind("gtk_init_check", api.initCheck, error) &&
           l.bind("gtk_file_chooser_native_new", api.nativeNew, error) &&
           l.bind("gtk_native_dialog_set_modal", api.setModal, error) &&
           l.bind("gtk_native_dialog_show", api.show, error) && l.bind("gtk_native_dialog_hide", api.hide, error) &&
           l.bind("gtk_native_dialog_destroy", api.destroy, error) &&
           l.bind("gtk_file_chooser_add_filter", api.addFilter, error) &&
           l.bind("gtk_file_chooser_set_local_only", api.setLocalOnly, error) &&
           l.bind("gtk_file_chooser_get_filename", api.getFilename, error) &&
           l.bind("gtk_file_filter_new", api.filterNew, error) &&
           l.bind("gtk_file_filter_set_name", api.filterSetName, error) &&
           l.bind("gtk_file_filter_add_pattern", api.filterAddPattern, error) &&
           l.bind("gdk_display_get_default", api.defaultDisplay, error) &&
           l.bind("gdk_display_flush", api.flushDisplay, error) && l.bind("g_signal_connect_data", api.connect, error) &&
           l.bind("g_signal_handler_disconnect", api.disconnect, error) && l.bind("g_object_unref", api.unref, error) &&
           l.bind("g_free", api.free, error) && l.bind("g_main_context_iteration", api.iterate, error);
}

util::LibraryFunctions<GtkApi>& gtkLibrary() {
    // Never unloaded: GTK cannot be, and its threads outlive any dialog.
    static auto& library = *new util::LibraryFunctions<GtkApi>("libgtk-3.so.0", &bindGtk);
    return library;
}

// GTK, started on its first use; null with `error` set when it cannot be.
const GtkApi* openGtk(std::string& error) {
    const GtkApi* gtk = gtkLibrary().get(error);
    if (!gtk) return nullptr;
    // Starting is tried once per table, and a failure is remembered for the rest of the run: later
    // calls report the error without asking GTK again.
    static const GtkApi* started = nullptr;
    static bool failed = false;
    if (started != gtk && !failed) {
        // The program's number formats and parsing rely on the "C" locale.
        gtk->disableSetlocale();
        if (gtk->initCheck(nullptr, nullptr)) started = gtk;
        else failed = true;
    }
    if (started != gtk) {
        error = "GTK cannot open the display";
        return nullptr;
    }
    return gtk;
}

// Only valid after openGtk() has succeeded; the callers here test _dialog first, which is set only
// after that.
const GtkApi& gtk() { return *gtkLibrary().lastLoaded(); }

// Enough for a burst of input between two frames; a frame never waits on GTK.
constexpr int MAX_ITERATIONS_PER_FRAME = 200;

// Gives the ENTER_FRAME listener an owner. The listener exists only while a dialog is open, so GTK
// gets no turns in between.
class FramePump : public display::EventDispatcher {
public:
    std::string className() const override { return "DesktopFileChooser"; }
};

}  // namespace

struct DesktopFileChooserResponse {
    // Runs inside GTK's signal emission, so it just notes the response; pump() destroys the dialog
    // after the emission has returned.
    static void onResponse(GtkNativeDialog*, gint response, gpointer chooser) {
        static_cast<DesktopFileChooser*>(chooser)->_response = response;
    }
};

DesktopFileChooser::DesktopFileChooser() : _frames(std::make_shared<FramePump>()) {}

// Must close the dialog, since GTK holds a bare pointer to this object. An answer still pending is
// dropped without being called.
DesktopFileChooser::~DesktopFileChooser() { closeDialog(); }

// GTK's patterns are case-sensitive, so each letter becomes a pair: "mp3" gives "*.[mM][pP]3".
std::string DesktopFileChooser::pattern(const std::string& extension) {
    std::string out = "*.";
    // unsigned char, because isalpha() is undefined for negative values, which bytes above 127
    // could be as plain char.
    for (unsigned char c : extension) {
        if (std::isalpha(c)) {
            out += '[';
            out += char(std::tolower(c));
            out += char(std::toupper(c));
            out += ']';
        } else {
            out += char(c);
        }
    }
    return out;
}

void DesktopFileChooser::choose(const Request& request, Answer answer) {
    // One dialog at a time: the second request gets no path, while the open dialog and its answer
    // stay untouched.
    if (_dialog) {
        LOG("a file chooser is open already: ", request.title);
        answerLater(std::move(answer), std::nullopt);
        return;
    }
    std::string error;
    const GtkApi* api = openGtk(error);
    if (!api) {
        LOG("ERROR - no file chooser: ", error);
        answerLater(std::move(answer), std::nullopt);
        return;
    }
    GtkFileChooserNative* native =
        api->nativeNew(request.title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, "_Open", "_Cancel");
    // A plain cast, as the GTK_FILE_CHOOSER() macro would call type-checking functions that are
    // not in the table.
    auto* files = reinterpret_cast<::GtkFileChooser*>(native);
    // Limits the choice to local files, so an accepted one has a path for getFilename() to return.
    api->setLocalOnly(files, TRUE);
    if (!request.extensions.empty()) {
        GtkFileFilter* filter = api->filterNew();
        api->filterSetName(filter, request.filterName.c_str());
        for (const auto& extension : request.extensions) api->filterAddPattern(filter, pattern(extension).c_str());
        api->addFilter(files, filter);  // the chooser takes the filter; the first one added is shown
        // Offered only beside an extension filter; with no filter at all the chooser shows every
        // file anyway.
        if (request.allFiles) {
            GtkFileFilter* all = api->filterNew();
            api->filterSetName(all, ALL_FILES);
            api->filterAddPattern(all, "*");
            api->addFilter(files, all);
        }
    }
    auto* dialog = reinterpret_cast<GtkNativeDialog*>(native);
    api->setModal(dialog, TRUE);
    // Connected before the dialog is shown, so no response is missed. `this` is passed without
    // ownership, and closeDialog() must disconnect the handler while the object still exists.
    _handler = api->connect(native, "response", G_CALLBACK(&DesktopFileChooserResponse::onResponse), this, nullptr,
                            GConnectFlags(0));
    _dialog = native;
    _response.reset();
    _answer = std::move(answer);
    LOG("file chooser open: ", request.title);
    api->show(dialog);
    _frames->addEventListener(display::Event::ENTER_FRAME,
                              display::Listener(_frames, "gtk", [this](display::Event&) { pump(); }));
}

void DesktopFileChooser::pump() {
    if (!_dialog) return;
    const GtkApi& api = gtk();
    // FALSE makes each turn non-blocking. The loop ends on a response, when GTK has nothing left
    // to do, or after 200 turns; leftover work waits for the next frame.
    for (int i = 0; i < MAX_ITERATIONS_PER_FRAME && !_response && api.iterate(nullptr, FALSE); ++i) {
    }
    if (!_response) return;
    std::optional<std::string> path;
    if (*_response == GTK_RESPONSE_ACCEPT) {
        // Read before closeDialog(), which releases the dialog and resets _response. The returned
        // string belongs to the caller and must go back through GLib's g_free.
        if (gchar* name = api.getFilename(reinterpret_cast<::GtkFileChooser*>(_dialog))) {
            path = name;
            api.free(name);
        }
    }
    LOG(path ? "file chosen: " + *path : std::string("no file chosen"));
    closeDialog();
    // Moved out and cleared before the call, so the answer may itself call choose() and store a
    // new one without it being wiped afterwards.
    auto answer = std::move(_answer);
    _answer = nullptr;
    if (answer) answer(path);
}

// Unlike pump(), which calls the answer directly, this hands it to answerLater(). Does nothing
// when no dialog is open.
void DesktopFileChooser::cancel() {
    if (!_dialog) return;
    LOG("file chooser closed unanswered");
    closeDialog();
    auto answer = std::move(_answer);
    _answer = nullptr;
    answerLater(std::move(answer), std::nullopt);
}

void DesktopFileChooser::closeDialog() {
    if (!_dialog) return;
    const GtkApi& api = gtk();
    // Built from the same _frames and "gtk" as in choose(); the two must stay alike, as the
    // callback is null here and cannot identify the listener.
    _frames->removeEventListener(display::Event::ENTER_FRAME, display::Listener(_frames, "gtk", nullptr));
    auto* dialog = reinterpret_cast<GtkNativeDialog*>(_dialog);
    // Disconnected first, so that neither hiding nor the turns below can deliver a response to
    // this object.
    api.disconnect(_dialog, _handler);
    api.hide(dialog);
    api.destroy(dialog);
    // Destroying a native dialog does not drop the reference that creating it gave; this does.
    api.unref(_dialog);
    _dialog = nullptr;
    _handler = 0;
    _response.reset();
    // The window leaves the screen now, not at GTK's next turn, which may be far off.
    for (int i = 0; i < MAX_ITERATIONS_PER_FRAME && api.iterate(nullptr, FALSE); ++i) {
    }
    // Sends requests still buffered on the client side to the display server, since GTK may get no
    // further turn to do so.
    if (GdkDisplay* display = api.defaultDisplay()) api.flushDisplay(display);
}

// Applies to all choosers, since they share the one static library.
void DesktopFileChooser::setLibraryFile(const std::string& file) { gtkLibrary().setFile(file); }

const std::string& DesktopFileChooser::libraryFile() { return gtkLibrary().file(); }

}  // namespace platform
