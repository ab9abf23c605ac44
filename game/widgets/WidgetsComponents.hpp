#pragma once

namespace eng {
class ComponentFactory;
}

/// Registers the shared widgets' template components (the prompt box) with the factory. Safe to
/// call more than once.
void RegisterWidgetsComponents(eng::ComponentFactory& factory);
