/*
 * Makes deep copies of graphs of host objects, with shared objects and cycles kept as they were.
 * GraphCopy copies each object shallowly, records the copy under the original's address and queues
 * a step that redirects its links. The `links` overloads name the fields to redirect, and
 * kKnownTypes finds the concrete type behind a QorBase. Finish must run once the roots are handed
 * in, because until then the copies still point into the original graph.
 */
#include "qor/extensions.h"

#include <array>
#include <functional>
#include <type_traits>
#include <unordered_map>

#include "qor/qor.h"

using namespace QorObjects;

namespace {

/// Copies a graph of host objects. Each object is first copied shallowly; its links are turned to the copies later,
/// from a work list, so that neither cycles nor long chains deepen the stack.
class GraphCopy {
public:
    /// Turns each link from its target to the target's copy.
    template <class... Links>
    void operator()(Links&... links) {
        (redirect(links), ...);
    }

    // A step is moved out and removed before it runs, since running it can add further steps and
    // reallocate the vector. The order of the steps does not affect the result, as `_copies`
    // decides which copy stands for which original.
    void Finish() {
        while (!_pending.empty()) {
            const auto step = std::move(_pending.back());
            _pending.pop_back();
            step();
        }
    }

    // Public because the table of known types, which lies outside the class, takes its address. T
    // must be the type of the object or one of its bases, as the cast inside is unchecked.
    template <class T>
    std::shared_ptr<QorBase> CopyAs(const QorBase& original);

private:
    template <class T>
    void redirect(std::shared_ptr<T>& link) {
        // A null link stays null and gets no entry in the map.
        if (!link) return;
        // This reference stays valid while copy_list adds further entries, because an
        // unordered_map does not move its elements when it rehashes.
        auto& copy = _copies[link.get()];
        if constexpr (std::is_base_of_v<QorBase, T>) {
            if (!copy) copy = copy_object(*link);
            // The void pointer was made from a QorBase pointer, so it must go back to QorBase
            // before it is cast to T. Lists are stored from their own type and need one cast only.
            link = std::static_pointer_cast<T>(std::static_pointer_cast<QorBase>(copy));
        } else {
            if (!copy) copy = copy_list(*link);
            link = std::static_pointer_cast<T>(copy);
        }
    }

    template <class Item>
    std::shared_ptr<std::vector<Item>> copy_list(const std::vector<Item>& original) {
        auto copy = std::make_shared<std::vector<Item>>(original);
        // Strings hold no links. Items of other types must be shared pointers, which still point
        // at the originals until they are redirected here.
        if constexpr (!std::is_same_v<Item, std::string>) {
            for (Item& item : *copy) redirect(item);
        }
        return copy;
    }

    std::shared_ptr<QorBase> copy_object(const QorBase& original);

    // Keyed by the address of the original; the value is untyped because lists and objects share
    // the map. It also owns the copies while queued steps refer to them by raw pointer.
    std::unordered_map<const void*, std::shared_ptr<void>> _copies;
    std::vector<std::function<void()>> _pending;
};

// The links of each type. A type without an overload has those of its nearest base.
// clang-format off
void links(QorBase&, GraphCopy&) {}
// The entries are held by value and came over with the shallow copy, so just their values need
// redirecting.
void links(Hashtable& o, GraphCopy& copy) { for (DictionaryEntry& entry : o.Entries) copy(entry.Value); }
void links(VantrelUtil::User& o, GraphCopy& copy) { copy(o.Groups); }
void links(QorConfig& o, GraphCopy& copy) {
    copy(o.Connection, o.TraceSettings, o.CacheSettings, o.GlobalCacheDimensions, o.GlobalCacheViews, o.QorMethods);
}
// Parent and Children can lead back to the same member; the second visit finds the copy in the map
// and ends there.
void links(QorMember& o, GraphCopy& copy) {
    copy(o.Parent, o.Children, o.Hierarchy, o.Attributes, o.DimensionParents, o.DimensionChildren);
}
void links(QorSubset& o, GraphCopy& copy) { copy(o.Attributes, o.Members); }
void links(TM1DimensionDefn& o, GraphCopy& copy) { copy(o.Members, o.Attributes); }
void links(QorDimensionDefn& o, GraphCopy& copy) { copy(o.Members, o.Attributes, o.Library); }
void links(QorViewDefn& o, GraphCopy& copy) { copy(o.TitleDims, o.RowDims, o.ColumnDims, o.Mappings); }
void links(QorDimension& o, GraphCopy& copy) { copy(o.Attributes); }
void links(QorRowDimension& o, GraphCopy& copy) { copy(o.Attributes, o.Hierarchy); }
void links(QorRow& o, GraphCopy& copy) { copy(o.RowDimensions, o.Columns); }
void links(QorRowSet& o, GraphCopy& copy) { copy(o.Rows); }
void links(QorColumnAttribute& o, GraphCopy& copy) { copy(o.Dimensions); }
void links(QorView& o, GraphCopy& copy) { copy(o.TitleDimensions, o.ColumnAttributes, o.RowTemplate, o.RowSet); }
// Takes the types with an Items field and no overload of their own. As an exact match it is
// preferred to the QorBase overload, which would leave Items pointing at the original list.
template <class List> requires requires(List list) { list.Items; }
void links(List& o, GraphCopy& copy) { copy(o.Items); }
void links(QorHierarchyItem& o, GraphCopy& copy) { copy(o.Subsets, o.PrivateSubsets, o.Attributes); }
void links(QorDimensionItem& o, GraphCopy& copy) { copy(o.Hierarchies); }
void links(QorCubeItem& o, GraphCopy& copy) { copy(o.Dimensions, o.Views, o.PrivateViews); }
void links(QorProcessColumn& o, GraphCopy& copy) { copy(o.AdditionalValues); }
void links(QorProcessDatasource& o, GraphCopy& copy) { copy(o.Columns); }
void links(QorProcessWizardData& o, GraphCopy& copy) { copy(o.AdditionalValues); }
void links(QorProcessDefn& o, GraphCopy& copy) { copy(o.Datasource, o.Parameters, o.WizardData); }
void links(QorChoreProcess& o, GraphCopy& copy) { copy(o.Parameters); }
void links(QorChoreDefn& o, GraphCopy& copy) { copy(o.Processes); }
void links(QorApplication& o, GraphCopy& copy) { copy(o.Children); }
// clang-format on

template <class T>
std::shared_ptr<QorBase> GraphCopy::CopyAs(const QorBase& original) {
    auto copy = std::make_shared<T>(static_cast<const T&>(original));
    // The step holds `this` and a raw pointer, so it must run while this GraphCopy lives. The
    // object itself is kept by `_copies`, where redirect stores the returned pointer.
    _pending.emplace_back([this, object = copy.get()] { links(*object, *this); });
    return copy;
}

struct KnownType {
    bool (*fits)(const QorBase&);
    std::shared_ptr<QorBase> (GraphCopy::*copy)(const QorBase&);
};

// One entry per type, in the order in which the types are listed, which is also the order of the
// search in copy_object.
template <class... Types>
constexpr std::array<KnownType, sizeof...(Types)> kTable{
    KnownType{[](const QorBase& object) { return dynamic_cast<const Types*>(&object) != nullptr; },
              &GraphCopy::CopyAs<Types>}...};

/// The first that fits is taken: every type stands before its bases, and the numerous ones stand first.
constexpr auto& kKnownTypes =
    kTable<QorColumn, QorRowDimension, QorRow, QorAttribute, QorMember, QorDimension, QorRowSet, QorColumnAttribute,
           QorView, QorSubset, QorTitleDefn, QorRowDefn, QorColumnDefn, QorSubsetDefn, QorDimensionDefn,
           TM1DimensionDefn, QorAttributeDefn, TM1AttributeDefn, QorLibraryDefn, QorMapping, QorViewDefn, TM1ViewDefn,
           QorPublishedView, QorDataColumnInfo, QorViewItem, QorSubsetItem, QorAttributeItem, QorHierarchyItem,
           QorDimensionItem, QorCubeItem, QorListItem, QorList, QorViewList, QorSubsetList, QorAttributeList,
           QorHierarchyList, QorDimensionList, QorCubeList, SerializableTuple, QorProcessColumn, QorProcessDatasource,
           QorProcessParameter, QorProcessWizardData, QorProcessDefn, QorChoreProcessParam, QorChoreProcess,
           QorChoreDefn, QorApplicationDefn, QorApplication, TM1ServerInformation, TM1CubeDefn, QorRuleDefn, TraceFlags,
           CacheSettings, CachedDimension, CachedView, CachedObject, QorMethod, QorConfig, VantrelUtil::Connection,
           VantrelUtil::User, Vantrel::Qor::LogInfo, Hashtable>;

// A derived type that is not in the table is copied as its first listed base and loses its own
// fields; an object that fits no entry becomes a bare QorBase. A new type therefore needs an entry
// before its bases, and a `links` overload if it adds links.
std::shared_ptr<QorBase> GraphCopy::copy_object(const QorBase& original) {
    for (const KnownType& type : kKnownTypes) {
        if (type.fits(original)) return (this->*type.copy)(original);
    }
    return std::make_shared<QorBase>();
}

}  // namespace

// A null object yields null, since redirect leaves null links alone.
std::shared_ptr<QorBase> Extensions::Clone(const std::shared_ptr<QorBase>& obj) {
    return clone_all({obj}).front();
}

// One GraphCopy serves all the roots, so what they share stays shared: two members with the same
// Hierarchy list get copies with one common new list, and an object passed twice yields the same
// copy twice. Results stand in the order of the input.
std::vector<std::shared_ptr<QorBase>> Extensions::clone_all(const std::vector<std::shared_ptr<QorBase>>& objects) {
    auto copies = objects;
    GraphCopy copy;
    for (auto& object : copies) copy(object);
    copy.Finish();
    return copies;
}
