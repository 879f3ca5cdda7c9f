// The checks of a model that need more than one field: types against the metamodel,
// identifiers and file names that must be unique, names that must fit, file names that must
// stay plain names inside the encyclopedia.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "cli/model/model.h"

namespace kivocli {

// Diagram file names: a verification reads at most 13 characters of a diagram's file name.
constexpr std::size_t kDiagramFileNameMax = 13;
constexpr std::size_t kPlainFileNameMax = 259;

// Throws ModelError for the first fault, naming its entry and field.
void CheckModel(const Model& model);

// Empty when `name` is a plain file name of at most `maxLength` characters that is not the
// store's database or one of its files; otherwise why not.
std::string FindFileNameFault(std::string_view name, std::size_t maxLength);
// The same for a file of the model's `files` and for a diagram file, which may not take the
// name of the store's error log either.
std::string FindPlainFileNameFault(std::string_view name);
std::string FindDiagramFileNameFault(std::string_view name);

}  // namespace kivocli
