#include "application.h"

#include <QApplication>
#include <QScreen>

#include "ui/first_frame.h"
#include "ui/info_dialog.h"
#include "ui/main_window.h"
#include "ui/widgets/panel_style.h"

namespace tavrino {

int RunApplication(int argc, char** argv)
{
    QApplication app(argc, argv);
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
    return QApplication::exec();
}

} // namespace tavrino
