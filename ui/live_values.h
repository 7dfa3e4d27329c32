// DB59 as last read from the PLC, as the screens ask it. The main window
// holds one while online and lends it to the screens (ScreenHost::Live());
// offline there is none, and every screen looks exactly as it does without
// a PLC.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "live/panel_image.h"
#include "s7/address.h"

namespace tavrino {

class LiveValues {
public:
    explicit LiveValues(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    // True when the PLC's bytes reach `address`.
    bool Holds(const s7::DataAddress& address) const
    {
        return address.byte >= 0 &&
               static_cast<std::size_t>(address.byte) + s7::ByteCount(address.width) <= m_bytes.size();
    }
    // A bit's state; for a wider address, whether any of its bits is 1.
    bool IsSet(const s7::DataAddress& address) const
    {
        return Value(address) != 0;
    }
    // A bit is 0 or 1; a byte, word or double word its unsigned value, the
    // high byte first as S7 stores it. 0 for what the bytes do not reach.
    std::uint32_t Value(const s7::DataAddress& address) const
    {
        return Holds(address) ? live::NumericValue(m_bytes, s7::SpanOf(address)).value_or(0) : 0;
    }
    std::span<const std::uint8_t> Bytes() const
    {
        return m_bytes;
    }

private:
    std::vector<std::uint8_t> m_bytes;
};

// The setup line word holds its number in BCD, as the panel writes it
// (16#0123 is line 123); nothing when a nibble is no decimal digit.
std::optional<int> BcdValue(std::uint32_t word);

} // namespace tavrino
