#include "host/copy_listings.h"

#include "host/boundary.h"

namespace Vantrel::Qor::Managed {

using namespace QorObjects;

namespace {

template <class Item>
std::shared_ptr<Item> scoped_item(const std::pair<std::string, bool>& name) {
    auto item = std::make_shared<Item>();
    item->ID = item->Name = name.first;
    item->Type = name.second ? QorObjectType::Private : QorObjectType::Public;
    return item;
}

template <class Native, class List>
void name_items(const std::vector<Native>& items, QorObjectType type, List& list) {
    for (const Native& native : items) {
        auto& item = AppendNew(*list.Items);
        item.Name = native.Name;
        item.Type = type;
    }
}

void describe_subsets(const std::vector<TM1API::SubsetListItem>& subsets, QorObjectType type, QorSubsetList& list) {
    for (const TM1API::SubsetListItem& subset : subsets) {
        QorSubsetItem& item = AppendNew(*list.Items);
        item.ID = item.Name = subset.ID;
        item.Type = type;
        item.Expression = UnlessEmpty(subset.Expression);
    }
}

void describe_hierarchy(const TM1API::HierarchyListItem& hierarchy, QorHierarchyItem& item) {
    item.Name = hierarchy.Name;
    describe_subsets(hierarchy.Subsets, QorObjectType::Public, *item.Subsets);
    describe_subsets(hierarchy.PrivateSubsets, QorObjectType::Private, *item.PrivateSubsets);
    for (const TM1API::AttributeListItem& attribute : hierarchy.Attributes) {
        QorAttributeItem& entry = AppendNew(*item.Attributes->Items);
        entry.Name = attribute.Name;
        entry.Type = attribute.Type == "Numeric" || attribute.Type == "Alias" ? attribute.Type : "String";
    }
}

void name_hierarchy(const TM1API::HierarchyListItem& hierarchy, QorHierarchyItem& item) {
    item.Name = hierarchy.Name;
    name_items(hierarchy.Subsets, QorObjectType::Public, *item.Subsets);
    name_items(hierarchy.PrivateSubsets, QorObjectType::Private, *item.PrivateSubsets);
    for (const auto& attribute : hierarchy.Attributes) AppendNew(*item.Attributes->Items).Name = attribute.Name;
}

}  // namespace

std::shared_ptr<QorList> CopyNames(QorListType type, const std::vector<std::string>& names) {
    auto list = std::make_shared<QorList>();
    list->Type = type;
    for (const std::string& name : names) {
        QorListItem& item = AppendNew(*list->Items);
        item.ID = item.Name = name;
    }
    return list;
}

std::shared_ptr<QorList> CopyViewNames(QorListType type, const TM1API::ScopedNames& names) {
    auto list = CopyNames(type, {});
    for (const auto& name : names) list->Items->push_back(scoped_item<QorViewItem>(name));
    return list;
}

std::shared_ptr<QorSubsetList> CopySubsetNames(const TM1API::ScopedNames& names) {
    auto list = std::make_shared<QorSubsetList>();
    for (const auto& name : names) list->Items->push_back(scoped_item<QorSubsetItem>(name));
    return list;
}

std::shared_ptr<QorDimensionList> CopyDimensions(const std::vector<TM1API::DimensionListItem>& dimensions) {
    auto list = std::make_shared<QorDimensionList>();
    for (const TM1API::DimensionListItem& dimension : dimensions) {
        QorDimensionItem& item = AppendNew(*list->Items);
        item.ID = item.Name = dimension.ID;
        item.HasChildren = dimension.HasChildren;
        for (const auto& hierarchy : dimension.Hierarchies) {
            if (!hierarchy.Name.empty()) describe_hierarchy(hierarchy, AppendNew(*item.Hierarchies->Items));
        }
    }
    return list;
}

std::shared_ptr<QorCubeList> CopyCubes(const std::vector<TM1API::CubeListItem>& cubes) {
    auto list = std::make_shared<QorCubeList>();
    for (const TM1API::CubeListItem& cube : cubes) {
        QorCubeItem& item = AppendNew(*list->Items);
        item.ID = item.Name = cube.Name;
        item.HasChildren = cube.HasChildren;
        for (const TM1API::DimensionListItem& dimension : cube.Dimensions) {
            QorDimensionItem& entry = AppendNew(*item.Dimensions->Items);
            entry.Name = dimension.Name;
            for (const auto& hierarchy : dimension.Hierarchies) {
                name_hierarchy(hierarchy, AppendNew(*entry.Hierarchies->Items));
            }
        }
        name_items(cube.Views, QorObjectType::Public, *item.Views);
        name_items(cube.PrivateViews, QorObjectType::Private, *item.PrivateViews);
    }
    return list;
}

}  // namespace Vantrel::Qor::Managed
