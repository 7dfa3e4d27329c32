// The application state, held by the main window for the whole run and
// shared with the screens, which read and write the entries they need.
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

    // Setup screens.
    int GroupColumnOffset = 0;
    int CurrentGroup = 0;
    int CurrentBitOffset = 0;

    // Fault and message texts.
    bool FaultViewActive = false;
    bool MessageViewActive = false;
    int TextColumn = 0;
    int BlockRowOffset = 0;
    int ExtendedOffset = 0;

    // Switch-on conditions.
    int SwitchOnGroupOffset = 0;

    // Clipboard monitor and blinking indicators.
    bool BlinkPhase = false;
    QString ClipboardPreview = QString(20, QLatin1Char(' '));
    QString ClipboardText;

    // Project texts.
    int ProjectTextCount = 0;
    QString ProjectKeyText;
    QString ProjectValueText;
    QString SearchParamResult;
    bool SearchParamFound = false;
    int SearchParamRow = 0;
};

} // namespace tavrino
