/*
 * Defines the product's identity texts as inline constants, so all including sources share one
 * definition.
 */
#pragma once

#include <string_view>

namespace tavrino {

inline constexpr std::string_view kProductName = "Tavrino";
inline constexpr std::string_view kVersionText = "V1.1";
inline constexpr std::string_view kBuildDate = "07.11.2002";

} // namespace tavrino
