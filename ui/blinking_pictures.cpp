#include "blinking_pictures.h"

namespace tavrino {

void Blink(bool& blinkPhase, std::span<const BlinkingPicture> pictures)
{
    const BlinkingPicture::Phase phase = blinkPhase ? BlinkingPicture::Phase::A : BlinkingPicture::Phase::B;
    blinkPhase = !blinkPhase;
    for (const BlinkingPicture& entry : pictures) {
        if (entry.shownIn != phase) {
            entry.picture->setVisible(false);
        } else if (entry.onlyWhile == nullptr || *entry.onlyWhile) {
            entry.picture->setVisible(true);
        }
    }
}

} // namespace tavrino
