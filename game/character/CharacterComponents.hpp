#pragma once

namespace eng {
class ComponentFactory;
}

/// Registers the character's template components (RoleBody, CustomImage, HeadBelt, RoleEdit,
/// RolePartIcon) with the factory. Safe to call more than once.
void RegisterCharacterComponents(eng::ComponentFactory& factory);
