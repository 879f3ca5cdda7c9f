// The arguments of one subcommand: positional values and its own options.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace kivocli {

struct OptionSpec {
    const char* name;  // "--named"
    bool takesValue;
};

struct Arguments {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;  // flags map to ""

    bool Has(const std::string& name) const { return options.count(name) != 0; }
    std::string Value(const std::string& name) const {
        const auto found = options.find(name);
        return found == options.end() ? std::string() : found->second;
    }
};

// False with *error for an unknown option, an option without its value or one given twice.
bool ParseArguments(const std::vector<std::string>& args, std::initializer_list<OptionSpec> known,
                    Arguments* parsed, std::string* error);

}  // namespace kivocli
