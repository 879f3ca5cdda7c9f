/*
 * Builds diagrams in two parallel forms: entities with relationships in the model, and a file
 * whose symbols are joined by connections. The two are tied by the ddId of each symbol, while
 * connections inside a file use the symbol's number there, counted from 1. Symbols come in triples
 * of two shapes and the line between them, with single shapes for what is left over. The
 * definitions must already be in the model, since shapes take their names and ids from there.
 */
#include "cli/generator/diagram_generator.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/generator/generated_types.h"
#include "cli/generator/new_entity.h"

namespace kivocli {

namespace {

using namespace generated;

constexpr std::uint16_t kConnectorLine = 2;

// A connection of kind 21 stands for relationship 7 when its E equals the symbol's
// connection element, else for 9: the first shape begins the line, the second ends it.
constexpr std::int8_t kUncheckedConnection = 20;
constexpr std::int8_t kShapeConnection = 21;
// The E of the second shape's connection: not its own connection element, and an element
// that every file holds (the first), since E above the file's highest element is a fault; a
// diagram of a single shape-line-shape triple has only six.
constexpr std::uint16_t kEndsElement = 1;

struct DiagramKind {
    std::uint16_t diagramType;
    std::uint16_t shapeType;
    // A pointer to member lets the table say which list of SymbolSources a kind draws on before
    // any such object exists.
    const std::vector<std::size_t> SymbolSources::*definitions;
    const char* title;
};

const std::array<DiagramKind, 3> kDiagramKinds = {{
    {4, 423, &SymbolSources::tables, "Data Model"},
    {10, 30, &SymbolSources::processes, "Process Flow"},
    {18, 580, &SymbolSources::useCases, "Use Cases"},
}};

class DiagramWriter {
public:
    DiagramWriter(const SymbolSources& sources, GeneratorRandom& random, DdId* nextId,
                  Model* model)
        : sources_(sources), random_(random), nextId_(*nextId), model_(*model) {
        for (const DiagramKind& kind : kDiagramKinds) {
            // Kinds without definitions are left out, which keeps AddShape from taking a remainder
            // by zero.
            if (!(sources.*kind.definitions).empty()) kinds_.push_back(&kind);
        }
    }

    void Add(std::uint32_t number, std::uint32_t symbolCount);

private:
    DdId AddSymbol(DdId diagram, std::uint16_t type, std::string name, DdId definition,
                   std::vector<Attribute> memo);
    FileSymbolModel& AddShape(DdId diagram, const DiagramKind& kind, std::size_t* cursor,
                              DiagramStructure* file);
    void AddLine(DdId diagram, std::uint16_t first, std::uint16_t second, DiagramStructure* file);

    const SymbolSources& sources_;
    GeneratorRandom& random_;
    DdId& nextId_;
    Model& model_;
    std::vector<const DiagramKind*> kinds_;
    std::array<std::size_t, kDiagramKinds.size()> cursors_{};  // next definition to show, per kind
};

// Adds the entity and its relationships, but not the symbol in the file, which is the caller's
// part. A definition of 0 means that the symbol stands for none, as with lines, and leaves out the
// second relationship.
DdId DiagramWriter::AddSymbol(DdId diagram, std::uint16_t type, std::string name,
                              DdId definition, std::vector<Attribute> memo) {
    EntityModel symbol = NewEntity(nextId_++, 2, type, std::move(name), std::move(memo));
    symbol.definitionId = definition;
    model_.relationships.push_back({diagram, symbol.ddId, kDiagramHoldsSymbol});
    if (definition != 0) {
        model_.relationships.push_back({symbol.ddId, definition, kSymbolRepresents});
    }
    model_.entities.push_back(std::move(symbol));
    return model_.entities.back().ddId;
}

FileSymbolModel& DiagramWriter::AddShape(DdId diagram, const DiagramKind& kind,
                                         std::size_t* cursor, DiagramStructure* file) {
    const std::vector<std::size_t>& definitions = sources_.*kind.definitions;
    // This reference leads into the vector that AddSymbol appends to. It is good up to that call,
    // which receives copies of the name and id, and must not be used after it.
    const EntityModel& definition = model_.entities[definitions[*cursor % definitions.size()]];
    // The cursor keeps counting and the remainder wraps it: with 5 definitions the sixth shape
    // shows the first one again.
    ++*cursor;
    const char* fill = random_.Below(4) == 0 ? "Grey" : "White";
    FileSymbolModel shape;
    shape.ddId = AddSymbol(diagram, kind.shapeType, definition.name, definition.ddId,
                           {{"Fill Color", fill}, {"Line Width", "1"}});
    ElementModel place;
    // Places run in rows of ten, counting lines as well as shapes. With 23 symbols already in the
    // file, word4 is 20 + 40 * 3 = 140 and word6 is 20 + 40 * 2 = 100.
    place.word4 = static_cast<std::uint16_t>(20 + 40 * (file->symbols.size() % 10));
    place.word6 = static_cast<std::uint16_t>(20 + 40 * (file->symbols.size() / 10));
    shape.elements.push_back(place);
    file->symbols.push_back(std::move(shape));
    // The reference is valid until another symbol is added to the file.
    return file->symbols.back();
}

void DiagramWriter::AddLine(DdId diagram, std::uint16_t first, std::uint16_t second,
                            DiagramStructure* file) {
    const std::uint16_t position = static_cast<std::uint16_t>(file->symbols.size() + 1);
    FileSymbolModel line;
    line.ddId = AddSymbol(diagram, kConnectorLine, "Link " + std::to_string(position), 0,
                          {{"Line Width", "2"}});
    // A line that stands alone (first 0) has no connections.
    for (const std::uint16_t end : {first, second}) {
        if (end == 0) continue;
        ConnectionModel connection;
        connection.kind = kUncheckedConnection;
        connection.d = end;
        line.connections.push_back(connection);
    }
    file->symbols.push_back(std::move(line));
}

void DiagramWriter::Add(std::uint32_t number, std::uint32_t symbolCount) {
    // Sixteen bytes are just enough for the largest 32-bit number: the letter, ten digits, the
    // four characters of the extension and the closing null.
    char fileName[16];
    std::snprintf(fileName, sizeof fileName, "D%05u.DGX", number);
    // Kinds take turns by diagram number. With all three available, diagram 1 is a Process Flow, 2
    // shows Use Cases and 3 is a Data Model.
    const DiagramKind* kind = kinds_.empty() ? nullptr : kinds_[number % kinds_.size()];

    const DdId ddId = nextId_++;
    EntityModel diagram = NewEntity(
        ddId, 1, kind != nullptr ? kind->diagramType : kDiagramKinds[0].diagramType,
        std::string(kind != nullptr ? kind->title : "Lines") + " " + std::to_string(number),
        {{"DGX File Name", fileName},
         {"Description", "Generated diagram " + std::to_string(number)},
         {"Author", "kivo generate"},
         {"GUID", random_.Guid(ddId)}});
    const DdId diagramId = diagram.ddId;
    model_.entities.push_back(std::move(diagram));

    DiagramFileModel file;
    file.name = fileName;
    DiagramStructure& structure = file.structure;
    // Without any definitions there is nothing for a shape to represent, so the diagram is filled
    // with unconnected lines to reach the requested symbol count.
    if (kind == nullptr) {
        for (std::uint32_t i = 0; i < symbolCount; ++i) AddLine(diagramId, 0, 0, &structure);
        model_.diagramFiles.push_back(std::move(file));
        return;
    }
    // The index comes from the full table, not from kinds_, where positions shift when a kind is
    // left out. Being a reference, the cursor carries on in the next diagram of the same kind.
    std::size_t& cursor = cursors_[static_cast<std::size_t>(kind - kDiagramKinds.data())];
    std::uint32_t left = symbolCount;
    // Eight symbols give two triples and leave two single shapes for the loop below.
    for (; left >= 3; left -= 3) {
        // The three numbers are worked out before anything is added, because the shapes refer to a
        // line that does not exist yet. The second triple gets 4, 5 and 6, so the additions must
        // follow in that order.
        const auto first = static_cast<std::uint16_t>(structure.symbols.size() + 1);
        const auto second = static_cast<std::uint16_t>(first + 1);
        const auto line = static_cast<std::uint16_t>(first + 2);
        FileSymbolModel& begins = AddShape(diagramId, *kind, &cursor, &structure);
        begins.connectionElement = 1;
        begins.connections.push_back({std::nullopt, 0xFFFF, kShapeConnection, 0, line, 1});
        // The id is copied now because the next AddShape can move the symbols and leave begins
        // dangling.
        const DdId beginsId = begins.ddId;
        FileSymbolModel& ends = AddShape(diagramId, *kind, &cursor, &structure);
        // The 2 differs from kEndsElement, which is 1, and so marks this shape as the line's end;
        // the first shape has 1 on both sides and begins it. The relationships added below must
        // agree with this.
        ends.connectionElement = 2;
        ends.connections.push_back({std::nullopt, 0xFFFF, kShapeConnection, 0, line, kEndsElement});
        const DdId endsId = ends.ddId;
        AddLine(diagramId, first, second, &structure);
        const DdId lineId = structure.symbols.back().ddId;
        model_.relationships.push_back({beginsId, lineId, kSymbolBeginsLine});
        model_.relationships.push_back({endsId, lineId, kSymbolEndsLine});
    }
    for (; left > 0; --left) AddShape(diagramId, *kind, &cursor, &structure);
    model_.diagramFiles.push_back(std::move(file));
}

}  // namespace

void AddDiagrams(std::uint32_t count, std::uint32_t symbolsPerDiagram,
                 const SymbolSources& sources, GeneratorRandom& random, DdId* nextId,
                 Model* model) {
    DiagramWriter writer(sources, random, nextId, model);
    for (std::uint32_t number = 1; number <= count; ++number) writer.Add(number, symbolsPerDiagram);
}

}  // namespace kivocli
