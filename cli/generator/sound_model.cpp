/*
 * Builds the model in a fixed order: definitions come first because the shapes that AddDiagrams
 * makes show the sources AddDefinitions returns, and both draw ddIds from one counter that starts
 * at 1, so no id is used twice.
 */
#include "cli/generator/sound_model.h"

#include "cli/generator/definition_generator.h"
#include "cli/generator/diagram_generator.h"

namespace kivocli {

Model BuildSoundModel(const GenerateOptions& options, GeneratorRandom& random, DdId* nextId) {
    Model model;
    // Reserved once: the generators keep positions in the entity list.
    model.entities.reserve(std::size_t{options.definitions} + options.diagrams +
                           std::size_t{options.diagrams} * options.symbolsPerDiagram);
    model.diagramFiles.reserve(options.diagrams);
    *nextId = 1;
    const SymbolSources sources = AddDefinitions(options.definitions, random, nextId, &model);
    AddDiagrams(options.diagrams, options.symbolsPerDiagram, sources, random, nextId, &model);
    return model;
}

}  // namespace kivocli
