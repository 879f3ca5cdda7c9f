// What the tests of the content, reference and duplicate-key checks share: memo buffers of
// the scan's exact size, memo texts, and the verification fixture prepared for calling a
// check directly (a pass started with warnings on and switches off, lines captured).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "frame/host/records.h"
#include "tests/verify/verify_fixture.h"

namespace verifytest {

// One attribute section: "[[[" name "]]]" CR LF value CR LF.
std::string Section(const std::string& name, const std::string& value);

// A memo buffer of exactly kMemoBufferSize bytes on the heap, so that the sanitizers catch
// any access behind it.
class MemoBuffer {
public:
    explicit MemoBuffer(std::string_view text = {});
    char* data() { return bytes_.get(); }
    // The text up to its terminator (or the whole buffer when it has none).
    std::string Text() const;
    // Every byte of the buffer set to `c`: a text without terminator.
    void FillWithoutTerminator(char c);

private:
    std::unique_ptr<char[]> bytes_;
};

class ContentChecksFixture : public VerifyFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the encyclopedia and opens it, as the scan leaves the store for its checks.
    void OpenStore();
    static EntityRecord Record(int major, int minor, const std::string& name, DdId ddId);
    // The memo that the store holds for the entity ("" when none).
    std::string StoredMemo(DdId ddId) const;
    // The memo reference that the control block shows for the entity read last.
    void SetMemoReference(const char* digits);
    // The host's debug flags ("Design"/"DebugFlags2").
    void SetDebugFlags(const std::string& value);
    // The lines captured since the last call, and forgets them.
    std::vector<std::string> TakeLines();

private:
    bool storeOpen_ = false;
};

}  // namespace verifytest
