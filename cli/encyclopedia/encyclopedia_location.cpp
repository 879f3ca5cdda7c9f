/*
 * Decides by what lies at the path which kind of store it is: a folder is taken as a directory
 * store without looking inside, while another existing file must be listed in the catalog, whose
 * name for it then becomes the location.
 */
#include "cli/encyclopedia/encyclopedia_location.h"

#include <filesystem>

#include "cli/encyclopedia/encyclopedia_catalog.h"
#include "host/settings/host_settings.h"

namespace kivocli {

bool LocateEncyclopedia(const std::string& ency, kivohost::EncyclopediaLocation* where,
                        std::string* error) {
    std::error_code failure;
    const auto status = std::filesystem::status(ency, failure);
    if (std::filesystem::is_directory(status)) {
        *where = {false, ency};
        return true;
    }
    // A more telling reason for the absence comes first; the plain message stands in when there is
    // none.
    if (!std::filesystem::exists(status)) {
        *error = kivohost::IncompleteEncyclopediaError(ency);
        if (error->empty()) *error = "no encyclopedia at " + ency + ": no such folder or file";
        return false;
    }
    std::string name;
    if (!FindCatalogName(ency, &name)) {
        *error = ency + " is not the database of a named store listed in section [" +
                 std::string(kivohost::kEncyclopediasSection) + "] of " +
                 kivohost::HostSettingsFile();
        return false;
    }
    *where = {true, name};
    return true;
}

}  // namespace kivocli
