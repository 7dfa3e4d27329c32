// The application state, held by the main window for the whole run and
// lent to the screens: the area bases, the setup line base that four
// screens write, the view flags and blink phase of the blinking pictures,
// the clipboard and the version. A screen's working state (the setup
// screen's group and bit, the texts screen's block and column, the
// switch-on group) is the screen's own, and the project texts keep theirs
// in ProjectTexts.
#pragma once

#include <QString>
#include <string>

#include "core/bit_address.h"
#include "core/version.h"

namespace tavrino {

struct AppState {
    QString VersionText = QString::fromUtf8(kVersionText);
    QString BuildDate = QString::fromUtf8(kBuildDate);

    // Area bases (byte.bit texts); only the two setup bases ever change.
    std::string EndPositionBase{bases::kEndPosition};
    std::string ReleaseArrowBase{bases::kReleaseArrow};
    std::string GroupPointerBase{bases::kGroupPointer};
    std::string FaultBase{bases::kFault};
    std::string MessageBase{bases::kMessage};
    std::string SwitchOnBase{bases::kSwitchOn};
    std::string WorkpieceStatusBase{bases::kWorkpieceStatus};
    std::string CycleTypeBase{bases::kCycleType};

    // Base of the setup line number of the screen opened last.
    int SetupLineBase = 0;

    // The texts view opened last; its picture is the one that blinks.
    bool FaultViewActive = false;
    bool MessageViewActive = false;

    // Clipboard monitor and blinking indicators.
    bool BlinkPhase = false;
    QString ClipboardPreview = QString(20, QLatin1Char(' '));
    QString ClipboardText;
};

} // namespace tavrino
