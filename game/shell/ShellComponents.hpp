#pragma once

namespace eng {
class ComponentFactory;
}

/// Registers the shell's template components (GameHub, the shell screens, the tap ripple, TextTool,
/// the decorations and the tween and audio helpers) with the factory. Safe to call more than once.
void RegisterShellComponents(eng::ComponentFactory& factory);
