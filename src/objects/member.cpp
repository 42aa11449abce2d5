#include "objects/member.h"

#include <new>

#include "objects/json_text.h"

namespace Vantrel::Qor::Objects {
namespace {

/// How deep the destructors of linked members may nest before the rest is put off.
constexpr int kDeepestRelease = 32;

thread_local int releaseDepth = 0;

/// The links that the outermost destructor of this thread has yet to release.
thread_local MemberList* putOff = nullptr;

void release(std::shared_ptr<Member>& link) {
    if (link && releaseDepth > kDeepestRelease) {
        try {
            putOff->push_back(std::move(link));
        } catch (const std::bad_alloc&) {
            // Going deeper is the only way left.
        }
    }
    link.reset();
}

}  // namespace

Member::~Member() {
    if (!Parent && Children.empty() && Hierarchy.empty() && DimensionParents.empty() && DimensionChildren.empty()) {
        return;
    }

    MemberList rest;
    const bool outermost = ++releaseDepth == 1;
    if (outermost) putOff = &rest;

    release(Parent);
    for (MemberList* links : {&Children, &Hierarchy, &DimensionParents, &DimensionChildren}) {
        for (auto& link : *links) release(link);
    }
    while (!rest.empty()) {
        // Taken out first, since releasing it may add to the list.
        const std::shared_ptr<Member> link = std::move(rest.back());
        rest.pop_back();
    }

    if (outermost) putOff = nullptr;
    --releaseDepth;
}

MemberType Member::written_type() const {
    if (!Children.empty()) return MemberType::Consolidated;
    return Type == MemberType::Unknown ? MemberType::Numeric : Type;
}

std::string Member::ToJson(bool pretty) const {
    return JsonText(*this, pretty);
}

}  // namespace Vantrel::Qor::Objects
