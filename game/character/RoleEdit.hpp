#pragma once
#include "engine/core/Ref.hpp"
#include "game/data/RoleEditData.hpp"
#include "game/shell/ViewBase.hpp"

#include <memory>

namespace eng {
class Button;
class Node;
class Text;
class Toggle;
}  // namespace eng
class RoleBody;

/// One character card on the home screen: the small character, its name, an edit button and a
/// delete button. The card list makes the cells, puts their toggles in one group and says through
/// the record's callbacks what editing, switching and deleting mean. The cell reads the card from
/// the save store and never writes it, except that a confirmed delete removes it.
class RoleEdit final : public ViewBase {
public:
    static constexpr const char* kClassName = "RoleEdit";
    const char* TypeName() const override { return kClassName; }

    /// Child paths this cell binds (its contract with layouts/RoleEdit.json).
    static constexpr const char* kTogglePath = "root";
    static constexpr const char* kRolePath = "root/Role";
    static constexpr const char* kNamePath = "root/text";
    static constexpr const char* kSelePath = "root/sele";
    static constexpr const char* kNameSelePath = "root/sele/text";
    static constexpr const char* kEditPath = "root/btnEdit";
    static constexpr const char* kDeletePath = "root/btnDelete";
    /// The character's scale on a card.
    static constexpr float kRoleScale = 0.2f;

    eng::Ref<RoleBody> roleBody;
    eng::Ref<eng::Toggle> tgItem;
    eng::Ref<eng::Text> txtName, txtName_sele;
    eng::Ref<eng::Button> btnEdit, btnDelete;
    eng::Ref<eng::Node> seleBox;

    const std::shared_ptr<RoleEditData>& Data() const { return _data; }

    /// Registers the cell's handlers and joins the toggle group of the cell's parent.
    void Init(const ViewDataPtr& data) override;
    /// Reads the card of the record's id from the save store and shows it.
    void Open(const ViewDataPtr& data) override;
    void RegisterButtons() override;
    void RegisterToggle() override;

    /// Switches the toggle, with notification.
    void SetToggle(bool ison);
    void SetDeleteVisible(bool isvisible);
    /// Name and character from Data(); a card never shows light effects or stickers.
    void OnFreshRole();
    void OnEditCallback();
    /// Asks whether to delete the card; only the confirm answer deletes it.
    void OnDeleteCallback();

protected:
    void DeclareBindings() override;

private:
    void OnToggleChanged(bool ison);
    void ShowEmpty();

    std::shared_ptr<RoleEditData> _data;
};
