// The section structure of a memo text: "[[[" name "]]]" CR LF body CR LF, section after
// section. In a repairing run missing line breaks are inserted; an empty body gets its line
// break in every run.
#pragma once

// Sections are followed only up to this character position, and the text is changed only
// while it is shorter: every insertion adds two characters, so the text stays inside the
// memo buffer.
constexpr int kMemoPositionLimit = 32762;

enum MemoSectionStatus {
    kMemoSectionsSound = 0,
    kMemoNoOpening = 1,          // a section position does not begin with "[[["
    kMemoNoClosing = 2,          // no "]]]" after a section's "[[["
    kMemoNameTooLong = 3,        // a name of more than 63 characters
    kMemoNoLineAfterName = 4,    // "]]]" not followed by CR LF, and none inserted
    kMemoBodyNoLine = 5,         // a body lacks its line break and the text is too long to mend
    kMemoTextBeyondLimit = 6,    // sections reach the position limit
};

struct MemoSectionsResult {
    int status;      // MemoSectionStatus
    bool changed;    // line breaks were inserted

    bool ok() const { return status == kMemoSectionsSound; }
};

// Checks, and where it can mends, the memo text in `memo`, a buffer of kMemoBufferSize bytes.
// `fix` is the content repair switch.
MemoSectionsResult CheckMemoSections(char* memo, int fix);
