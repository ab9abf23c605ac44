#pragma once
#include "engine/core/Ref.hpp"
#include "game/shell/PoolManager.hpp"
#include "game/shell/ViewBase.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace eng {
class Button;
class ToggleGroup;
}  // namespace eng
class RoleEdit;

class RoleEditBarData final : public ViewData {
public:
    std::function<void(RoleEdit*)> OnSwitchCallBack;
    std::function<void(bool, RoleEdit*)> OnDeleteCallBack;
    std::function<void(RoleEdit*)> OnEditCallBack;
};

/// The home screen's bar of character cards: one card per stored character in stored order, exactly
/// one selected, and an add button. The only card and the selected card cannot be deleted.
class RoleEditBar final : public ViewBase {
public:
    static constexpr const char* kClassName = "RoleEditBar";
    const char* TypeName() const override { return kClassName; }

    void Open(const ViewDataPtr& data) override;
    void Close() override;
    void RegisterButtons() override;

    /// Adds a character and opens it in the editor (also the create-a-character guide's action).
    void OnAddItem();
    /// Shows each card's delete button exactly when the card may be deleted.
    void OnFreshItemDelete();
    const std::vector<eng::Ref<RoleEdit>>& Items() const { return _list_item; }

    PoolManager roleEdirPool;
    eng::Ref<eng::ToggleGroup> tgGroup;
    eng::Ref<eng::Button> btnAddItem;

protected:
    void DeclareBindings() override;

private:
    void InitItems();
    RoleEdit* CreateItem(std::int32_t id);
    void OnSwitchItem(RoleEdit* item);
    void OnItemEdit(RoleEdit* item);
    void OnItemDelete(bool success, RoleEdit* item);

    std::vector<eng::Ref<RoleEdit>> _list_item;
    std::shared_ptr<RoleEditBarData> _data;
};
