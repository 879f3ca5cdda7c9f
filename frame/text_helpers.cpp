// Implemented with the frame's text helpers.
#include "frame/text_helpers.h"
