#pragma once

#include <string>
#include <vector>

#include "standin/model.h"

/// MDX as far as the library generates it: member lists, tuples, `.Members`, `TM1SubsetToSet`, `TM1SubsetAll`,
/// `TM1FilterByPattern`, `Head`, `Distinct`, `*` and `CrossJoin`, `NON EMPTY`, `NonEmpty` and the slicer. Other
/// functions and clauses are answered with 501, and what is wrong with 400.
namespace standin {

CubeQuery ParseQuery(Context& context, const std::string& mdx);
CubeQuery QueryOf(Context& context, const View& view);
/// A dynamic subset is evaluated anew each time.
std::vector<Member*> MembersOf(Context& context, const Subset& subset);

}  // namespace standin
