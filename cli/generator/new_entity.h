// An entity of a generated repository: a type of its class, a name and a memo of attributes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cli/model/model.h"

namespace kivocli {

inline EntityModel NewEntity(DdId ddId, std::uint16_t majorType, std::uint16_t type,
                             std::string name, std::vector<Attribute> attributes) {
    EntityModel entity;
    entity.ddId = ddId;
    entity.majorType = majorType;
    entity.minorType = type;
    entity.typeNumber = type;
    entity.name = std::move(name);
    entity.memo = MemoModel{MemoModel::Form::Attributes, std::move(attributes), {}};
    return entity;
}

}  // namespace kivocli
