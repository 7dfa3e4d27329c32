// The addresses and setup lines that the screens show, as functions of the
// selection alone. The screens read their selection from their controls and
// ask these functions; the command-line map walks the same functions.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "bit_address.h"

namespace tavrino {

// ---- Setup screens: 16 function groups g of 16 functions r, side s (0 "-", 1 "+").

inline constexpr int kFunctionGroups = 16;
inline constexpr int kFunctionsPerGroup = 16;

struct SetupScreenConfig {
    std::string_view caption;
    std::string_view endPositionBase;
    std::string_view releaseArrowBase;
    int groupColumnOffset;
    int setupLineBase;
};

inline constexpr SetupScreenConfig kSetupScreen1{"Einrichtbild 1", bases::kEndPosition, bases::kReleaseArrow,
                                                 0, 100};
inline constexpr SetupScreenConfig kSetupScreen2{"Einrichtbild 2", "194.0", "262.0", 16, 400};

// Each group owns 32 consecutive bits, each function two, the "-" side first.
constexpr int SetupBitOffset(int group, int function, int side)
{
    return side + 2 * function + 32 * group;
}
std::string EndPositionAddress(std::string_view endPositionBase, int bitOffset);
std::string ReleaseArrowAddress(std::string_view releaseArrowBase, int bitOffset);
// One pointer bit per group; setup screen 2's groups follow those of screen 1.
std::string GroupPointerAddress(std::string_view groupPointerBase, int groupColumnOffset, int group);
constexpr int SetupScreenLine(int setupLineBase, int group, int function)
{
    return setupLineBase + 16 * group + function + 1;
}
// The number that the movement list shows for a function.
constexpr int MovementNumber(int groupColumnOffset, int group, int function)
{
    return 16 * (groupColumnOffset + group) + function + 1;
}

// ---- Fault and message texts: number n = index k + 1, one bit per number.

inline constexpr int kFaultCount = 256;
inline constexpr int kMessageCount = 32;

std::string FaultAddress(int index, std::string_view faultBase = bases::kFault);
std::string MessageAddress(int index, std::string_view messageBase = bases::kMessage);

// ---- Switch-on conditions: 48 conditions k, two bits each, state '+' first.

inline constexpr int kSwitchOnConditionCount = 48;

std::string SwitchOnMinusAddress(int index, std::string_view switchOnBase = bases::kSwitchOn);
std::string SwitchOnPlusAddress(int index, std::string_view switchOnBase = bases::kSwitchOn);
constexpr int SwitchOnSetupLine(int setupLineBase, int row)
{
    return setupLineBase + row + 1;
}

// ---- Cycle types: eight types t, one bit each.

inline constexpr int kCycleTypeCount = 8;
inline constexpr int kCycleTypeSetupLineBase = 1051;

std::string CycleTypeAddress(int type, std::string_view cycleTypeBase = bases::kCycleType);
constexpr int CycleTypeSetupLine(int setupLineBase, int type)
{
    return setupLineBase + type;
}

// ---- Workpiece status: 16 workpieces w, the present bit and then the OK bit;
// field column c 0/1 is the OK pair, 2/3 the present pair.

inline constexpr int kWorkpieceCount = 16;
inline constexpr int kWorkpieceSetupLineBase = 51;

std::string WorkpiecePresentAddress(int workpiece, std::string_view statusBase = bases::kWorkpieceStatus);
std::string WorkpieceOkAddress(int workpiece, std::string_view statusBase = bases::kWorkpieceStatus);
constexpr int WorkpiecePairFlag(int column)
{
    return column < 2 ? 0 : 1;
}
constexpr int WorkpieceSetupLine(int setupLineBase, int workpiece, int column)
{
    return setupLineBase + 2 * workpiece + WorkpiecePairFlag(column);
}

// ---- Workpiece counters: fixed places, each a caption and the copied address.

struct CounterEntry {
    std::string_view objectName;
    std::string_view caption;
    std::string_view address;
};

inline constexpr std::array<CounterEntry, 7> kCounterEntries{{
    {"LabelGesamtzaehler", "Gesamtzähler Werkstücke:   DB59.DBD1006", "DB59.DBD1006"},
    {"Label18", "Gesamtzähler NIO:               DB59.DBW1010", "DB59.DBW1010"},
    {"Label19", "Tageszähler gesamt:            DB59.DBW1012", "DB59.DBW1012"},
    {"Label20", "Tageszähler NIO                  DB59.DBW1014", "DB59.DBW1014"},
    {"Label22", "Rücksetzen Gesamtzähler:    DB59.DBX58.0", "DB59.DBX58.0"},
    {"Label23", "Rücksetzen Tageszähler:      DB59.DBX58.1", "DB59.DBX58.1"},
    {"Label24", "Rücksetzen Schichtzähler:    DB59.DBX58.2", "DB59.DBX58.2"},
}};

} // namespace tavrino
