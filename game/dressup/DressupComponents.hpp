#pragma once

namespace eng {
class ComponentFactory;
}

/// The studio's components: the screen, its two bars and the item cells (and, until the home
/// screens bring their own registration, the reward bag).
void RegisterDressupComponents(eng::ComponentFactory& factory);
