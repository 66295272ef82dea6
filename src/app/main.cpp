// The soft front panel program.
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

#include "app/command_line_info.h"
#include "app/sfp_app.h"

namespace {

// Without a display the toolkit would abort with a long explanation; one
// clear line is enough.
bool DisplayAvailable() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform) return true;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto info = CommandLineInfo(argc, argv)) {
        std::fputs(info->c_str(), stdout);
        return 0;
    }
    if (!DisplayAvailable()) {
        std::fprintf(stderr,
                     "k5830-sfp: no display (DISPLAY is not set); run it on a desktop, "
                     "under xvfb-run, or with QT_QPA_PLATFORM=offscreen\n");
        return 2;
    }
    CSfpApp app(argc, argv);
    if (!app.InitInstance()) return 1;
    app.quitWhenClosed = true;
    return app.exec();
}
