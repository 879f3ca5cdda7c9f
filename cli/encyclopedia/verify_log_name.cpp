/*
 * Tests a proposed log name in two stages, first by the name alone and then against the diagram
 * file names drawn from the encyclopedia's content.
 */
#include "cli/encyclopedia/verify_log_name.h"

#include <strings.h>

#include "cli/diagram_files/diagram_file_names.h"
#include "cli/model/model_check.h"
#include "frame/host/store_file_names.h"

namespace kivocli {

bool CheckLogName(const std::string& name, const kivohost::EncyclopediaLocation& where,
                  std::string* fault, std::string* error) {
    *fault = FindPlainFileNameFault(name);
    if (fault->empty() && IsStoreOwnFileName(name)) *fault = "is the store's error log";
    // True here means that the question was answered, not that the name is good; a fault found
    // from the name alone spares reading the encyclopedia.
    if (!fault->empty()) return true;
    kivohost::EncyclopediaContent content;
    if (!kivohost::ReadEncyclopedia(where, &content, error)) return false;
    // The host's platform finds files without regard to case.
    for (const std::string& diagramFile : DiagramFileNamesOf(content)) {
        if (strcasecmp(diagramFile.c_str(), name.c_str()) == 0) {
            *fault = "is the diagram file " + diagramFile + " of the encyclopedia";
            break;
        }
    }
    return true;
}

}  // namespace kivocli
