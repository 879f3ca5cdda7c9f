// Where an encyclopedia's undo copies lie and what they keep: the database, and for a
// directory store the files of its folder (diagram files and logs). A copy is a folder named
// by its time stamp, UTC to the millisecond ("20261216-061502-123"), so that names sort by
// age; it gets that name only once it is complete.
#pragma once

#include <string>
#include <vector>

#include "host/store/encyclopedia.h"

namespace kivocli::undo {

struct UndoSite {
    std::string databasePath;  // the live database
    std::string filesFolder;   // a directory store's folder; empty for a named store
    std::string undoFolder;    // "<folder>/.kivo-undo", or "<database>.kivo-undo"
};

bool LocateUndoSite(const kivohost::EncyclopediaLocation& where, UndoSite* site,
                    std::string* error);

// The complete copies, oldest first.
std::vector<std::string> ListUndoCopies(const UndoSite& site);
bool IsUndoStamp(const std::string& name);
std::string CopyFolder(const UndoSite& site, const std::string& stamp);

// The plain files of a directory store's folder that belong to the encyclopedia: not the
// database and its companions, not the undo folder; sorted.
bool ListFolderFiles(const std::string& folder, std::vector<std::string>* names,
                     std::string* error);

}  // namespace kivocli::undo
