/*
 * Joins the host's date and time texts with a space, after forcing a terminator into each buffer.
 */
#include "verify/report/date_time_text.h"

#include "frame/host/kivo_naming.h"
#include "frame/host/win32.h"

namespace {

constexpr std::size_t kHostTextSize = 64;

}  // namespace

void GetDateTimeText(char (&out)[kDateTimeTextSize]) {
    char date[kHostTextSize] = {};
    char time[kHostTextSize] = {};
    GetCurrentIntntlDate(date);
    GetCurrentIntntlTime(time);
    date[kHostTextSize - 1] = '\0';
    time[kHostTextSize - 1] = '\0';
    // At most 63 + 1 + 63 characters plus the terminator: 128 bytes of 130.
    static_assert(kDateTimeTextSize >= 2 * kHostTextSize + 1);
    wsprintfA(out, "%s %s", date, time);
}
