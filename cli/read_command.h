// read: DB59 from a running PLC, once, every panel item with its value.
#pragma once

#include <ostream>
#include <span>

#include "command.h"
#include "live/panel_image.h"
#include "output.h"

namespace tavrino::cli {

extern const Command kReadCommand;

// The table of read: columns screen, item, address, value and meaning, one
// row per entry, the values taken from `image`.
void WritePanelValues(std::ostream& out, std::span<const live::LiveEntry> entries,
                      std::span<const std::uint8_t> image, OutputFormat format);

} // namespace tavrino::cli
