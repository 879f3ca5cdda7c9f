#include "frame/report_format.h"
#include "frame/kivoverify.h"
#include "frame/messages.h"
#include "host/store/encyclopedia.h"
