#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sql {

/// A name under which a statement may look for a column of the view.
struct ViewColumn {
    std::string name;
    /// The column that holds the values. Without one, using the name is an error, and under `*` it is NULL.
    std::optional<std::string> source;
    bool underStar = true;
    /// It has no source only because it has no values, so its name stands for NULL.
    bool isEmpty = false;
    /// Where the source holds texts, they are numbers and are to be compared and sorted as such.
    bool textsAreNumbers = false;
    /// It shows numbers, so a formula that fills it by arithmetic is compared as a number (`Revenue > '100'`).
    bool holdsNumbers = false;
    /// It shows a dimension, so it is compared as a text (`Year = 2019`) even where a formula fills it.
    bool holdsNames = false;
};

/// Given the columns that a view turned out to have, tells how the statement is to see them.
using ColumnPresenter = std::function<std::vector<ViewColumn>(const std::vector<std::string>& columns)>;

}  // namespace sql
