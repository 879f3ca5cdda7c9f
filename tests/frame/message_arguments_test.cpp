// The compile-time check of a message's arguments: what it accepts and what it refuses.
// Nothing here runs: a case that does not hold stops the build.
#include <cstdint>
#include <type_traits>

#include "frame/host/records.h"
#include "frame/message_arguments.h"

namespace {

constexpr char kName[] = "name";

// Accepted: each conversion gets an argument of its kind and size.
static_assert(kMessageTakes<"">);
static_assert(kMessageTakes<"%d", int>);
static_assert(kMessageTakes<"%u %s", DdId, const char*>);
static_assert(kMessageTakes<"%s", decltype(kName)>, "an array is passed as its address");
static_assert(kMessageTakes<"%d %d", short, char>, "small integers are promoted to int");
static_assert(kMessageTakes<"%-30s %3.3u", char*, unsigned>);
static_assert(kMessageTakes<"%lu", unsigned long>);
static_assert(kMessageTakes<"%lld", std::int64_t>);
static_assert(kMessageTakes<"%d", MajorType>, "an enumeration is an integer");

// Refused: a text where an integer is passed, too few or too many, the wrong size.
static_assert(!kMessageTakes<"%s", int>);
static_assert(!kMessageTakes<"%d", const char*>);
static_assert(!kMessageTakes<"%u %s", DdId>);
static_assert(!kMessageTakes<"%d", int, int>);
static_assert(!kMessageTakes<"%s %u", DdId, const char*>);
static_assert(!kMessageTakes<"%d", std::int64_t>);
static_assert(!kMessageTakes<"%lld", int>);
static_assert(!kMessageTakes<"%s", const int*>);
static_assert(!kMessageTakes<"%d", double>);

// A catalogued message is typed by its conversions, so the formatting calls can check them.
static_assert(std::is_same_v<decltype(kMsgRelCount), const Message<"%d">>);

}  // namespace
