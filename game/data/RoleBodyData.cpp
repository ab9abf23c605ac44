/*
 * Fills an outfit from the category table; without that table a new record keeps empty maps, and
 * ResetData changes nothing when called.
 */
#include "game/data/RoleBodyData.hpp"

#include "game/data/TypeConfig.hpp"
#include "game/shell/Global.hpp"

RoleBodyData::RoleBodyData() {
    if (Global::GetData<TypeConfig>()) ResetData();
}

void RoleBodyData::ResetData() {
    const TypeConfig* types = Global::GetData<TypeConfig>();
    if (!types) return;
    for (const TypeData* row : types->GetDataListByRole()) {
        dicBodyID[row->ID] = row->DefID;
        dicMaskSwitch[row->ID] = false;
    }
}
