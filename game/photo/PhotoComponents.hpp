#pragma once

namespace eng {
class ComponentFactory;
}

/// Registers the photo studio, its stickers and the gallery with the template factory. Safe to call
/// more than once.
void RegisterPhotoComponents(eng::ComponentFactory& factory);
