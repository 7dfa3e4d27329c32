#include "screen_addresses.h"

namespace tavrino {

std::string EndPositionAddress(std::string_view endPositionBase, int bitOffset)
{
    return BitAddressText(endPositionBase, bitOffset);
}

std::string ReleaseArrowAddress(std::string_view releaseArrowBase, int bitOffset)
{
    return BitAddressText(releaseArrowBase, bitOffset);
}

std::string GroupPointerAddress(std::string_view groupPointerBase, int groupColumnOffset, int group)
{
    return BitAddressText(groupPointerBase, GroupPointerOffset(groupColumnOffset, group));
}

std::string FaultAddress(int index, std::string_view faultBase)
{
    return BitAddressText(faultBase, index);
}

std::string MessageAddress(int index, std::string_view messageBase)
{
    return BitAddressText(messageBase, index);
}

std::string SwitchOnMinusAddress(int index, std::string_view switchOnBase)
{
    return BitAddressText(switchOnBase, SwitchOnMinusOffset(index));
}

std::string SwitchOnPlusAddress(int index, std::string_view switchOnBase)
{
    return BitAddressText(switchOnBase, SwitchOnPlusOffset(index));
}

std::string CycleTypeAddress(int type, std::string_view cycleTypeBase)
{
    return BitAddressText(cycleTypeBase, type);
}

std::string WorkpiecePresentAddress(int workpiece, std::string_view statusBase)
{
    return BitAddressText(statusBase, WorkpiecePresentOffset(workpiece));
}

std::string WorkpieceOkAddress(int workpiece, std::string_view statusBase)
{
    return BitAddressText(statusBase, WorkpieceOkOffset(workpiece));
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
