/*
 * Builds definitions one at a time from a fixed sequence of kinds, with random attribute values,
 * and records a relationship for each attribute that names another definition. DefinitionWriter
 * keeps pools of the definitions that others refer to, so a data store, a domain, a role and an
 * actor must come before anything that draws on them. The positions of tables, processes and use
 * cases are handed back at the end for the diagrams to show.
 */
#include "cli/generator/definition_generator.h"

#include <array>
#include <string>

#include "cli/generator/generated_types.h"
#include "cli/generator/new_entity.h"

namespace kivocli {

namespace {

using namespace generated;

// After the four first definitions (data store, domain, role, actor) the kinds repeat in
// this order: three columns to a table, a process and a use case now and then, and every
// so often a further role, actor or domain.
constexpr std::array<std::uint16_t, 20> kKindCycle = {
    kTable,   kColumn, kColumn,   kColumn, kProcess, kUseCase, kTable,  kColumn, kColumn, kRole,
    kProcess, kTable,  kColumn,   kColumn, kColumn,  kUseCase, kDomain, kTable,  kColumn, kActor,
};

const char* const kDataTypes[] = {"INTEGER", "CHAR", "DATE", "DECIMAL"};
const char* const kDays[] = {"2024-03-01", "2024-06-15", "2025-01-20"};
const char* const kTimes[] = {"08:00", "12:30", "17:45"};

// Remembers definitions by their position in the model's entity vector, because references and
// pointers into it would not survive the vector growing.
class DefinitionWriter {
public:
    DefinitionWriter(GeneratorRandom& random, DdId* nextId, Model* model)
        : random_(random), nextId_(*nextId), model_(*model) {}

    void Add(std::uint16_t kind, std::uint32_t number);
    SymbolSources TakeSources() { return std::move(sources_); }

private:
    std::size_t AddEntity(std::uint16_t kind, std::string name,
                          std::vector<Attribute> attributes);
    // The reference holds until the next entity is added, so callers copy the name into an
    // attribute before AddEntity runs.
    const std::string& NameAt(std::size_t entity) const { return model_.entities[entity].name; }
    DdId IdAt(std::size_t entity) const { return model_.entities[entity].ddId; }
    // The pool must not be empty, which the order of the first four kinds ensures.
    std::size_t Pick(const std::vector<std::size_t>& pool) {
        return pool[random_.Below(static_cast<std::uint32_t>(pool.size()))];
    }
    void Relate(std::size_t from, std::size_t to, std::uint16_t type) {
        model_.relationships.push_back({IdAt(from), IdAt(to), type});
    }

    GeneratorRandom& random_;
    DdId& nextId_;
    Model& model_;
    SymbolSources sources_;
    std::vector<std::size_t> dataStores_, domains_, roles_, actors_;
};

// Takes the next ddId and appends the GUID after the caller's attributes, so the GUID is drawn
// after the random values among them. Returns the position of the new entity, which Relate and the
// pools work with.
std::size_t DefinitionWriter::AddEntity(std::uint16_t kind, std::string name,
                                        std::vector<Attribute> attributes) {
    const DdId ddId = nextId_++;
    attributes.emplace_back("GUID", random_.Guid(ddId));
    model_.entities.push_back(NewEntity(ddId, 3, kind, std::move(name), std::move(attributes)));
    return model_.entities.size() - 1;
}

void DefinitionWriter::Add(std::uint16_t kind, std::uint32_t number) {
    const std::string suffix = " " + std::to_string(number);
    switch (kind) {
        case kDataStore:
            dataStores_.push_back(AddEntity(kind, "Data Store" + suffix,
                                            {{"Description", "Where the tables are kept"},
                                             {"Location", "Data centre" + suffix}}));
            break;
        case kDomain:
            domains_.push_back(AddEntity(
                kind, "Domain" + suffix,
                {{"Description", "Values of one kind"}, {"Base Type", kDataTypes[number % 4]}}));
            break;
        case kRole:
            roles_.push_back(AddEntity(kind, "Role" + suffix, {{"Description", "Does work"}}));
            break;
        case kActor:
            actors_.push_back(
                AddEntity(kind, "Actor" + suffix, {{"Description", "Uses the system"}}));
            break;
        case kTable: {
            // Every table is kept in the first data store: the hub every table references.
            const std::size_t store = dataStores_.front();
            // A braced list is evaluated from left to right, which fixes the order of the random
            // draws. Moving an attribute changes which draw it gets, and an additional draw shifts
            // the values of everything generated after it.
            const std::size_t table = AddEntity(
                kind, "Table" + suffix,
                {{"Description", "Rows of table" + suffix},
                 {"Row Estimate", std::to_string(100 + random_.Below(100000))},
                 {"Archived", random_.Below(10) == 0 ? "Yes" : "No"},
                 {"Created On", kDays[random_.Below(3)]},
                 {"Kept In", NameAt(store)}});
            Relate(table, store, kTableInStore);
            sources_.tables.push_back(table);
            break;
        }
        case kColumn: {
            // Most columns use the first domain, the hub of thousands of references.
            const std::size_t table = sources_.tables.back();
            // One draw in four goes to the whole pool, which includes the first domain. With two
            // domains, the second one therefore gets about one column in eight.
            const std::size_t domain = random_.Below(4) == 0 ? Pick(domains_) : domains_.front();
            const std::size_t column = AddEntity(
                kind, "Column" + suffix,
                {{"Parent Name", NameAt(table)},
                 {"Data Type", kDataTypes[random_.Below(4)]},
                 {"Length", std::to_string(1 + random_.Below(64))},
                 {"Nullable", random_.Below(2) == 0 ? "Yes" : "No"},
                 {"Domain", NameAt(domain)}});
            Relate(column, table, kColumnOfTable);
            Relate(column, domain, kColumnUsesDomain);
            break;
        }
        case kProcess: {
            const std::size_t role = Pick(roles_);
            std::vector<Attribute> attributes = {{"Description", "Work step" + suffix},
                                                 {"Performed By", NameAt(role)}};
            // Drawn once and used twice, so that the attribute and the relationship to the data
            // store are either both present or both absent.
            const bool readsStore = random_.Below(2) == 0;
            if (readsStore) attributes.emplace_back("Reads From", NameAt(dataStores_.front()));
            attributes.emplace_back("Starts At", kTimes[random_.Below(3)]);
            const std::size_t process = AddEntity(kind, "Process" + suffix, std::move(attributes));
            Relate(process, role, kProcessByRole);
            if (readsStore) Relate(process, dataStores_.front(), kProcessReadsStore);
            sources_.processes.push_back(process);
            break;
        }
        case kUseCase: {
            const std::size_t actor = Pick(actors_);
            const std::size_t useCase =
                AddEntity(kind, "Use Case" + suffix,
                          {{"Description", "A goal" + suffix}, {"Primary Actor", NameAt(actor)}});
            Relate(useCase, actor, kUseCaseServesActor);
            sources_.useCases.push_back(useCase);
            break;
        }
        default:
            break;
    }
}

}  // namespace

// A count below four stops within the first kinds, and the returned lists are then empty. From the
// fifth definition on the cycle applies: index 4 takes its first entry and becomes "Table 5", and
// index 24 starts the cycle again with "Table 25".
SymbolSources AddDefinitions(std::uint32_t count, GeneratorRandom& random, DdId* nextId,
                             Model* model) {
    constexpr std::array<std::uint16_t, 4> kFirstKinds = {kDataStore, kDomain, kRole, kActor};
    DefinitionWriter writer(random, nextId, model);
    for (std::uint32_t number = 0; number < count; ++number) {
        const std::uint16_t kind =
            number < kFirstKinds.size()
                ? kFirstKinds[number]
                : kKindCycle[(number - kFirstKinds.size()) % kKindCycle.size()];
        writer.Add(kind, number + 1);
    }
    return writer.TakeSources();
}

}  // namespace kivocli
