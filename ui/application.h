#pragma once

namespace tavrino {

// The program: application object, main window, message loop. Returns the
// exit code.
int RunApplication(int argc, char** argv);

} // namespace tavrino
