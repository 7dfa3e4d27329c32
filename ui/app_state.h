// The application state, held by the main window for the whole run and
// lent to the screens: the area bases, the setup line base that four
// screens write, the view flags and blink phase of the blinking pictures,
// the clipboard and the version. A screen's working state (the setup
// screen's group and bit, the texts screen's block and column, the
// switch-on group) is the screen's own, and the project texts keep theirs
// in ProjectTexts.
#pragma once

#include <QString>

#include "core/bit_address.h"
#include "core/version.h"

namespace tavrino {

struct AppState {
    QString VersionText = QString::fromUtf8(kVersionText);
    QString BuildDate = QString::fromUtf8(kBuildDate);

    // Area bases; only the two setup bases ever change.
    s7::DataAddress EndPositionBase = bases::kEndPosition;
    s7::DataAddress ReleaseArrowBase = bases::kReleaseArrow;
    s7::DataAddress GroupPointerBase = bases::kGroupPointer;
    s7::DataAddress FaultBase = bases::kFault;
    s7::DataAddress MessageBase = bases::kMessage;
    s7::DataAddress SwitchOnBase = bases::kSwitchOn;
    s7::DataAddress WorkpieceStatusBase = bases::kWorkpieceStatus;
    s7::DataAddress CycleTypeBase = bases::kCycleType;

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
