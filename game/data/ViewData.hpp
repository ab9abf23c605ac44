#pragma once
#include <memory>

/// Base of the argument records handed to a screen's or widget's Init, Open and ReView. Records are
/// shared: the caller may keep one (with its callbacks) while the screen holds it too.
class ViewData {
public:
    virtual ~ViewData() = default;
};

using ViewDataPtr = std::shared_ptr<ViewData>;

/// The record as the screen's own record type, or null when none or a foreign type was passed.
template <class T>
std::shared_ptr<T> ViewDataAs(const ViewDataPtr& data) {
    return std::dynamic_pointer_cast<T>(data);
}
