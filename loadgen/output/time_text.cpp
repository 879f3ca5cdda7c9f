/*
 * Empties each buffer before the host fills it and terminates its last byte afterwards.
 */
#include "loadgen/output/time_text.h"

#include "frame/host/kivo_naming.h"

void TakeTimeText(char (&text)[kTimeTextSize]) {
    text[0] = '\0';
    GetCurrentIntntlTime(text);
    text[kTimeTextSize - 1] = '\0';
}

void TakeDateText(char (&text)[kTimeTextSize]) {
    text[0] = '\0';
    GetCurrentIntntlDate(text);
    text[kTimeTextSize - 1] = '\0';
}
