// Bit addresses of data block 59: the byte.bit text form, the one operation
// on it (AddBits), the built-in area bases and the address texts that the
// window shows and copies.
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
// "134.5"). Only the first character after the first point is read as the
// bit, so a base bit above 7 carries into the byte ("130.9" + 0 is "131.1").
// A negative offset counts back ("130.0" - 3 is "129.5"): the bit of the
// result is always 0 to 7. Throws AddressError when the base has no point,
// ends with it, its byte or bit is not a decimal number, or the byte of the
// result lies beyond the 64-bit range.
std::string AddBits(std::string_view base, std::int32_t offset);
// The same bit, typed. Throws AddressError as AddBits does, and also when the
// bit lies outside bytes 0 to kHighestByte.
s7::DataAddress BitAfter(std::string_view base, std::int32_t offset);

// "DB59.DBX" followed by the byte.bit text.
std::string BitAddressText(std::string_view bitAddress);
// "DB59.DBX" followed by AddBits(base, offset): the address of an area item.
std::string BitAddressText(std::string_view base, std::int32_t offset);
// "DB59.DBW" / "DB59.DBD" followed by the byte number.
std::string WordAddressText(std::int32_t byte);
std::string DoubleWordAddressText(std::int32_t byte);

// The data word in which the panel asks for a setup line, BCD-coded.
inline constexpr std::string_view kSetupLineWordAddress = "DB59.DBW79";

// The built-in area bases; the application state starts from these.
namespace bases {
inline constexpr std::string_view kEndPosition = "130.0";
inline constexpr std::string_view kReleaseArrow = "198.0";
inline constexpr std::string_view kGroupPointer = "194.0";
inline constexpr std::string_view kFault = "262.0";
inline constexpr std::string_view kMessage = "126.0";
inline constexpr std::string_view kSwitchOn = "1780.0";
inline constexpr std::string_view kWorkpieceStatus = "294.0";
inline constexpr std::string_view kCycleType = "90.0";
} // namespace bases

} // namespace tavrino
