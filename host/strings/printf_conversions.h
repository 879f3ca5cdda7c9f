// The printf conversions of a format text, as a message catalogue writes them: each conversion
// with its flags, width, precision and length ("%-30s", "%3.3u", "%lu"), separated by one
// space. "%%" is no conversion; a conversion that does not parse appears as "%?" followed by
// the rest of the text, so it never matches a catalogue entry.
#pragma once

#include <string>

#include "frame/host/kivo_types.h"

namespace kivohost {

KIVO_HOST_CPP std::string PrintfConversions(const std::string& format);

}  // namespace kivohost
