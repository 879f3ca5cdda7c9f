#include "frame/message_notes.h"

#include <cstddef>
#include <cstring>

#include "frame/host/win32.h"

namespace {

// A report line is formatted shortly before it is reported, but a text may be formatted in
// between (a description that goes into the line, a piece appended to it): a few notes are
// kept, and the newest that the line comes from is taken.
constexpr int kNoteCount = 8;
constexpr int kMostArguments = 8;
constexpr std::size_t kTextSize = kWsprintfMax + 1;

struct MessageNote {
    const char* out = nullptr;
    int number = 0;
    char formatted[kTextSize] = {};
    int count = 0;
    KivoFindingValue values[kMostArguments] = {};
    char texts[kMostArguments][kTextSize] = {};
};

struct FindingSinkState {
    KivoFindingSink sink = nullptr;
    void* context = nullptr;
    int passNumber = 0;
    int newest = 0;
    MessageNote notes[kNoteCount];
};

FindingSinkState& State() {
    static FindingSinkState state;
    return state;
}

void CopyText(char* destination, const char* source) {
    const std::size_t length = strnlen(source, kTextSize - 1);
    std::memcpy(destination, source, length);
    destination[length] = '\0';
}

// The note whose output the text is, or lies within (a line may leave off the start of
// what was formatted), with the same characters from there on; null when none.
const MessageNote* FindNote(const char* text) {
    FindingSinkState& state = State();
    const auto at = reinterpret_cast<std::uintptr_t>(text);
    for (int i = 0; i < kNoteCount; ++i) {
        const MessageNote& note = state.notes[(state.newest - i + kNoteCount) % kNoteCount];
        if (note.out == nullptr) continue;
        const auto start = reinterpret_cast<std::uintptr_t>(note.out);
        const std::size_t length = std::strlen(note.formatted);
        if (at < start || at > start + length) continue;
        const std::size_t skipped = at - start;
        // An empty formatting names no line but one that is empty too.
        if (length == 0 && text[0] != '\0') continue;
        if (std::strncmp(text, note.formatted + skipped, length - skipped) == 0) return &note;
    }
    return nullptr;
}

void ForgetNotes() {
    for (MessageNote& note : State().notes) note.out = nullptr;
}

}  // namespace

bool FindingSinkActive() { return State().sink != nullptr; }

void NoteMessage(const char* out, int number, const KivoFindingValue* values, int count) {
    FindingSinkState& state = State();
    if (state.sink == nullptr || out == nullptr) return;
    state.newest = (state.newest + 1) % kNoteCount;
    MessageNote& note = state.notes[state.newest];
    note.out = out;
    note.number = number;
    CopyText(note.formatted, out);
    note.count = count < kMostArguments ? count : kMostArguments;
    for (int i = 0; i < note.count; ++i) {
        note.values[i] = values[i];
        if (values[i].text != nullptr) {
            CopyText(note.texts[i], values[i].text);
            note.values[i].text = note.texts[i];
        }
    }
}

void NoteFindingPass(int passNumber) { State().passNumber = passNumber; }

void HandLineToSink(KivoLineKind kind, const char* line, const char* text, int repairMode) {
    FindingSinkState& state = State();
    if (state.sink == nullptr) return;
    const MessageNote* note = text != nullptr ? FindNote(text) : nullptr;
    KivoFinding finding{};
    finding.passNumber = state.passNumber;
    finding.lineKind = kind;
    finding.messageNumber = note != nullptr ? note->number : 0;
    finding.repairMode = repairMode;
    finding.line = line;
    finding.text = text != nullptr ? text : "";
    finding.argumentCount = note != nullptr ? note->count : 0;
    finding.arguments = note != nullptr ? note->values : nullptr;
    state.sink(&finding, state.context);
    // A note serves one line: a later line in the same buffer is a formatting of its own.
    ForgetNotes();
}

extern "C" KIVO_EXPORT void KIVO_STDCALL KivoSetFindingSink(KivoFindingSink sink, void* context) {
    FindingSinkState& state = State();
    state.sink = sink;
    state.context = context;
    state.passNumber = 0;
    ForgetNotes();
}
