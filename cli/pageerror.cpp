/*
 * Gives PageError values their own std::error_category, so that they travel in the same
 * std::error_code parameters as system errors. Callers compare an error's category with
 * PageErrorCategory() to decide whether the message needs a "cannot read: " in front.
 */
#include "pageerror.h"

#include <string>

namespace quendrel {

namespace {

class TPageErrorCategory : public std::error_category
{
public:
    const char *name() const noexcept override { return "page"; }
    std::string message(int condition) const override
    {
        switch (static_cast<PageError>(condition)) {
        case PageError::NotRegularFile:
            return "not a regular file";
        case PageError::UntrustedLink:
            return "a link owned by another user, or to a file owned by one, is not followed";
        case PageError::LinkOutsideTree:
            return "a link to a file outside the tree is not followed";
        case PageError::LinkToLink:
            return "a link through another link is not followed";
        case PageError::ChangedMeanwhile:
            return "the file was replaced by another one while it was rewritten";
        case PageError::LinkUnsupported:
            return "a link is not followed on this system";
        }
        // Reached only by numbers that are no enumerator, such as 0.
        return "unknown page error";
    }
};

} // namespace

const std::error_category &PageErrorCategory()
{
    // Categories are equal only if they are the same object, so there must be exactly one
    // instance.
    static const TPageErrorCategory category;
    return category;
}

std::error_code make_error_code(PageError error)
{
    return {static_cast<int>(error), PageErrorCategory()};
}

} // namespace quendrel
