/*
 * Walks the words once from left to right, sorting them into positional values and options and
 * checking each option against the caller's list. It stops at the first error, and what was parsed
 * before stays in the result.
 */
#include "cli/commands/arguments.h"

#include <algorithm>

namespace kivocli {

bool ParseArguments(const std::vector<std::string>& args, std::initializer_list<OptionSpec> known,
                    Arguments* parsed, std::string* error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty word and a lone "-" are positional; "-5" is looked up as an option.
        if (arg.size() < 2 || arg[0] != '-') {
            parsed->positional.push_back(arg);
            continue;
        }
        const auto option = std::find_if(known.begin(), known.end(),
                                       [&](const OptionSpec& s) { return arg == s.name; });
        if (option == known.end()) {
            *error = "unknown option " + arg;
            return false;
        }
        if (parsed->Has(arg)) {
            *error = "option " + arg + " given twice";
            return false;
        }
        std::string value;
        if (option->takesValue) {
            if (i + 1 >= args.size()) {
                *error = "option " + arg + " needs a value";
                return false;
            }
            // The next word is the value even if it starts with a dash.
            value = args[++i];
        }
        parsed->options[arg] = value;
    }
    return true;
}

}  // namespace kivocli
