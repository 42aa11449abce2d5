#include "host/copy_listings.h"
#include "host/copy_members.h"
#include "host/corlen_state.h"

namespace Vantrel::Qor {

using namespace Managed;
using namespace QorObjects;

namespace {

std::shared_ptr<Pylora::MemberDictionary> member_dictionary(const Reporter& reporter,
                                                            const std::shared_ptr<Hashtable>& table,
                                                            bool withAttributes = false) {
    return Translated([&] { return MembersToNative(reporter).CopyTable(table, withAttributes); });
}

/// The server's names of the attribute types, indexed by QorAttributeType. Whatever is not among them is a text.
constexpr NameTable<3> kAttributeTypes{"String", "Alias", "Numeric"};

}  // namespace

std::shared_ptr<QorDimensionList> Corlen::TM1ServerDimensions(const QueryFilters& filters) {
    TM1API::QueryFilters native;
    native.IncludeControlObjects = filters.IncludeControlObjects;
    if (filters.NameFilters) native.NameFilters = MarshalManagedStrings(*filters.NameFilters);
    return CopyDimensions(_state->Call(&Facade::TM1ServerDimensions, native));
}

bool Corlen::TM1DimensionExists(const std::string& DimName) {
    return _state->Call(&Facade::TM1DimensionExists, DimName);
}

std::int32_t Corlen::TM1DimensionSizeGet(const std::string& DimName, const std::string& HierarchyName) {
    return _state->Call(&Facade::TM1DimensionSizeGet, DimName, HierarchyName);
}

std::int32_t Corlen::TM1DimensionDepthGet(const std::string& DimName, const std::string& HierarchyName) {
    return _state->Call(&Facade::TM1DimensionDepthGet, DimName, HierarchyName);
}

std::int32_t Corlen::TM1DimensionSubsetCountGet(const std::string& DimName, const std::string& HierarchyName) {
    return _state->Call(&Facade::TM1DimensionSubsetCountGet, DimName, HierarchyName);
}

std::shared_ptr<QorSubsetList> Corlen::TM1DimensionSubsets(const std::string& DimName, const std::string& HierarchyName,
                                                           bool IncludePrivateSubsets) {
    return CopySubsetNames(_state->Call(&Facade::TM1DimensionSubsets, DimName, HierarchyName, IncludePrivateSubsets));
}

void Corlen::TM1DimensionCreate(const std::string& DimName, const std::shared_ptr<Hashtable>& MemberLookup) {
    _state->Call(&Facade::TM1DimensionCreate, DimName, member_dictionary(_state->GetReporter(), MemberLookup));
}

void Corlen::TM1DimensionDelete(const std::string& DimName) {
    _state->Call(&Facade::TM1DimensionDelete, DimName);
}

void Corlen::TM1HierarchyCreate(const std::string& DimName, const std::string& HierarchyName,
                                const std::shared_ptr<Hashtable>& Members) {
    _state->Call(&Facade::TM1HierarchyCreate, DimName, HierarchyName,
                 member_dictionary(_state->GetReporter(), Members));
}

void Corlen::TM1HierarchyPatch(const std::string& DimName, const std::string& HierarchyName,
                               const std::shared_ptr<Hashtable>& Members) {
    _state->Call(&Facade::TM1HierarchyPatch, DimName, HierarchyName, member_dictionary(_state->GetReporter(), Members));
}

void Corlen::TM1HierarchyDelete(const std::string& DimName, const std::string& HierarchyName) {
    _state->Call(&Facade::TM1HierarchyDelete, DimName, HierarchyName);
}

void Corlen::TM1HierarchySaveAs(const std::string& DimName, const std::string& SrcHierarchyName,
                                const std::string& DstHierarchyName, bool Overwrite, bool KeepExistingAttributes) {
    _state->Call(&Facade::TM1HierarchySaveAs, DimName, SrcHierarchyName, DstHierarchyName, Overwrite,
                 KeepExistingAttributes);
}

void Corlen::TM1DimensionElementInsert(const std::string& DimName, const std::string& HierarchyName,
                                       const std::string& ElemName, const std::string& ParentName,
                                       const NullableString& ElemType, std::int32_t ElemIndex, double Weight) {
    _state->Call(&Facade::TM1DimensionElementInsert, DimName, HierarchyName, ElemName, ParentName,
                 Given(ElemType, "ElemType"), ElemIndex, Weight);
}

void Corlen::TM1DimensionElementsInsert(const std::string& DimName, const std::string& HierarchyName,
                                        const std::shared_ptr<QorMembers>& members) {
    const auto native = std::make_shared<std::vector<Objects::Member>>();
    MembersToNative converter(_state->GetReporter());
    for (const auto& member : Required(members, "members")) {
        native->push_back(Translated([&] { return converter.CopyMember(Required(member, "A member")); }));
    }
    _state->Call(&Facade::TM1DimensionElementsInsert, DimName, HierarchyName, native);
}

bool Corlen::TM1MemberExists(const std::string& DimName, const std::string& HierarchyName,
                             const std::string& MemberID) {
    return _state->Call(&Facade::TM1MemberExists, DimName, HierarchyName, MemberID);
}

std::shared_ptr<QorAttributes> Corlen::TM1DimensionAttributes(const std::string& DimName,
                                                              const std::string& HierarchyName) {
    auto attributes = std::make_shared<QorAttributes>();
    for (const auto& [name, type] : _state->Call(&Facade::TM1DimensionAttributes, DimName, HierarchyName)) {
        QorAttribute& attribute = AppendNew(*attributes);
        attribute.Name = name;
        attribute.DataType =
            FromName<QorAttributeType>(kAttributeTypes, type, LetterCase::Exact).value_or(QorAttributeType::String);
    }
    return attributes;
}

void Corlen::TM1DimensionAttributeInsert(const std::string& DimName, const std::string& HierarchyName,
                                         const std::string& AttrName, const std::string& AttrType) {
    _state->Call(&Facade::TM1DimensionAttributeInsert, DimName, HierarchyName, AttrName, AttrType);
}

void Corlen::TM1DimensionAttributesInsert(const std::string& DimName, const std::string& HierarchyName,
                                          const std::shared_ptr<TM1AttributeDefns>& attributes) {
    TM1API::AttributeList native;
    for (const auto& item : Required(attributes, "attributes")) {
        const TM1AttributeDefn& attribute = Required(item, "An attribute");
        const std::string_view type =
            NameOf(kAttributeTypes, attribute.AttributeType.value_or(QorAttributeType::String));
        native.emplace_back(MarshalManagedString(attribute.Name), type.empty() ? "String" : type);
    }
    _state->Call(&Facade::TM1DimensionAttributesInsert, DimName, HierarchyName, native);
}

void Corlen::TM1AttributeDelete(const std::string& DimName, const std::string& HierarchyName,
                                const std::string& AttributeName) {
    _state->Call(&Facade::TM1AttributeDelete, DimName, HierarchyName, AttributeName);
}

std::string Corlen::TM1AttributeValueGet(const std::string& DimName, const std::string& HierarchyName,
                                         const std::string& MemberName, const std::string& AttributeName) {
    return _state->Call(&Facade::TM1AttributeValueGet, DimName, HierarchyName, MemberName, AttributeName);
}

void Corlen::TM1AttributeValueSet(const std::string& DimName, const std::string& HierarchyName,
                                  const std::string& MemberName, const std::string& AttributeName,
                                  const std::string& AttributeValue) {
    _state->Call(&Facade::TM1AttributeValueSet, DimName, HierarchyName, MemberName, AttributeName, AttributeValue);
}

void Corlen::TM1AttributeValuesSet(const std::string& DimName, const std::string& HierarchyName,
                                   const std::shared_ptr<Hashtable>& MemberLookup) {
    _state->Call(&Facade::TM1AttributeValuesSet, DimName, HierarchyName,
                 member_dictionary(_state->GetReporter(), MemberLookup, true));
}

}  // namespace Vantrel::Qor
