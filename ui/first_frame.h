// The start-up bench's probe (bench/startup.py): once the first paint of a
// window has been handed to the window system, print one line to standard
// output and end the process at once:
//   first-frame monotonic_ns=<CLOCK_MONOTONIC> vmrss_kib=<VmRSS> widgets=<N>
// widgets counts the window and every widget under it. Tavrino arms it when
// TAVRINO_EXIT_AFTER_FIRST_FRAME is set; the bench's bare window always does.
#pragma once

class QWidget;

namespace tavrino {

void ExitAfterFirstFrame(QWidget& window);

} // namespace tavrino
