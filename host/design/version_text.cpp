// GetKivoVersion: "kivo " and the project's version.
#include "frame/host/kivo_design.h"
#include "host/design/bounded_copy.h"

void GetKivoVersion(char* buffer, int size) {
    kivohost::CopyToBuffer("kivo " KIVO_PROJECT_VERSION, buffer, size);
}
