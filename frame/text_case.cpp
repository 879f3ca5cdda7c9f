// Case changes, comparison and search that treat a double-byte character as one.
#include <cstring>
#include <string>

#include "frame/host/win32.h"
#include "frame/text_helpers.h"

namespace {

// Changes the case of every single-byte character on its own, leaving each lead byte and
// its trail byte as they are.
char* ChangeCaseDbcs(char* text, char* (*change)(char*)) {
    for (char* p = text; *p != '\0';) {
        if (IsLeadByteDbcs(static_cast<unsigned char>(*p)) != 0) {
            p += p[1] != '\0' ? 2 : 1;
            continue;
        }
        char single[2] = {*p, '\0'};
        change(single);
        *p++ = single[0];
    }
    return text;
}

}  // namespace

int CompareTextNoCase(const char* a, const char* b) {
    if (IsDbcsLanguage() != 1) return _stricmp(a, b);
    std::string lowerA(a);
    std::string lowerB(b);
    LowerTextDbcs(lowerA.data());
    LowerTextDbcs(lowerB.data());
    return std::strcmp(lowerA.c_str(), lowerB.c_str());
}

char* LowerTextDbcs(char* text) {
    if (IsDbcsLanguage() != 1) return _strlwr(text);
    return ChangeCaseDbcs(text, _strlwr);
}

char* UpperTextDbcs(char* text) {
    if (IsDbcsLanguage() != 1) return _strupr(text);
    return ChangeCaseDbcs(text, _strupr);
}

char* FindLastCharDbcs(char* text, char ch) {
    if (IsDbcsLanguage() != 1) return std::strrchr(text, ch);
    char* found = nullptr;
    for (char* p = text; *p != '\0';) {
        if (*p == ch) found = p;
        const bool lead = IsLeadByteDbcs(static_cast<unsigned char>(*p)) != 0;
        p += lead && p[1] != '\0' ? 2 : 1;
    }
    return found;
}
