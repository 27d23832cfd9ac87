// Reading and writing a FILTERLIST: a count byte, then each filter as its id byte and its fields.
#pragma once

#include "bit_reader.h"
#include "mv/swf/bit_writer.h"
#include "mv/swf/filter.h"

#include <vector>

namespace mv::swf {

// Throws SwfError on an unknown filter id or a list cut short.
std::vector<Filter> read_filter_list(BitReader& in);
void write_filter_list(BitWriter& out, const std::vector<Filter>& filters);

} // namespace mv::swf
