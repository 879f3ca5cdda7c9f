/*
 * Feeds content checks with memo texts, bounded buffers and entity records, and gives back what
 * they wrote and printed. SetUp starts a pass and empties the memo reference in the host's control
 * block, which tests share; TearDown empties it again. OpenStore writes the entities added so far,
 * so a test adds them first, and the flag it sets tells TearDown to close the databases before the
 * base fixture cleans up. StoredMemo reads the encyclopedia afresh, so it shows what reached the
 * store and not what a buffer holds.
 */
#include "tests/checks/content_fixture.h"

#include <cstring>

#include "frame/host/kivo_store.h"
#include "host/settings/host_settings.h"
#include "host/store/encyclopedia.h"

namespace verifytest {

std::string Section(const std::string& name, const std::string& value) {
    return "[[[" + name + "]]]\r\n" + value + "\r\n";
}

MemoBuffer::MemoBuffer(std::string_view text) : bytes_(new char[kMemoBufferSize]) {
    std::memset(bytes_.get(), 0, kMemoBufferSize);
    // Copies at most one byte less than the buffer holds. A longer text is cut, and the last byte
    // stays zero as its terminator.
    text.copy(bytes_.get(), kMemoBufferSize - 1);
}

std::string MemoBuffer::Text() const {
    return std::string(bytes_.get(), strnlen(bytes_.get(), kMemoBufferSize));
}

void MemoBuffer::FillWithoutTerminator(char c) { std::memset(bytes_.get(), c, kMemoBufferSize); }

void ContentChecksFixture::SetUp() {
    VerifyFixture::SetUp();
    options_.warningsEnabled = 1;
    StartPass();
    SetMemoReference("");
}

void ContentChecksFixture::TearDown() {
    if (storeOpen_) Close_dB3_Databases(0);
    storeOpen_ = false;
    SetMemoReference("");
    VerifyFixture::TearDown();
}

void ContentChecksFixture::OpenStore() {
    WriteEncyclopedia();
    std::memset(path_, 0, sizeof path_);
    // Leaves at least two zero bytes behind the path, however long the folder name is.
    std::strncpy(path_, folder_.c_str(), sizeof path_ - 2);
    // A failed assertion leaves this method before storeOpen_ is set, so TearDown does not close a
    // store that never opened.
    ASSERT_EQ(Open_dB3_Databases(path_, 0, 0, 0), 0);
    storeOpen_ = true;
}

EntityRecord ContentChecksFixture::Record(int major, int minor, const std::string& name,
                                          DdId ddId) {
    EntityRecord record;
    // Clears the fields that are not set below, so no check sees leftover stack content.
    std::memset(&record, 0, sizeof record);
    record.majorType = static_cast<std::uint16_t>(major);
    record.minorType = static_cast<std::uint16_t>(minor);
    record.typeNumber = minor;
    std::strncpy(record.name, name.c_str(), kEntityNameMax);
    record.ddId = ddId;
    return record;
}

std::string ContentChecksFixture::StoredMemo(DdId ddId) const {
    kivohost::EncyclopediaContent content;
    std::string error;
    EXPECT_TRUE(kivohost::ReadEncyclopedia({false, folder_}, &content, &error)) << error;
    for (const kivohost::RawEntity& entity : content.entities) {
        if (entity.record.ddId != ddId) continue;
        // The entity leads to its memo through the reference number. An entity whose reference
        // matches no memo ends in the empty string, like an unknown entity.
        for (const kivohost::RawMemo& memo : content.memos) {
            if (memo.reference == entity.memoReference) return memo.text;
        }
    }
    return "";
}

void ContentChecksFixture::SetMemoReference(const char* digits) {
    ControlBlock* controlBlock = KIVODBIO_GetControlBlock();
    std::memset(controlBlock->memoReference, 0, sizeof controlBlock->memoReference);
    // The length is bounded by the field, so digits that fill it completely are stored without a
    // terminator.
    std::memcpy(controlBlock->memoReference, digits,
                strnlen(digits, sizeof controlBlock->memoReference));
}

void ContentChecksFixture::SetDebugFlags(const std::string& value) {
    kivohost::OverrideHostSetting("Design", "DebugFlags2", value);
}

std::vector<std::string> ContentChecksFixture::TakeLines() {
    std::vector<std::string> taken;
    // The swap hands over the captured lines and leaves the fixture's list empty for the next step
    // of the test.
    taken.swap(lines_);
    return taken;
}

}  // namespace verifytest
