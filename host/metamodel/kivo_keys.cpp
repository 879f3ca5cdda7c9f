// Keys of entities: class, type, name and the qualifiers that the type's qualifier attributes
// give from the memo (a column's key, say, is qualified by the name of its table).
//
// A key, its qualifier block and all its texts are one allocation, released by
// DestroyKivoKey. Names and qualifier values are cut to 80 characters; qualifier values are
// kept unquoted. Every qualifier attribute of the type is in the key, in the type's order,
// with an empty value when the memo lacks it.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_naming.h"
#include "host/metamodel/metamodel_registry.h"
#include "host/metamodel/quoted_names.h"

namespace {

struct QualifierText {
    std::string name;
    std::string value;
};

std::string CutToName(std::string text) {
    if (text.size() > kEntityNameMax) text.resize(kEntityNameMax);
    return text;
}

std::string QualifierValue(const char* memo, const std::string& attribute) {
    const char* value = nullptr;
    int length = 0;
    if (memo == nullptr || !bGetAttribute(memo, attribute.c_str(), &value, &length)) return {};
    return CutToName(kivohost::UnquoteName({value, static_cast<std::size_t>(length)}));
}

char* PutText(char* at, const std::string& text) {
    std::memcpy(at, text.c_str(), text.size() + 1);
    return at + text.size() + 1;
}

KivoKey* AllocateKey(int majorType, int minorType, const std::string& name,
                     const std::vector<QualifierText>& qualifiers) {
    const std::size_t count = qualifiers.size();
    const std::size_t blockSize = count == 0 ? 0 : offsetof(KivoQualifierBlock, entries) + count * sizeof(KivoQualifier);
    std::size_t textSize = 0;
    for (const QualifierText& q : qualifiers) textSize += q.name.size() + q.value.size() + 2;
    auto* storage = static_cast<char*>(std::calloc(1, sizeof(KivoKey) + blockSize + textSize));
    if (storage == nullptr) return nullptr;
    auto* key = reinterpret_cast<KivoKey*>(storage);
    key->majorType = majorType;
    key->minorType = minorType;
    std::memcpy(key->name, name.c_str(), name.size() + 1);
    if (count == 0) return key;
    key->qualifiers = reinterpret_cast<KivoQualifierBlock*>(storage + sizeof(KivoKey));
    key->qualifiers->count = static_cast<std::int32_t>(count);
    char* text = storage + sizeof(KivoKey) + blockSize;
    for (std::size_t i = 0; i < count; ++i) {
        KivoQualifier& entry = key->qualifiers->entry(static_cast<int>(i));
        entry.name = text;
        text = PutText(text, qualifiers[i].name);
        entry.value = text;
        text = PutText(text, qualifiers[i].value);
    }
    return key;
}

KivoKey* BuildKey(int majorType, int minorType, const char* name, const char* memo) {
    const kivohost::TypeSpec* type = kivohost::FindTypeSpec(majorType, minorType);
    if (type == nullptr || name == nullptr) return nullptr;
    std::vector<QualifierText> qualifiers;
    for (const std::string& attribute : type->qualifiers) {
        qualifiers.push_back({attribute, QualifierValue(memo, attribute)});
    }
    return AllocateKey(majorType, minorType, CutToName(name), qualifiers);
}

int CompareTexts(const char* a, const char* b) {
    const int result = std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "");
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

int CompareNumbers(long a, long b) { return a < b ? -1 : (a > b ? 1 : 0); }

int QualifierCount(const KivoKey* key) { return key->qualifiers == nullptr ? 0 : key->qualifiers->count; }

}  // namespace

KIVO_HOST_API KivoKey* lpKivoKeyFromCTNA(int majorType, int minorType, const char* name, const char* memo) {
    try {
        return BuildKey(majorType, minorType, name, memo);
    } catch (const std::exception&) {
        return nullptr;
    }
}

KIVO_HOST_API void DestroyKivoKey(KivoKey* key) { std::free(key); }

// The parent's key comes from the child's qualifier whose attribute refers to the parent type.
KIVO_HOST_API KivoKey* BuildKeyOfParentDefinition(int parentType, int childType, const KivoKey* key) {
    const kivohost::TypeSpec* child = kivohost::FindTypeSpec(kMajorDefinition, childType);
    if (key == nullptr || child == nullptr) return nullptr;
    for (int i = 0; i < QualifierCount(key); ++i) {
        const KivoQualifier& qualifier = key->qualifiers->entry(i);
        if (qualifier.name == nullptr || qualifier.value == nullptr || qualifier.value[0] == '\0') continue;
        const kivohost::AttributeSpec* attribute = kivohost::FindAttributeSpec(*child, qualifier.name);
        if (attribute != nullptr && attribute->refMajor == kMajorDefinition && attribute->refMinor == parentType) {
            return lpKivoKeyFromCTNA(kMajorDefinition, parentType, qualifier.value, nullptr);
        }
    }
    return nullptr;
}

// Keys are equal when class, type and name are equal and, when asked, every qualifier's
// name and value; texts are compared exactly (case counts). The order is a total one.
KIVO_HOST_API int iCompareKivoKeys(const KivoKey* a, const KivoKey* b, int withQualifiers) {
    if (a == nullptr || b == nullptr) return CompareNumbers(a != nullptr, b != nullptr);
    if (int c = CompareNumbers(a->majorType, b->majorType)) return c;
    if (int c = CompareNumbers(a->minorType, b->minorType)) return c;
    if (int c = std::strncmp(a->name, b->name, sizeof a->name)) return c < 0 ? -1 : 1;
    if (!withQualifiers) return 0;
    if (int c = CompareNumbers(QualifierCount(a), QualifierCount(b))) return c;
    for (int i = 0; i < QualifierCount(a); ++i) {
        const KivoQualifier& qa = a->qualifiers->entry(i);
        const KivoQualifier& qb = b->qualifiers->entry(i);
        if (int c = CompareTexts(qa.name, qb.name)) return c;
        if (int c = CompareTexts(qa.value, qb.value)) return c;
    }
    return 0;
}
