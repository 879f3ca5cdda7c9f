// Foreign-key propagation, as DoFksForEncyclopedia(keyedType, diagramType, 0, 1) does it on the
// encyclopedia that the current control block names.
//
// A line symbol on a diagram of `diagramType` that begins at one symbol and ends at another
// (relationships 6 and 8) joins the definitions those symbols represent (relationship 16).
// When both are definitions of `keyedType` (record 65 gives Table), the line's beginning is
// the child and its end the parent: the child receives the parent's key, which is every
// column of the parent (relationship 41, "table has column") whose "Nullable" attribute is
// "No". The child's memo then holds the attribute "Foreign Keys" with the keys it received from
// every such line on every diagram of the type, as "<parent>.<column>", joined by ", ", in
// the order the diagrams, lines and columns are read. A child whose attribute already holds
// that text is not written again.
//
// Only child memos change, one attribute each, written whole through the store's normal
// calls; no entity, relationship or diagram file is added or removed, so what verification
// checks (relationships in pairs, memo sections, attributes not doubled, references) stays
// as it was. Tables that no line makes a child keep whatever they hold.
#pragma once

namespace kivohost {

// The definition type whose keys propagate: tables.
inline constexpr int kKeyedDefinitionType = 15;
// The attribute a child table receives.
inline constexpr const char* kForeignKeysAttribute = "Foreign Keys";

}  // namespace kivohost
