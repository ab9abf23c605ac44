#pragma once
#include "game/data/RoleBodyData.hpp"
#include "game/data/ViewData.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class RoleEdit;

/// A saved character (edit card). Only ID, RoleName and RoleData are stored; the callbacks are set by
/// the card list for the cell that shows the card.
class RoleEditData final : public ViewData {
public:
    std::int32_t ID = 0;
    std::string RoleName;
    /// Null for a card read back without an outfit.
    std::shared_ptr<RoleBodyData> RoleData;
    std::function<void(bool, RoleEdit*)> DeleteCallBack;
    std::function<void(RoleEdit*)> EditCallBack;
    std::function<void(RoleEdit*)> SwitchCallBack;
};
