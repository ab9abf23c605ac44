#pragma once
#include "engine/core/Ref.hpp"
#include "game/home/MenuView.hpp"
#include "game/shell/ViewBase.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Button;
class Image;
class Node;
class Text;
}  // namespace eng

class BottomBtnItemData final : public ViewData {
public:
    MenuBottomButton BtnName = MenuBottomButton::Home;
    std::function<void(MenuBottomButton)> ActCallBack;
};

/// One tab of the menu frame's bottom bar, with a selected and an unselected look.
class BottomBtnItem final : public ViewBase {
public:
    static constexpr const char* kClassName = "BottomBtnItem";
    const char* TypeName() const override { return kClassName; }

    void Open(const ViewDataPtr& data) override;
    void RegisterButtons() override;

    /// Refreshes the look only when the flag changes.
    void SetSelected(bool ison);
    bool IsOn() const { return _isOn; }
    const std::shared_ptr<BottomBtnItemData>& Data() const { return _data; }
    void OnClicked();

    eng::Ref<eng::Button> btnItem;
    eng::Ref<eng::Node> goSel, goUnSel;
    eng::Ref<eng::Node> imgBarDeco;
    eng::Ref<eng::Image> imgSelIcon, imgUnSelIcon;
    eng::Ref<eng::Text> txtName;
    /// Icon pictures by tab (the template's lists).
    std::vector<std::string> listSelIcon, listUnSelIcon;

protected:
    void DeclareBindings() override;

private:
    void Refresh();
    std::shared_ptr<BottomBtnItemData> _data;
    bool _isOn = false;
};
