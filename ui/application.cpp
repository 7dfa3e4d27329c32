#include "application.h"

#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <string_view>
#include <vector>

#include "ui/first_frame.h"
#include "ui/info_dialog.h"
#include "ui/main_window.h"
#include "ui/start_options.h"
#include "ui/widgets/panel_style.h"

namespace tavrino {
namespace {

constexpr std::string_view kHelp = R"(Usage: tavrino [--connect HOST[:PORT] [--rack N] [--slot N]]
       tavrino --help

Shows the DB59 addresses of the QXB operator panel's items, screen by screen.

Options:
  --connect HOST[:PORT]  start online: poll DB59 of the PLC at HOST (an IPv4
                         address or a host name; PORT 102 unless given) and
                         mark the live values on every screen; only reads,
                         nothing is ever written to the PLC
  --rack N               the CPU's rack, 0 to 7 (default 0)
  --slot N               the CPU's slot, 0 to 31 (default 2, an S7-300; 1 for
                         an S7-1200 or S7-1500)
  -h, --help             show this text
The menu "Online" connects and disconnects while the window runs.
)";

bool WantsHelp(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            return true;
        }
    }
    return false;
}

} // namespace

int RunApplication(int argc, char** argv)
{
    // Before QApplication, which needs a display: the help needs none.
    if (WantsHelp(argc, argv)) {
        std::fwrite(kHelp.data(), 1, kHelp.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    QApplication app(argc, argv);
    StartOptions options;
    try {
        // What QApplication left: Qt's own options are gone from argv.
        const std::vector<std::string_view> arguments(argv + 1, argv + argc);
        options = ReadStartOptions(arguments);
    } catch (const StartError& problem) {
        std::fprintf(stderr, "tavrino: error: %s.\nTry 'tavrino --help'.\n", problem.what());
        return 2;
    }
    // The task bar name. (The display name stays unset: Qt would append it
    // to the window caption.)
    QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    // The application id: names the installed .desktop file, metainfo and
    // icon, so that the desktop shell files the window under its menu entry.
    QApplication::setDesktopFileName(QStringLiteral("org.example.Tavrino"));
    // The layout is fixed to the pixel; one style keeps it the same everywhere.
    QApplication::setStyle(new PanelStyle); // the application takes ownership

    SystemClipboard clipboard;
    TForm1 form(clipboard);
    form.Form2 = new TForm2(&form); // hidden until "Info"; the window owns it
    if (const QScreen* screen = form.screen()) {
        form.move(screen->availableGeometry().center() - form.rect().center());
    }
    // For the start-up bench: print when the first frame is on the screen and quit.
    if (qEnvironmentVariableIsSet("TAVRINO_EXIT_AFTER_FIRST_FRAME")) {
        ExitAfterFirstFrame(form);
    }
    form.show();
    if (options.connect) {
        form.ConnectTo(*options.connect);
    }
    return QApplication::exec();
}

} // namespace tavrino
