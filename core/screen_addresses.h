// The addresses and setup lines that the screens show, as functions of the
// selection alone. The screens read their selection from their controls and
// ask these functions (with the area bases of the application state); the
// panel catalogue asks the typed forms, which count from the built-in bases.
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
    s7::DataAddress endPositionBase;
    s7::DataAddress releaseArrowBase;
    int groupColumnOffset;
    int setupLineBase;
};

inline constexpr SetupScreenConfig kSetupScreen1{"Einrichtbild 1", bases::kEndPosition, bases::kReleaseArrow,
                                                 0, 100};
inline constexpr SetupScreenConfig kSetupScreen2{"Einrichtbild 2", Bit(194, 0), Bit(262, 0), 16, 400};

// Each group owns 32 consecutive bits, each function two, the "-" side first.
constexpr int SetupBitOffset(int group, int function, int side)
{
    return side + 2 * function + 32 * group;
}
std::string EndPositionAddress(const s7::DataAddress& endPositionBase, int bitOffset);
std::string ReleaseArrowAddress(const s7::DataAddress& releaseArrowBase, int bitOffset);
// One pointer bit per group; setup screen 2's groups follow those of screen 1.
constexpr int GroupPointerOffset(int groupColumnOffset, int group)
{
    return groupColumnOffset + group;
}
std::string GroupPointerAddress(const s7::DataAddress& groupPointerBase, int groupColumnOffset, int group);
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

std::string FaultAddress(int index, const s7::DataAddress& faultBase = bases::kFault);
std::string MessageAddress(int index, const s7::DataAddress& messageBase = bases::kMessage);
// "Störung 37", "Meldung 5": index k names number k + 1.
std::string FaultName(int index);
std::string MessageName(int index);

// ---- Switch-on conditions: 48 conditions k, two bits each, state '+' first.

inline constexpr int kSwitchOnConditionCount = 48;

constexpr int SwitchOnPlusOffset(int index)
{
    return 2 * index;
}
constexpr int SwitchOnMinusOffset(int index)
{
    return 2 * index + 1;
}
// "Einschaltbedingung 5".
std::string SwitchOnConditionName(int index);
std::string SwitchOnMinusAddress(int index, const s7::DataAddress& switchOnBase = bases::kSwitchOn);
std::string SwitchOnPlusAddress(int index, const s7::DataAddress& switchOnBase = bases::kSwitchOn);
constexpr int SwitchOnSetupLine(int setupLineBase, int row)
{
    return setupLineBase + row + 1;
}

// ---- Cycle types: eight types t, one bit each.

inline constexpr int kCycleTypeCount = 8;
inline constexpr int kCycleTypeSetupLineBase = 1051;

std::string CycleTypeAddress(int type, const s7::DataAddress& cycleTypeBase = bases::kCycleType);
// "3. Taktart", as the names grid shows it.
std::string CycleTypeName(int type);
constexpr int CycleTypeSetupLine(int setupLineBase, int type)
{
    return setupLineBase + type;
}

// ---- Workpiece status: 16 workpieces w, the present bit and then the OK bit;
// field column c 0/1 is the OK pair, 2/3 the present pair.

inline constexpr int kWorkpieceCount = 16;
inline constexpr int kWorkpieceSetupLineBase = 51;

constexpr int WorkpiecePresentOffset(int workpiece)
{
    return 2 * workpiece;
}
constexpr int WorkpieceOkOffset(int workpiece)
{
    return 2 * workpiece + 1;
}
std::string WorkpiecePresentAddress(int workpiece,
                                    const s7::DataAddress& statusBase = bases::kWorkpieceStatus);
std::string WorkpieceOkAddress(int workpiece, const s7::DataAddress& statusBase = bases::kWorkpieceStatus);
// "Werkstück 7", as the workpiece grid shows it.
std::string WorkpieceName(int workpiece);
constexpr int WorkpiecePairFlag(int column)
{
    return column < 2 ? 0 : 1;
}
constexpr int WorkpieceSetupLine(int setupLineBase, int workpiece, int column)
{
    return setupLineBase + 2 * workpiece + WorkpiecePairFlag(column);
}

// ---- Workpiece counters: fixed places, each a name and its address.

struct CounterEntry {
    std::string_view name;
    s7::DataAddress address;
};

inline constexpr std::array<CounterEntry, 7> kCounterEntries{{
    {"Gesamtzähler Werkstücke", {s7::Width::DoubleWord, 1006, 0}},
    {"Gesamtzähler NIO", {s7::Width::Word, 1010, 0}},
    {"Tageszähler gesamt", {s7::Width::Word, 1012, 0}},
    {"Tageszähler NIO", {s7::Width::Word, 1014, 0}},
    {"Rücksetzen Gesamtzähler", {s7::Width::Bit, 58, 0}},
    {"Rücksetzen Tageszähler", {s7::Width::Bit, 58, 1}},
    {"Rücksetzen Schichtzähler", {s7::Width::Bit, 58, 2}},
}};

// ---- The setup-line word, DB59.DBW79, in which the panel asks for a setup line, BCD-coded.

inline constexpr s7::DataAddress kSetupLineWord{s7::Width::Word, 79, 0};
inline constexpr std::string_view kSetupLineWordName = "Einrichtzeile BCD-codiert";

} // namespace tavrino
