// Outside text (log lines, run names) made safe for an HTML page: as element text or
// attribute value, and as JSON inside a script element.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace kivocli::loadreport {

// & < > " ' as character references.
std::string EscapeHtml(const std::string& text);

// The JSON text for a <script type="application/json"> element: invalid UTF-8 is replaced,
// and every '<' is written as \u003c so that no "</script" or "<!--" can end the element.
std::string JsonForScript(const nlohmann::json& value);

// Library code for a <script> element: a "</script" inside it (in any case) would end the
// element early, so its '/' is escaped, which means the same inside strings and regexes.
std::string ScriptText(const std::string& code);

}  // namespace kivocli::loadreport
