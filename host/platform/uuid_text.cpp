// UuidFromStringA of the RPC runtime: "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" to 16 bytes.
#include <array>
#include <cstring>
#include <optional>

#include "frame/host/win32.h"

namespace {

constexpr long kRpcInvalidStringUuid = 1702;  // RPC_S_INVALID_STRING_UUID
constexpr long kRpcInvalidArgument = 87;      // RPC_S_INVALID_ARG
constexpr std::size_t kUuidTextLength = 36;

std::optional<unsigned> HexDigit(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    return std::nullopt;
}

bool IsDashPosition(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

// The 32 hex digits of the text, in order, as 16 bytes; none when the text is malformed.
std::optional<std::array<std::uint8_t, 16>> ParseUuidBytes(const char* text) {
    // The count stops at 37, so a longer text is rejected without being read to its end. Exactly
    // 36 characters, four of them required to be dashes, leave 32 digits, which keeps digitCount /
    // 2 within the 16 bytes.
    if (strnlen(text, kUuidTextLength + 1) != kUuidTextLength) {
        return std::nullopt;
    }
    std::array<std::uint8_t, 16> bytes{};
    std::size_t digitCount = 0;
    for (std::size_t i = 0; i < kUuidTextLength; ++i) {
        if (IsDashPosition(i)) {
            if (text[i] != '-') return std::nullopt;
            continue;
        }
        const std::optional<unsigned> digit = HexDigit(text[i]);
        if (!digit) return std::nullopt;
        // The first digit of a pair ends up in the high half: for "4f" the byte is 0x04 after the
        // first digit and (0x04 << 4) | 15 = 0x4f after the second.
        bytes[digitCount / 2] = static_cast<std::uint8_t>((bytes[digitCount / 2] << 4) | *digit);
        ++digitCount;
    }
    return bytes;
}

}  // namespace

long UuidFromStringA(const char* text, UUID* uuid) {
    if (uuid == nullptr) {
        return kRpcInvalidArgument;
    }
    // A null text gives the all-zero UUID and success, while a malformed one returns an error
    // below and leaves *uuid as it was.
    if (text == nullptr) {
        *uuid = UUID{};
        return 0;
    }
    const auto bytes = ParseUuidBytes(text);
    if (!bytes) {
        return kRpcInvalidStringUuid;
    }
    const auto& b = *bytes;
    // The first three fields are numbers written most significant digit first, so shifts build
    // them whatever the host's byte order: "00112233" gives 0x00112233. The last eight bytes are
    // no number and are copied in text order.
    uuid->data1 = (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) |
                  (std::uint32_t{b[2]} << 8) | b[3];
    uuid->data2 = static_cast<std::uint16_t>((b[4] << 8) | b[5]);
    uuid->data3 = static_cast<std::uint16_t>((b[6] << 8) | b[7]);
    std::memcpy(uuid->data4, b.data() + 8, sizeof(uuid->data4));
    return 0;
}
