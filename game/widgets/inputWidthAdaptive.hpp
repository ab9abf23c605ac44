#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {
class EventSystem;
class InputField;
class Task;
class Text;
}  // namespace eng

/// Shows a typed name in a display text beside an edit mark: strips punctuation and symbols from
/// the name field, and fills short names up with spaces so the display keeps a minimum width.
class inputWidthAdaptive final : public eng::Component {
public:
    static constexpr const char* kClassName = "inputWidthAdaptive";
    const char* TypeName() const override { return kClassName; }
    /// A player name keeps at most this many characters: room for the longest random name (a
    /// first and a last name of the name table).
    static constexpr std::size_t kNameLimit = 20;

    void Start() override;
    void Update() override;

    /// Redraws the display for `value` and puts the cleaned value back into the field.
    void RenderTheText(const std::string& value);

    /// `value` without the characters that are neither word characters (letters, marks, decimal
    /// digits and connectors of every script) nor white space; emoji, symbols, punctuation,
    /// controls and invalid bytes go.
    static std::string CleanName(std::string_view value);
    /// The display text of a cleaned name: 12 characters or more as they are, otherwise filled up
    /// on the right with spaces to 16 minus its length.
    static std::string PadName(std::string_view clean);
    /// The name as stored: cleaned, without surrounding white space, at most `limit` characters.
    /// A name of spaces gives "".
    static std::string FilterName(std::string_view value, std::size_t limit = kNameLimit);
    /// Characters (code points) of valid UTF-8 text.
    static std::size_t CharCount(std::string_view text);

    eng::Ref<eng::InputField> theInput;
    eng::Ref<eng::Text> theText;
    eng::EventSystem* eventSystem = nullptr;

private:
    /// The field and the display text by their child names, when the template did not name them.
    void Resolve();
    eng::Task WriteBack(std::string clean);
    bool bound_ = false;
};
