/*
 * Turns a screen selection into the address texts and names that the screens show. Each address
 * function takes a bit offset, ready-made or from the header's offset functions, adds it to its
 * area's base with AddBits and formats the result with s7::AddressText. Indices count from 0,
 * while the names show them from 1.
 */
#include "screen_addresses.h"

namespace tavrino {

std::string EndPositionAddress(const s7::DataAddress& endPositionBase, int bitOffset)
{
    // The offset must follow SetupBitOffset's layout: group 4, function 2, side 1 gives 1 + 4 +
    // 128 = 133.
    return s7::AddressText(AddBits(endPositionBase, bitOffset));
}

std::string ReleaseArrowAddress(const s7::DataAddress& releaseArrowBase, int bitOffset)
{
    return s7::AddressText(AddBits(releaseArrowBase, bitOffset));
}

std::string GroupPointerAddress(const s7::DataAddress& groupPointerBase, int groupColumnOffset, int group)
{
    // With setup screen 2's column offset of 16, group 3 has its pointer 19 bits after the base.
    return s7::AddressText(AddBits(groupPointerBase, GroupPointerOffset(groupColumnOffset, group)));
}

std::string FaultAddress(int index, const s7::DataAddress& faultBase)
{
    return s7::AddressText(AddBits(faultBase, index));
}

std::string MessageAddress(int index, const s7::DataAddress& messageBase)
{
    return s7::AddressText(AddBits(messageBase, index));
}

std::string SwitchOnMinusAddress(int index, const s7::DataAddress& switchOnBase)
{
    // Index 4 gives offset 9, just after its '+' bit at 8.
    return s7::AddressText(AddBits(switchOnBase, SwitchOnMinusOffset(index)));
}

std::string SwitchOnPlusAddress(int index, const s7::DataAddress& switchOnBase)
{
    return s7::AddressText(AddBits(switchOnBase, SwitchOnPlusOffset(index)));
}

std::string CycleTypeAddress(int type, const s7::DataAddress& cycleTypeBase)
{
    return s7::AddressText(AddBits(cycleTypeBase, type));
}

std::string WorkpiecePresentAddress(int workpiece, const s7::DataAddress& statusBase)
{
    // Index 6 has its present bit at offset 12 and its OK bit at 13.
    return s7::AddressText(AddBits(statusBase, WorkpiecePresentOffset(workpiece)));
}

std::string WorkpieceOkAddress(int workpiece, const s7::DataAddress& statusBase)
{
    return s7::AddressText(AddBits(statusBase, WorkpieceOkOffset(workpiece)));
}

std::string FaultName(int index)
{
    return "Störung " + std::to_string(index + 1);
}

std::string MessageName(int index)
{
    return "Meldung " + std::to_string(index + 1);
}

std::string SwitchOnConditionName(int index)
{
    return "Einschaltbedingung " + std::to_string(index + 1);
}

std::string CycleTypeName(int type)
{
    return std::to_string(type + 1) + ". Taktart";
}

std::string WorkpieceName(int workpiece)
{
    return "Werkstück " + std::to_string(workpiece + 1);
}

} // namespace tavrino
