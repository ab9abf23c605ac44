/*
 * Registers nothing at present; the cast only silences the unused-parameter warning.
 */
#include "engine/template/ComponentFactory.hpp"

namespace eng {

void RegisterMediaComponents(ComponentFactory& f) { (void)f; }

}  // namespace eng
