// A fault in a model file: names the entry and the field, e.g.
// "entities[3].major: unknown type 9".
#pragma once

#include <stdexcept>
#include <string>

namespace kivocli {

class ModelError : public std::runtime_error {
public:
    ModelError(const std::string& path, const std::string& what)
        : std::runtime_error(path.empty() ? what : path + ": " + what) {}
};

// "entities" + 3 gives "entities[3]"; "entities[3]" + "major" gives "entities[3].major".
std::string ItemPath(const std::string& list, std::size_t index);
std::string FieldPath(const std::string& object, const std::string& key);

}  // namespace kivocli
