#include "address_map.h"

#include <array>
#include <stdexcept>
#include <string_view>

#include "core/screen_addresses.h"
#include "identify.h"
#include "text_output.h"

namespace tavrino::cli {
namespace {

constexpr std::string_view kFaultScreen = "Störungen";
constexpr std::string_view kMessageScreen = "Meldungen";
constexpr std::string_view kSwitchOnScreen = "Einschaltbedingungen";
constexpr std::string_view kCycleTypeScreen = "Taktarten";
constexpr std::string_view kWorkpieceScreen = "Werkstückstatus";
constexpr std::string_view kCounterScreen = "Werkstückzähler";
constexpr std::string_view kSetupLineScreen = "Einrichtzeile";
constexpr std::string_view kSetupLineItem = "Einrichtzeile BCD-codiert";

constexpr std::array<std::string_view, 6> kColumns{"screen", "item",       "address",
                                                   "type",   "setup_line", "meaning"};

class MapBuilder {
public:
    void Add(std::string_view screen, std::string item, std::string_view addressText,
             std::optional<int> setupLine = std::nullopt)
    {
        Identification identification = Identify(addressText);
        if (!identification.address) {
            throw std::logic_error("screen address " + std::string(addressText) +
                                   " is not understood: " + identification.error);
        }
        rows_.push_back({std::string(screen), std::move(item), *identification.address, setupLine,
                         std::move(identification.meaning)});
    }

    std::vector<MapRow> Take()
    {
        return std::move(rows_);
    }

private:
    std::vector<MapRow> rows_;
};

void AddSetupScreen1(MapBuilder& map)
{
    const SetupScreenConfig& screen = kSetupScreen1;
    for (int group = 0; group < kFunctionGroups; ++group) {
        const std::string groupName = "Gruppe " + std::to_string(group + 1);
        for (int function = 0; function < kFunctionsPerGroup; ++function) {
            const std::string functionName = groupName + " / Bewegung " + std::to_string(function + 1);
            const int line = SetupScreenLine(screen.setupLineBase, group, function);
            const int minus = SetupBitOffset(group, function, 0);
            const int plus = SetupBitOffset(group, function, 1);
            map.Add(screen.caption, functionName + " / Endlage -",
                    EndPositionAddress(screen.endPositionBase, minus), line);
            map.Add(screen.caption, functionName + " / Endlage +",
                    EndPositionAddress(screen.endPositionBase, plus), line);
            map.Add(screen.caption, functionName + " / Freigabepfeil -",
                    ReleaseArrowAddress(screen.releaseArrowBase, minus), line);
            map.Add(screen.caption, functionName + " / Freigabepfeil +",
                    ReleaseArrowAddress(screen.releaseArrowBase, plus), line);
        }
        map.Add(screen.caption, groupName + " / Zeiger Gruppe",
                GroupPointerAddress(bases::kGroupPointer, screen.groupColumnOffset, group));
    }
}

// The caption without the address that follows it and without the colon
// before that address: "Gesamtzähler Werkstücke:   DB59.DBD1006" names
// "Gesamtzähler Werkstücke".
std::string CounterItem(const CounterEntry& entry)
{
    std::string_view caption = entry.caption.substr(0, entry.caption.find(entry.address));
    while (!caption.empty() && (caption.back() == ' ' || caption.back() == ':')) {
        caption.remove_suffix(1);
    }
    return std::string(caption);
}

std::string SetupLineText(const std::optional<int>& setupLine)
{
    return setupLine ? std::to_string(*setupLine) : std::string();
}

std::array<std::string, 6> Fields(const MapRow& row, Notation notation)
{
    return {row.screen,
            row.item,
            AddressText(row.address, notation),
            std::string(TypeName(row.address.width)),
            SetupLineText(row.setupLine),
            row.meaning};
}

void WriteSeparated(std::ostream& out, std::span<const MapRow> rows, Notation notation, char separator,
                    std::string_view lineEnd, std::string (*encode)(std::string_view))
{
    const auto writeLine = [&](const auto& fields) {
        bool first = true;
        for (const auto& field : fields) {
            if (!first) {
                out << separator;
            }
            first = false;
            out << encode(field);
        }
        out << lineEnd;
    };
    writeLine(kColumns);
    for (const MapRow& row : rows) {
        writeLine(Fields(row, notation));
    }
}

void WriteJson(std::ostream& out, std::span<const MapRow> rows, Notation notation)
{
    out << "[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MapRow& row = rows[i];
        out << (i == 0 ? "\n" : ",\n") << "  {\"screen\": " << JsonString(row.screen)
            << ", \"item\": " << JsonString(row.item)
            << ", \"address\": " << JsonString(AddressText(row.address, notation))
            << ", \"type\": " << JsonString(TypeName(row.address.width))
            << ", \"setup_line\": " << (row.setupLine ? std::to_string(*row.setupLine) : "null")
            << ", \"meaning\": " << JsonString(row.meaning) << "}";
    }
    out << (rows.empty() ? "]\n" : "\n]\n");
}

} // namespace

std::vector<MapRow> BuildAddressMap()
{
    MapBuilder map;
    AddSetupScreen1(map);

    for (int index = 0; index < kFaultCount; ++index) {
        map.Add(kFaultScreen, "Störung " + std::to_string(index + 1), FaultAddress(index));
    }
    for (int index = 0; index < kMessageCount; ++index) {
        map.Add(kMessageScreen, "Meldung " + std::to_string(index + 1), MessageAddress(index));
    }
    // The screen pages through the conditions; over all pages the setup line
    // is the condition's number.
    for (int index = 0; index < kSwitchOnConditionCount; ++index) {
        const std::string name = "Einschaltbedingung " + std::to_string(index + 1);
        const int line = SwitchOnSetupLine(0, index);
        map.Add(kSwitchOnScreen, name + " / Zust. '-'", SwitchOnMinusAddress(index), line);
        map.Add(kSwitchOnScreen, name + " / Zust. '+'", SwitchOnPlusAddress(index), line);
    }
    for (int type = 0; type < kCycleTypeCount; ++type) {
        map.Add(kCycleTypeScreen, std::to_string(type + 1) + ". Taktart", CycleTypeAddress(type),
                CycleTypeSetupLine(kCycleTypeSetupLineBase, type));
    }
    // Columns 0/1 of a workpiece are its OK pair, 2/3 its present pair.
    for (int workpiece = 0; workpiece < kWorkpieceCount; ++workpiece) {
        const std::string name = "Werkstück " + std::to_string(workpiece + 1);
        map.Add(kWorkpieceScreen, name + " / vorh.", WorkpiecePresentAddress(workpiece),
                WorkpieceSetupLine(kWorkpieceSetupLineBase, workpiece, 2));
        map.Add(kWorkpieceScreen, name + " / io", WorkpieceOkAddress(workpiece),
                WorkpieceSetupLine(kWorkpieceSetupLineBase, workpiece, 0));
    }
    for (const CounterEntry& entry : kCounterEntries) {
        map.Add(kCounterScreen, CounterItem(entry), entry.address);
    }
    map.Add(kSetupLineScreen, std::string(kSetupLineItem), kSetupLineWordAddress);
    return map.Take();
}

void WriteMap(std::ostream& out, std::span<const MapRow> rows, MapFormat format, Notation notation)
{
    switch (format) {
    case MapFormat::Csv:
        WriteSeparated(out, rows, notation, ',', "\r\n", CsvField);
        break;
    case MapFormat::Tsv:
        WriteSeparated(out, rows, notation, '\t', "\n", TsvField);
        break;
    case MapFormat::Json:
        WriteJson(out, rows, notation);
        break;
    }
}

} // namespace tavrino::cli
