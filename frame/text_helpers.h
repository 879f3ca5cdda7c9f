// Locale-aware text helpers. On a system whose language is Japanese, Korean or Chinese they
// treat a lead byte and the byte after it as one character: they never match, change the
// case of, or cut inside such a character. Elsewhere they behave like the single-byte calls.
#pragma once

// -99 until the system language has been determined, then 1 (double-byte) or 0.
extern int DbcsMode;

int IsDbcsLanguage();
// Forgets the determined mode, so that the next use reads the system language again. The
// module determines it once; tests that change the language call this in between.
void ResetDbcsMode();
int IsLeadByteDbcs(unsigned char byte);
int EndsOnLeadByte(const char* text, int n);
void CopyTextDbcs(char* destination, const char* source, int n);
char* AppendTextDbcs(char* destination, const char* source, int n);
int CompareTextNoCase(const char* a, const char* b);
char* LowerTextDbcs(char* text);
char* UpperTextDbcs(char* text);
char* FindLastCharDbcs(char* text, char ch);
