/*
 * Accepts a component factory and registers nothing with it.
 */
#include "engine/template/ComponentFactory.hpp"

namespace eng {

void RegisterWidgetComponents(ComponentFactory& f) { (void)f; }

}  // namespace eng
