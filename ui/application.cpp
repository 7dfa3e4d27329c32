#include "application.h"

#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "live/plc_endpoint.h"
#include "s7/integers.h"

#include "ui/first_frame.h"
#include "ui/info_dialog.h"
#include "ui/main_window.h"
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

// A wrong command line, with its message.
class StartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct StartOptions {
    std::optional<live::PlcEndpoint> connect;
};

// The options after Qt has taken its own (-platform, -style...). Throws
// StartError for a wrong command line.
StartOptions ReadStartOptions(int argc, char** argv)
{
    StartOptions options;
    live::PlcEndpoint endpoint;
    bool rackOrSlot = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        std::string_view value;
        const auto takes = [&](std::string_view name) {
            if (argument == name) {
                if (i + 1 >= argc) {
                    throw StartError("option " + std::string(name) + " needs a value");
                }
                value = argv[++i];
                return true;
            }
            if (argument.starts_with(name) && argument.size() > name.size() && argument[name.size()] == '=') {
                value = argument.substr(name.size() + 1);
                return true;
            }
            return false;
        };
        const auto number = [&](std::string_view name, int highest) {
            const std::optional<std::int32_t> read = s7::DecimalAtMost(value, highest);
            if (!read) {
                throw StartError(std::string(name) + " must be a number from 0 to " +
                                 std::to_string(highest) + ", got '" + std::string(value) + "'");
            }
            rackOrSlot = true;
            return *read;
        };
        if (takes("--connect")) {
            if (const std::optional<std::string> problem = live::ReadHostAndPort(value, endpoint)) {
                throw StartError(*problem);
            }
            options.connect = endpoint;
        } else if (takes("--rack")) {
            endpoint.rack = number("--rack", live::kHighestRack);
        } else if (takes("--slot")) {
            endpoint.slot = number("--slot", live::kHighestSlot);
        } else {
            throw StartError("unknown argument '" + std::string(argument) + "'");
        }
    }
    if (options.connect) {
        options.connect->rack = endpoint.rack;
        options.connect->slot = endpoint.slot;
    } else if (rackOrSlot) {
        throw StartError("--rack and --slot go with --connect");
    }
    return options;
}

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
        options = ReadStartOptions(argc, argv);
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
