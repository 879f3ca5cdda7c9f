#include "verify/content/check_memo_sections.h"

#include <cstring>
#include <string_view>

#include "frame/host/records.h"

namespace {

constexpr std::string_view kOpening = "[[[";
constexpr std::string_view kClosing = "]]]";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kNameMax = 63;

// The largest text that may still be changed, two characters added and its terminator must
// fit in the buffer.
static_assert(kMemoPositionLimit - 1 + 2 + 1 <= static_cast<int>(kMemoBufferSize));

// The memo text in its buffer. The text ends at its terminator, and never later than the
// last byte of the buffer: nothing behind that is read.
class MemoText {
public:
    explicit MemoText(char* buffer)
        : buffer_(buffer), length_(strnlen(buffer, kMemoBufferSize - 1)) {}

    std::string_view View() const { return {buffer_, length_}; }
    std::size_t Length() const { return length_; }
    bool MayGrow() const { return length_ < static_cast<std::size_t>(kMemoPositionLimit); }

    // Inserts CR LF at `at`; only while MayGrow(), so the text stays terminated inside the
    // buffer.
    void InsertLineEnd(std::size_t at) {
        std::memmove(buffer_ + at + kLineEnd.size(), buffer_ + at, length_ - at + 1);
        std::memcpy(buffer_ + at, kLineEnd.data(), kLineEnd.size());
        length_ += kLineEnd.size();
    }

private:
    char* buffer_;
    std::size_t length_;
};

}  // namespace

MemoSectionsResult CheckMemoSections(char* memo, int fix) {
    MemoText text(memo);
    bool changed = false;
    // An insertion lies at or behind the section being checked, so the sections before it
    // stay as they were checked: after an insertion the check resumes at the current section
    // rather than at the start of the text, with the same outcome.
    std::size_t p = 0;
    while (p < text.Length()) {
        if (p >= static_cast<std::size_t>(kMemoPositionLimit)) {
            return {kMemoTextBeyondLimit, changed};
        }
        const std::string_view view = text.View();
        if (!view.substr(p).starts_with(kOpening)) return {kMemoNoOpening, changed};
        const std::size_t closing = view.find(kClosing, p);
        if (closing == std::string_view::npos) return {kMemoNoClosing, changed};
        if (closing - (p + kOpening.size()) > kNameMax) return {kMemoNameTooLong, changed};

        const std::size_t afterClosing = closing + kClosing.size();
        if (view.substr(afterClosing, kLineEnd.size()) != kLineEnd) {
            if (fix == 0 || !text.MayGrow()) return {kMemoNoLineAfterName, changed};
            text.InsertLineEnd(afterClosing);
            changed = true;
            continue;
        }

        const std::size_t bodyStart = afterClosing + kLineEnd.size();
        std::size_t next = view.find(kOpening, bodyStart);
        if (next == std::string_view::npos) next = view.size();
        const std::string_view body = view.substr(bodyStart, next - bodyStart);
        // Without repair only an empty body counts; it is mended in either run.
        const bool sound = !body.empty() && (fix == 0 || body.ends_with(kLineEnd));
        if (!sound) {
            if (!text.MayGrow()) return {kMemoBodyNoLine, changed};
            text.InsertLineEnd(next);
            changed = true;
            continue;
        }
        p = next;
    }
    return {kMemoSectionsSound, changed};
}
