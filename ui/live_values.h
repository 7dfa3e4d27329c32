// DB59 as last read from the PLC, as the screens ask it. The main window
// holds one while online and lends it to the screens (ScreenHost::Live());
// offline there is none, and every screen looks exactly as it does without
// a PLC.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "live/panel_image.h"
#include "live/read_plan.h"
#include "s7/address.h"

namespace tavrino {

class LiveValues {
public:
    // `read`: the runs of `bytes` that were read from the PLC (joined);
    // nothing when all of them were.
    explicit LiveValues(std::vector<std::uint8_t> bytes, std::optional<std::vector<live::ByteRun>> read = {})
        : m_bytes(std::move(bytes)), m_read(std::move(read))
    {}

    // True when `address` lies in the bytes read from the PLC: a value is
    // shown only where it was read, never one that was not.
    bool Holds(const s7::DataAddress& address) const
    {
        const std::int64_t end = std::int64_t{address.byte} + s7::ByteCount(address.width);
        if (address.byte < 0 || end > static_cast<std::int64_t>(m_bytes.size())) {
            return false;
        }
        if (!m_read) {
            return true;
        }
        return std::any_of(m_read->begin(), m_read->end(), [&](const live::ByteRun& run) {
            return run.start <= address.byte && end <= run.End();
        });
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
    std::optional<std::vector<live::ByteRun>> m_read;
};

// The setup line word holds its number in BCD, as the panel writes it
// (16#0123 is line 123); nothing when a nibble is no decimal digit.
std::optional<int> BcdValue(std::uint32_t word);

} // namespace tavrino
