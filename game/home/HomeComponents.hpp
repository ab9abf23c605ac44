#pragma once

namespace eng {
class ComponentFactory;
}

/// Registers the home screen, card bar, menu frame, rating and settings components with the
/// template factory. Safe to call more than once.
void RegisterHomeComponents(eng::ComponentFactory& factory);
