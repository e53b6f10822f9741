#pragma once

#include <ostream>
#include <string>

namespace quendrel::testsupport {

/// A row of a table of cases: anything with a `name` that suits a GoogleTest name.
template <typename Row>
concept NamedRow = requires(const Row &row)
{
    std::string(row.name);
};

/**
 * Prints a row by its name, so that a failing case says which row of its table it is instead
 * of dumping the row's bytes. GoogleTest finds it beside the row's type, where a test file
 * declares `using quendrel::testsupport::PrintTo;`.
 */
template <NamedRow Row> void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name;
}

/// Names each case that INSTANTIATE_TEST_SUITE_P makes of a table after its row.
struct RowName {
    template <typename Info> std::string operator()(const Info &info) const
    {
        return std::string(info.param.name);
    }
};

} // namespace quendrel::testsupport
