/*
 * Rewrites text character by character for the three places where the page takes it in: markup,
 * JSON data and script code.
 */
#include "cli/loadreport/html_text.h"

#include <cctype>

namespace kivocli::loadreport {

std::string EscapeHtml(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped.push_back(c);
        }
    }
    return escaped;
}

std::string JsonForScript(const nlohmann::json& value) {
    // Compact output with non-ASCII text kept as it is. The replace handler matters: the default
    // one throws on invalid UTF-8, which a log line may hold.
    const std::string json = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string safe;
    safe.reserve(json.size());
    for (const char c : json) {
        // In JSON text a < can occur only inside a string, where this escape reads back as the
        // same character.
        if (c == '<') {
            safe += "\\u003c";
        } else {
            safe.push_back(c);
        }
    }
    return safe;
}

std::string ScriptText(const std::string& code) {
    std::string safe;
    safe.reserve(code.size());
    for (std::size_t i = 0; i < code.size(); ++i) {
        safe.push_back(code[i]);
        if (code[i] != '<' || i + 1 >= code.size() || code[i + 1] != '/') continue;
        // Near the end substr returns fewer characters, which cannot match.
        std::string tag = code.substr(i + 2, 6);
        for (char& c : tag) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The backslash lands between < and /, so </Script becomes <\/Script.
        if (tag == "script") safe.push_back('\\');
    }
    return safe;
}

}  // namespace kivocli::loadreport
