// SPDX-License-Identifier: GPL-3.0-or-later
// core/desktop_palette.h: GTK is asked through the library Qt's GTK theme has already loaded and
// initialised; the program itself neither links nor loads it.
#include "core/desktop_palette.h"

#include <QApplication>
#include <QByteArray>
#include <QLibraryInfo>
#include <QPalette>
#include <QStyle>
#include <QToolTip>
#include <QVersionNumber>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <utility>

#include "core/theme_palette.h"

#if defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace tk::detail {

bool LookChosenOnCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc && argv && argv[i]; ++i) {
        const char* arg = argv[i];
        // Qt takes "--style" as "-style" too.
        if (arg[0] != '-') continue;
        if (arg[1] == '-') ++arg;
        for (const char* option : {"-style", "-stylesheet"}) {
            const std::size_t n = std::strlen(option);
            if (std::strncmp(arg, option, n) == 0 && (arg[n] == '\0' || arg[n] == '=')) return true;
        }
    }
    return false;
}

#if defined(__linux__)

namespace {

// The few GTK 3 declarations needed, as its ABI has them.
struct GdkRGBA {
    double red;
    double green;
    double blue;
    double alpha;
};
using GType = unsigned long;
constexpr GType kNoType = 4;  // G_TYPE_NONE
enum StateFlags : int { kNormal = 0, kInsensitive = 1 << 3, kLink = 1 << 9, kVisited = 1 << 10 };

struct Gtk {
    void* (*displayDefault)();
    void* (*contextNew)();
    void (*contextSetPath)(void*, const void*);
    void (*contextSetState)(void*, int);
    void (*contextGetColor)(void*, int, GdkRGBA*);
    void (*contextGetBackground)(void*, int, GdkRGBA*);
    int (*contextLookupColor)(void*, const char*, GdkRGBA*);
    void* (*pathNew)();
    int (*pathAppendType)(void*, GType);
    void (*pathSetObjectName)(void*, int, const char*);
    void (*pathAddClass)(void*, int, const char*);
    void (*pathFree)(void*);
    GType (*windowType)();
    GType (*labelType)();
    void (*unref)(void*);
    void* (*settingsDefault)();
    unsigned long (*connect)(void*, const char*, void (*)(), void*, void*, int);
};

template <typename F>
bool Find(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

bool FindAll(void* library, Gtk& gtk) {
    return Find(library, "gdk_display_get_default", gtk.displayDefault) &&
           Find(library, "gtk_style_context_new", gtk.contextNew) &&
           Find(library, "gtk_style_context_set_path", gtk.contextSetPath) &&
           Find(library, "gtk_style_context_set_state", gtk.contextSetState) &&
           Find(library, "gtk_style_context_get_color", gtk.contextGetColor) &&
           Find(library, "gtk_style_context_get_background_color", gtk.contextGetBackground) &&
           Find(library, "gtk_style_context_lookup_color", gtk.contextLookupColor) &&
           Find(library, "gtk_widget_path_new", gtk.pathNew) &&
           Find(library, "gtk_widget_path_append_type", gtk.pathAppendType) &&
           Find(library, "gtk_widget_path_iter_set_object_name", gtk.pathSetObjectName) &&
           Find(library, "gtk_widget_path_iter_add_class", gtk.pathAddClass) &&
           Find(library, "gtk_widget_path_free", gtk.pathFree) &&
           Find(library, "gtk_window_get_type", gtk.windowType) &&
           Find(library, "gtk_label_get_type", gtk.labelType) &&
           Find(library, "g_object_unref", gtk.unref) &&
           Find(library, "gtk_settings_get_default", gtk.settingsDefault) &&
           Find(library, "g_signal_connect_data", gtk.connect);
}

look::ThemeColour FromGdk(const GdkRGBA& c) {
    return {c.red, c.green, c.blue, c.alpha};
}

// A style context for a chain of CSS nodes below a window: {object name, class} each.
class Context {
  public:
    struct Node {
        const char* name;
        const char* styleClass;
    };
    Context(const Gtk& gtk, std::initializer_list<Node> nodes) : gtk_(gtk) {
        void* path = gtk.pathNew();
        bool first = true;
        for (const Node& node : nodes) {
            // The first node is the window; labels keep their type, as themes select on it.
            const GType type = first                                  ? gtk.windowType()
                               : std::strcmp(node.name, "label") == 0 ? gtk.labelType()
                                                                      : kNoType;
            first = false;
            const int index = gtk.pathAppendType(path, type);
            gtk.pathSetObjectName(path, index, node.name);
            if (node.styleClass) gtk.pathAddClass(path, index, node.styleClass);
        }
        context_ = gtk.contextNew();
        gtk.contextSetPath(context_, path);
        gtk.pathFree(path);
    }
    ~Context() { gtk_.unref(context_); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    look::ThemeColour Colour(int state) const {
        GdkRGBA c{};
        gtk_.contextSetState(context_, state);
        gtk_.contextGetColor(context_, state, &c);
        return FromGdk(c);
    }
    look::ThemeColour Background(int state) const {
        GdkRGBA c{};
        gtk_.contextSetState(context_, state);
        gtk_.contextGetBackground(context_, state, &c);
        return FromGdk(c);
    }
    // The theme's colour of that name, under its older name when the first is not defined.
    std::optional<look::ThemeColour> Named(const char* name, const char* older) const {
        GdkRGBA c{};
        if (gtk_.contextLookupColor(context_, name, &c)) return FromGdk(c);
        if (older && gtk_.contextLookupColor(context_, older, &c)) return FromGdk(c);
        return std::nullopt;
    }

  private:
    const Gtk& gtk_;
    void* context_;
};

std::optional<look::ThemeColours> ReadTheme(const Gtk& gtk) {
    const Context window(gtk, {{"window", "background"}});
    const auto bg = window.Named("theme_bg_color", "bg_color");
    const auto fg = window.Named("theme_fg_color", "fg_color");
    const auto base = window.Named("theme_base_color", "base_color");
    const auto text = window.Named("theme_text_color", "text_color");
    const auto selected = window.Named("theme_selected_bg_color", "selected_bg_color");
    const auto selectedText = window.Named("theme_selected_fg_color", "selected_fg_color");
    if (!bg || !fg || !base || !text || !selected || !selectedText) return std::nullopt;

    look::ThemeColours theme;
    theme.window = *bg;
    theme.windowText = *fg;
    theme.base = *base;
    theme.text = *text;
    theme.selection = *selected;
    theme.selectionText = *selectedText;
    const Context label(gtk, {{"window", "background"}, {"label", nullptr}});
    theme.disabledText =
        window.Named("insensitive_fg_color", nullptr).value_or(label.Colour(kInsensitive));
    theme.disabledBase = window.Named("insensitive_base_color", nullptr).value_or(*base);
    theme.disabledButton = window.Named("insensitive_bg_color", nullptr).value_or(*bg);
    const Context link(gtk, {{"window", "background"}, {"label", nullptr}, {"link", nullptr}});
    theme.link = link.Colour(kLink);
    // GTK marks a visited link as a link as well.
    theme.visitedLink = link.Colour(kLink | kVisited);
    const Context tooltip(gtk, {{"tooltip", "background"}});
    const Context tooltipLabel(gtk, {{"tooltip", "background"}, {"label", nullptr}});
    theme.tooltip = tooltip.Background(kNormal);
    theme.tooltipText = tooltipLabel.Colour(kNormal);
    return theme;
}

// Qt's GTK theme plugin is part of the process: Qt loads a theme plugin only to use it.
bool GtkThemePluginLoaded() {
    auto visit = [](dl_phdr_info* info, std::size_t, void*) -> int {
        const char* name = info->dlpi_name;
        const char* tail = "/platformthemes/libqgtk3.so";
        const std::size_t n = name ? std::strlen(name) : 0;
        const std::size_t t = std::strlen(tail);
        return n >= t && std::strcmp(name + n - t, tail) == 0;
    };
    return dl_iterate_phdr(visit, nullptr) != 0;
}

bool UserChoseLook() {
    const QByteArray style = qgetenv("QT_STYLE_OVERRIDE");
    const QByteArray theme = qgetenv("QT_QPA_PLATFORMTHEME");
    if (!style.isEmpty()) return true;
    if (!theme.isEmpty() && theme.compare("gtk3", Qt::CaseInsensitive) != 0) return true;
    if (!qApp->styleSheet().isEmpty()) return true;
    // Qt's GTK theme draws with Fusion; any other style was asked for.
    return QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0;
}

QColor ToQt(look::Rgb c) {
    return QColor(c.red, c.green, c.blue);
}

QPalette ToPalette(const look::PaletteColours& colours) {
    using look::Role;
    // Bevels, frames and shades follow from the button and window faces as Qt derives them.
    QPalette palette(ToQt(colours.Enabled(Role::Button)), ToQt(colours.Enabled(Role::Window)));
    const std::pair<Role, QPalette::ColorRole> roles[] = {
        {Role::Window, QPalette::Window},
        {Role::WindowText, QPalette::WindowText},
        {Role::Base, QPalette::Base},
        {Role::AlternateBase, QPalette::AlternateBase},
        {Role::Text, QPalette::Text},
        {Role::Button, QPalette::Button},
        {Role::ButtonText, QPalette::ButtonText},
        {Role::Highlight, QPalette::Highlight},
        {Role::HighlightedText, QPalette::HighlightedText},
        {Role::ToolTipBase, QPalette::ToolTipBase},
        {Role::ToolTipText, QPalette::ToolTipText},
        {Role::PlaceholderText, QPalette::PlaceholderText},
        {Role::Link, QPalette::Link},
        {Role::LinkVisited, QPalette::LinkVisited},
    };
    for (const auto& [role, qtRole] : roles) {
        palette.setColor(QPalette::Active, qtRole, ToQt(colours.Enabled(role)));
        palette.setColor(QPalette::Inactive, qtRole, ToQt(colours.Enabled(role)));
        palette.setColor(QPalette::Disabled, qtRole, ToQt(colours.Disabled(role)));
    }
    return palette;
}

// GTK's functions, found once; the library stays open for the whole run, so that the theme's
// changes can be followed.
Gtk gtkCalls{};
bool taken = false;

void TakeTheme() {
    const auto theme = ReadTheme(gtkCalls);
    const auto colours = theme ? look::PaletteFromTheme(*theme) : std::nullopt;
    if (colours) {
        const QPalette palette = ToPalette(*colours);
        QApplication::setPalette(palette);
        QToolTip::setPalette(palette);
    } else if (taken) {
        // A palette without roles of its own gives the platform theme's colours back.
        QApplication::setPalette(QPalette());
        QToolTip::setPalette(QPalette());
    }
    taken = colours.has_value();
}

// GTK's "notify" handler, called on the main thread from the GLib main loop Qt's event loop runs;
// GTK has loaded the new theme's style by then.
void OnThemeChanged(void*, void*, void*) {
    TakeTheme();
}

}  // namespace

void TakeDesktopColours(bool lookChosenOnCommandLine) {
    // From Qt 6.5 on the GTK theme brings the desktop's colours itself.
    if (QLibraryInfo::version() >= QVersionNumber(6, 5)) return;
    if (lookChosenOnCommandLine || UserChoseLook() || !GtkThemePluginLoaded()) return;
    void* library = dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (!library) return;
    // GTK opened its display when Qt's theme initialised it; without one it has no theme.
    if (!FindAll(library, gtkCalls) || !gtkCalls.displayDefault()) {
        dlclose(library);
        return;
    }
    TakeTheme();
    if (void* settings = gtkCalls.settingsDefault()) {
        for (const char* change :
             {"notify::gtk-theme-name", "notify::gtk-application-prefer-dark-theme"})
            gtkCalls.connect(settings, change, reinterpret_cast<void (*)()>(&OnThemeChanged),
                             nullptr, nullptr, 0);
    }
}

#else

void TakeDesktopColours(bool) {}

#endif

}  // namespace tk::detail
