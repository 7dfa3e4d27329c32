// The indicator pictures that the timer switches between two phases, so
// that the part of the panel's display that an address belongs to blinks.
#pragma once

#include <QWidget>
#include <span>

namespace tavrino {

struct BlinkingPicture {
    enum class Phase { A, B };

    QWidget* picture;
    Phase shownIn; // hidden in the other phase
    // When set, the picture is shown in its phase only while the flag is
    // true and otherwise left as it is; the other phase hides it all the same.
    const bool* onlyWhile = nullptr;
};

// One tick. BlinkPhase true makes it a phase A tick, false a phase B tick;
// the phase flips, then every picture is set, whether or not its group box
// is shown.
void Blink(bool& blinkPhase, std::span<const BlinkingPicture> pictures);

} // namespace tavrino
