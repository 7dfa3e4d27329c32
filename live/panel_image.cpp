/*
 * Turns raw block bytes into the values and texts of panel items and named areas. LiveEntries
 * builds the entries from the catalogue, EntryRuns passes their bit spans to RunsOf for the bytes
 * to read, and the remaining functions test, compare or format one span of an image. A span runs
 * from first up to, but not including, end, in bits counted from the start of the image.
 * SingleAddress decides for addresses and values alike whether a span is one number. Image lengths
 * are not checked, so an image must reach the last byte of the span.
 */
#include "panel_image.h"

#include <algorithm>

#include "core/panel_catalogue.h"

namespace tavrino::live {
namespace {

// Bit 0 of a byte is its lowest: bit 13 is byte 1, shifted right by 5.
bool BitAt(std::span<const std::uint8_t> image, std::int64_t bit)
{
    return ((image[static_cast<std::size_t>(bit / 8)] >> (bit % 8)) & 1) != 0;
}

// The address that names `bits` alone: a bit, or a whole byte, word or
// double word.
std::optional<s7::DataAddress> SingleAddress(s7::BitSpan bits)
{
    const std::int64_t length = bits.end - bits.first;
    const auto byte = static_cast<std::int32_t>(bits.first / 8);
    if (length == 1) {
        return s7::BitAt(bits.first);
    }
    // A single bit may lie anywhere, but the wider forms have to start on a byte: 16 bits from bit
    // 4 have no single address.
    if (bits.first % 8 != 0) {
        return std::nullopt;
    }
    switch (length) {
    case 8:
        return s7::DataAddress{s7::Width::Byte, byte, 0};
    case 16:
        return s7::DataAddress{s7::Width::Word, byte, 0};
    case 32:
        return s7::DataAddress{s7::Width::DoubleWord, byte, 0};
    default:
        return std::nullopt;
    }
}

std::string AreaAddress(s7::BitSpan bits)
{
    if (const std::optional<s7::DataAddress> single = SingleAddress(bits)) {
        return s7::AddressText(*single);
    }
    const std::int64_t length = bits.end - bits.first;
    // Whole bytes are counted in bytes, anything else in bits: 24 bits from bit 80 are 3 bytes at
    // 10.0, 5 bits from bit 83 are 5 bits at 10.3.
    const bool bytes = bits.first % 8 == 0 && length % 8 == 0;
    return s7::RangeText({static_cast<std::int32_t>(bits.first / 8),
                          static_cast<std::int32_t>(bits.first % 8),
                          bytes ? s7::ElementType::Byte : s7::ElementType::Bool,
                          static_cast<std::int32_t>(bytes ? length / 8 : length)});
}

} // namespace

std::int32_t PanelBlockBytes()
{
    return Catalogue().LastNamedByte() + 1;
}

std::vector<ByteRun> EntryRuns(std::span<const LiveEntry> entries)
{
    std::vector<s7::BitSpan> spans;
    spans.reserve(entries.size());
    for (const LiveEntry& entry : entries) {
        spans.push_back(entry.bits);
    }
    return RunsOf(spans);
}

// Only the address is text of the entry's own; screen, item and meaning are views, so the text
// behind them must outlive the entries.
std::vector<LiveEntry> LiveEntries(bool withAreas)
{
    const PanelCatalogue& catalogue = Catalogue();
    std::vector<LiveEntry> entries;
    entries.reserve(catalogue.Items().size() + (withAreas ? catalogue.Ranges().size() : 0));
    for (const PanelItem& item : catalogue.Items()) {
        entries.push_back(
            {item.screen, item.name, s7::AddressText(item.address), item.meaning, s7::SpanOf(item.address)});
    }
    if (withAreas) {
        for (const PanelRange& range : catalogue.Ranges()) {
            entries.push_back({{}, range.identifier, AreaAddress(range.bits), range.meaning, range.bits});
        }
    }
    return entries;
}

bool IsSet(std::span<const std::uint8_t> image, s7::BitSpan bits)
{
    for (std::int64_t bit = bits.first; bit < bits.end; ++bit) {
        if (BitAt(image, bit)) {
            return true;
        }
    }
    return false;
}

// Compares bit by bit, so a change in neighbouring bits of a shared byte does not count. An empty
// span is equal.
bool SameValue(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b, s7::BitSpan bits)
{
    for (std::int64_t bit = bits.first; bit < bits.end; ++bit) {
        if (BitAt(a, bit) != BitAt(b, bit)) {
            return false;
        }
    }
    return true;
}

bool HasNumericValue(s7::BitSpan bits)
{
    return SingleAddress(bits).has_value();
}

std::optional<std::uint32_t> NumericValue(std::span<const std::uint8_t> image, s7::BitSpan bits)
{
    const std::optional<s7::DataAddress> single = SingleAddress(bits);
    if (!single) {
        return std::nullopt;
    }
    // A bit needs its own path: for bit 13 the loop below would run from byte 1 to byte 1 and read
    // nothing.
    if (single->width == s7::Width::Bit) {
        return BitAt(image, bits.first) ? 1 : 0;
    }
    std::uint32_t value = 0;
    for (std::int64_t byte = bits.first / 8; byte < bits.end / 8; ++byte) {
        // The bytes 01 02 give 1 * 256 + 2 = 258. SingleAddress admits at most four bytes, which
        // fit the 32 bits.
        value = value << 8 | image[static_cast<std::size_t>(byte)];
    }
    return value;
}

std::string ValueText(std::span<const std::uint8_t> image, s7::BitSpan bits)
{
    if (const std::optional<std::uint32_t> value = NumericValue(image, bits)) {
        return std::to_string(*value);
    }
    std::string text;
    if (bits.first % 8 == 0 && bits.end % 8 == 0) {
        constexpr std::string_view kDigits = "0123456789ABCDEF";
        for (std::int64_t byte = bits.first / 8; byte < bits.end / 8; ++byte) {
            const std::uint8_t value = image[static_cast<std::size_t>(byte)];
            if (!text.empty()) {
                text += ' ';
            }
            // Two digits per byte keep leading zeros: 0x0A becomes "0A".
            text += kDigits[value >> 4];
            text += kDigits[value & 0xF];
        }
        return text;
    }
    // The lowest bit comes first, the reverse of the usual binary notation: the first three bits
    // of 0x06 give "011".
    for (std::int64_t bit = bits.first; bit < bits.end; ++bit) {
        text += BitAt(image, bit) ? '1' : '0';
    }
    return text;
}

} // namespace tavrino::live
