// Bit addresses of data block 59: the byte.bit text form and the one
// operation on it (AddBits), on texts and on typed bits, and the built-in
// area bases.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "s7/address.h"

namespace tavrino {

// Raised by AddBits for a base that is no byte.bit text. The message is the
// one the window shows; the built-in bases never trigger it.
class AddressError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text of the bit that lies `offset` bits after `base` ("130.0" + 37 is
// "134.5"): the operation on the byte.bit text form. Only the first
// character after the first point is read as the bit, so a base bit above 7
// carries into the byte ("130.9" + 0 is "131.1"). A negative offset counts
// back ("130.0" - 3 is "129.5"): the bit of the result is always 0 to 7.
// Throws AddressError when the base has no point, ends with it, its byte or
// bit is not a decimal number, or the byte of the result lies beyond the
// 64-bit range.
std::string AddBits(std::string_view base, std::int32_t offset);
// The same on a typed bit: what the window and the catalogue compute their
// items with. Throws AddressError when the bit lies outside bytes 0 to
// kHighestByte, which no built-in base and offset reaches.
s7::DataAddress AddBits(const s7::DataAddress& base, std::int32_t offset);

// A bit of data block 59 by its byte and bit.
constexpr s7::DataAddress Bit(std::int32_t byte, std::int32_t bit)
{
    return {s7::Width::Bit, byte, bit};
}

// The built-in area bases; the application state starts from these.
namespace bases {
inline constexpr s7::DataAddress kEndPosition = Bit(130, 0);
inline constexpr s7::DataAddress kReleaseArrow = Bit(198, 0);
inline constexpr s7::DataAddress kGroupPointer = Bit(194, 0);
inline constexpr s7::DataAddress kFault = Bit(262, 0);
inline constexpr s7::DataAddress kMessage = Bit(126, 0);
inline constexpr s7::DataAddress kSwitchOn = Bit(1780, 0);
inline constexpr s7::DataAddress kWorkpieceStatus = Bit(294, 0);
inline constexpr s7::DataAddress kCycleType = Bit(90, 0);
} // namespace bases

} // namespace tavrino
